#include <algorithm>

#include "platform/physics/bullet/BulletWorld.h"

namespace Pelk {

namespace {

// Two colliders count as touching once they are this close.
constexpr float kContactOffset = 0.01f;

}  // namespace

void BulletWorld::SortManifolds() {
    // Last step left the list sorted; since then the dispatcher has appended new manifolds and
    // moved its last one into each hole a removed one left. So the entries on either side of every
    // descent are set aside, the rest (still in order) kept, and the few set aside sorted and merged
    // back in: the same order a stable sort gives (equal keys stay in list order), without sorting
    // the whole list every step. Should what is kept not be in order, the whole list is sorted.
    auto before = [](const ManifoldEntry& a, const ManifoldEntry& b) {
        return a.key != b.key ? a.key < b.key : a.position < b.position;
    };
    std::size_t n = _manifoldOrder.size();
    _manifoldKept.clear();
    _manifoldMoved.clear();
    for (std::size_t i = 0; i < n; ++i) {
        bool descentBefore = i > 0 && _manifoldOrder[i - 1].key > _manifoldOrder[i].key;
        bool descentAfter = i + 1 < n && _manifoldOrder[i].key > _manifoldOrder[i + 1].key;
        (descentBefore || descentAfter ? _manifoldMoved : _manifoldKept).push_back(_manifoldOrder[i]);
    }
    bool keptInOrder = true;
    for (std::size_t i = 1; i < _manifoldKept.size() && keptInOrder; ++i)
        keptInOrder = _manifoldKept[i - 1].key <= _manifoldKept[i].key;
    if (!keptInOrder) {
        std::sort(_manifoldOrder.begin(), _manifoldOrder.end(), before);
        return;
    }
    std::sort(_manifoldMoved.begin(), _manifoldMoved.end(), before);
    std::merge(_manifoldKept.begin(), _manifoldKept.end(), _manifoldMoved.begin(), _manifoldMoved.end(),
               _manifoldOrder.begin(), before);
}

void BulletWorld::BeforeSolve(btScalar dt) {
    // Contacts in the order of the actors' serial numbers: the broadphase finds pairs in an order
    // that depends on its history, and the solver's result depends on the order it is given.
    int n = _dispatcher->getNumManifolds();
    btPersistentManifold** m = _dispatcher->getInternalManifoldPointer();
    _manifoldOrder.resize(static_cast<std::size_t>(n));
    bool sorted = true;
    for (int i = 0; i < n; ++i) {
        auto s0 = static_cast<std::uint32_t>(m[i]->getBody0()->getUserIndex2());
        auto s1 = static_cast<std::uint32_t>(m[i]->getBody1()->getUserIndex2());
        std::uint64_t key = PairKey(s0, s1);
        if (i > 0 && key < _manifoldOrder[static_cast<std::size_t>(i) - 1].key) sorted = false;
        _manifoldOrder[static_cast<std::size_t>(i)] = {key, static_cast<std::uint32_t>(i), m[i]};
    }
    if (!sorted) SortManifolds();
    for (int i = 0; i < n; ++i) m[i] = _manifoldOrder[static_cast<std::size_t>(i)].manifold;
    for (int i = 0; i < n; ++i) m[i]->m_index1a = i;

    // Each body's velocity as the solver meets it (gravity and pushes of this step included).
    auto& bodies = _world->nonStaticBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        btRigidBody* b = bodies[i];
        int idx = b->getUserIndex();
        if (idx < 0) continue;
        _actors[static_cast<std::size_t>(idx)].approach =
            b->getLinearVelocity() + b->getTotalForce() * (b->getInvMass() * dt);
    }
}

void BulletWorld::GatherEvents() {
    _events.clear();
    _triggerEvents.clear();
    _touchNow.clear();
    int n = _dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        const Actor* p0 = Owner(m->getBody0());
        const Actor* p1 = Owner(m->getBody1());
        if (!p0 || !p1) continue;
        const Actor& a0 = *p0;
        const Actor& a1 = *p1;
        bool trigger = a0.isTrigger || a1.isTrigger;
        // Triggers count an entry once the shapes overlap; colliders once they are within the
        // contact offset (the solver then closes the gap in the same step).
        float limit = trigger ? 0.0f : kContactOffset;
        bool touching = false;
        for (int p = 0; p < count && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= limit;
        if (!touching) continue;
        std::uint32_t s0 = a0.serial, s1 = a1.serial;
        std::uint64_t key = PairKey(s0, s1);
        _touchNow.push_back({key, m, trigger});
    }
    // The manifolds are in pair order since the solver ran, so the touches mostly come sorted.
    if (!std::is_sorted(_touchNow.begin(), _touchNow.end())) std::sort(_touchNow.begin(), _touchNow.end());
    _touchKeys.clear();
    std::size_t prev = 0;
    for (std::size_t i = 0; i < _touchNow.size(); ++i) {
        const Touch& t = _touchNow[i];
        if (!_touchKeys.empty() && _touchKeys.back() == t.key) continue;
        _touchKeys.push_back(t.key);
        while (prev < _touchPrev.size() && _touchPrev[prev] < t.key) ++prev;
        if (prev < _touchPrev.size() && _touchPrev[prev] == t.key) continue;

        const btPersistentManifold* m = t.manifold;
        const Actor* a0 = Owner(m->getBody0());
        const Actor* a1 = Owner(m->getBody1());
        // Contacts: the older actor first. Triggers: the trigger volume first.
        bool swap = t.trigger ? !a0->isTrigger : a0->serial > a1->serial;
        const Actor* ea = swap ? a1 : a0;
        const Actor* eb = swap ? a0 : a1;
        WorldEvent e;
        e.kind = t.trigger ? WorldEventKind::Trigger : WorldEventKind::Contact;
        e.a = ea->id();
        e.b = eb->id();
        e.userA = ea->user;
        e.userB = eb->user;
        e.relativeVelocity = FromBt(eb->approach - ea->approach);
        int count = std::min(m->getNumContacts(), 4);
        for (int p = 0; p < count; ++p) {
            const btManifoldPoint& mp = m->getContactPoint(p);
            WorldContactPoint& cp = e.points[static_cast<std::size_t>(e.pointCount++)];
            cp.point = FromBt((mp.getPositionWorldOnA() + mp.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 to body 0.
            cp.normal = FromBt(swap ? -mp.m_normalWorldOnB : mp.m_normalWorldOnB);
            cp.separation = mp.getDistance();
            void* u0 = a0->ShapeUser(mp.m_index0);
            void* u1 = a1->ShapeUser(mp.m_index1);
            cp.userA = swap ? u1 : u0;
            cp.userB = swap ? u0 : u1;
        }
        (t.trigger ? _triggerEvents : _events).push_back(e);
    }
    _touchPrev.swap(_touchKeys);
    // Contacts before triggers, each in pair order.
    _events.insert(_events.end(), _triggerEvents.begin(), _triggerEvents.end());
}

}  // namespace Pelk
