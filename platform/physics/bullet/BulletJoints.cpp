#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace Pelk {

JointId BulletWorld::CreateJoint(const JointDesc& d) {
    Actor* a = Find(d.a);
    Actor* b = d.b.valid() ? Find(d.b) : nullptr;
    if (!a || !a->body || (d.b.valid() && !b)) return {};
    if (!Finite(d.anchorA) || !Finite(d.anchorB) || !Finite(d.axis) || !Finite(d.swingAxis) ||
        !Finite(d.lowTwist) || !Finite(d.highTwist) || !Finite(d.swing1) || !Finite(d.swing2) ||
        !Finite(d.lowLimit) || !Finite(d.highLimit))
        return Refuse(a, "a joint with non-finite anchors or limits"), JointId{};
    if (b && !b->body) b = nullptr;  // joined to a static collider: the world holds it

    // Frame axes: x (cone-twist) or z (hinge) along the joint axis.
    Vector3 axis = d.axis.normalized();
    if (axis == Vector3{}) axis = Vector3::right();
    Vector3 swing = Vector3::ProjectOnPlane(d.swingAxis, axis).normalized();
    if (swing == Vector3{})
        swing = Vector3::ProjectOnPlane(std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right(), axis)
                    .normalized();
    Vector3 third = Vector3::Cross(axis, swing);
    btMatrix3x3 basis;
    if (d.kind == JointKind::ConeTwist) {
        basis.setValue(axis.x, swing.x, third.x, axis.y, swing.y, third.y, axis.z, swing.z, third.z);
        // Bullet's twist range is symmetric: turn the frame to the middle of ours.
        float mid = (d.lowTwist + d.highTwist) * 0.5f * Mathf::Deg2Rad;
        basis = basis * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), mid));
    } else {
        basis.setValue(swing.x, third.x, axis.x, swing.y, third.y, axis.y, swing.z, third.z, axis.z);
    }
    btTransform frameA(basis, ToBt(d.anchorA - a->comOffset));
    const btTransform& worldA = a->body->getWorldTransform();
    btTransform jointWorld = worldA * frameA;
    btTransform frameB = jointWorld;
    if (b) {
        frameB = b->body->getWorldTransform().inverse() * jointWorld;
        frameB.setOrigin(ToBt(d.anchorB - b->comOffset));
    }

    btTypedConstraint* c = nullptr;
    if (d.kind == JointKind::ConeTwist) {
        auto* ct = b ? new btConeTwistConstraint(*a->body, *b->body, frameA, frameB)
                     : new btConeTwistConstraint(*a->body, frameA);
        float twist = std::max(0.0f, (d.highTwist - d.lowTwist) * 0.5f) * Mathf::Deg2Rad;
        ct->setLimit(std::max(0.0f, d.swing1) * Mathf::Deg2Rad, std::max(0.0f, d.swing2) * Mathf::Deg2Rad,
                     twist);
        c = ct;
    } else {
        auto* h = b ? new btHingeConstraint(*a->body, *b->body, frameA, frameB)
                    : new btHingeConstraint(*a->body, frameA);
        if (d.useLimits) h->setLimit(d.lowLimit * Mathf::Deg2Rad, d.highLimit * Mathf::Deg2Rad);
        c = h;
    }

    Joint& j = _joints.Take();
    std::uint32_t index = j.index;
    j.constraint.reset(c);
    j.a = a->index;
    j.b = b ? static_cast<std::int64_t>(b->index) : -1;
    j.frameA = frameA;
    j.frameB = frameB;
    _world->addConstraint(c, d.disableCollision);
    a->joints.push_back(index);
    if (b) b->joints.push_back(index);
    j.apart = d.disableCollision && b;
    if (j.apart) Link(*a, *b);
    a->body->activate(true);
    return {index, j.generation};
}

void BulletWorld::DestroyJoint(JointId id) {
    Joint* found = _joints.Find(id.index, id.generation);
    if (!found) return;
    Joint& j = *found;
    _world->removeConstraint(j.constraint.get());
    j.constraint.reset();
    auto drop = [&](std::uint32_t actor) {
        Actor& owner = _actors[actor];
        owner.joints.erase(std::remove(owner.joints.begin(), owner.joints.end(), j.index),
                           owner.joints.end());
        if (owner.body) owner.body->activate(true);
    };
    drop(j.a);
    if (j.b >= 0) drop(static_cast<std::uint32_t>(j.b));
    if (j.apart) {
        _relink.push_back(j.a);
        _relink.push_back(static_cast<std::uint32_t>(j.b));
        j.apart = false;
    }
    _joints.Release(j);
}

// A ragdoll's parts are joined pair by pair, each joint keeping its two parts from colliding; parts
// that are not joined to each other (an arm and a thigh) come close all the time, so each such pair
// would keep a contact manifold and a narrow-phase test every step, for contacts the joint limits
// mostly prevent anyway. Bodies joined through such joints therefore form a set whose members do not
// collide with each other at all.
void BulletWorld::Link(Actor& a, Actor& b) {
    std::uint32_t keep = a.linkSet ? a.linkSet : b.linkSet ? b.linkSet : a.serial;
    a.linkSet = keep;
    if (b.linkSet != 0 && b.linkSet != keep) {
        const std::uint32_t old = b.linkSet;
        for (std::size_t i = 0; i < _actors.size(); ++i)
            if (_actors[i].used && _actors[i].linkSet == old) _actors[i].linkSet = keep;
    }
    b.linkSet = keep;
    _linksGrew = true;
}

void BulletWorld::ApplyLinks() {
    if (!_relink.empty()) {
        // Each body still linked whose set may have split names its set afresh by the smallest
        // serial in it, found through the joints that keep bodies apart; a body left alone is in
        // none. A body whose set changed may now meet bodies it could not: its pairs are found anew.
        std::vector<std::uint32_t>& members = _linkMembers;
        std::vector<std::uint32_t>& changed = _linkChanged;
        members.clear();
        changed.clear();
        for (std::uint32_t start : _relink) {
            Actor& s = _actors[start];
            if (!s.used || s.linkSet == 0 ||
                std::find(members.begin(), members.end(), start) != members.end())
                continue;
            std::size_t first = members.size();
            members.push_back(start);
            std::uint32_t name = s.serial;
            for (std::size_t k = first; k < members.size(); ++k) {
                const Actor& m = _actors[members[k]];
                name = std::min(name, m.serial);
                for (std::uint32_t ji : m.joints) {
                    const Joint& j = _joints[ji];
                    if (!j.apart) continue;
                    std::uint32_t other = j.a == m.index ? static_cast<std::uint32_t>(j.b) : j.a;
                    if (std::find(members.begin() + static_cast<std::ptrdiff_t>(first), members.end(),
                                  other) == members.end())
                        members.push_back(other);
                }
            }
            if (members.size() - first == 1) name = 0;
            for (std::size_t k = first; k < members.size(); ++k) {
                Actor& m = _actors[members[k]];
                if (m.linkSet == name) continue;
                m.linkSet = name;
                changed.push_back(m.index);
            }
        }
        _relink.clear();
        for (std::uint32_t i : changed) _world->refreshBroadphaseProxy(_actors[i].object.get());
    }
    if (_linksGrew) {
        _linksGrew = false;
        // The pairs the sets' members had before they were joined.
        struct DropLinkedPairs final : btOverlapCallback {
            const BulletWorld& world;
            explicit DropLinkedPairs(const BulletWorld& w) : world(w) {}
            bool processOverlap(btBroadphasePair& pair) override {
                const Actor* a =
                    world.Owner(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
                const Actor* b =
                    world.Owner(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
                return a && b && a->linkSet != 0 && a->linkSet == b->linkSet;
            }
        };
        DropLinkedPairs drop(*this);
        _broadphase->getOverlappingPairCache()->processAllOverlappingPairs(&drop, _dispatcher.get());
    }
}

bool BulletWorld::GetJointAnchors(JointId id, Vector3& onA, Vector3& onB) const {
    const Joint* found = _joints.Find(id.index, id.generation);
    if (!found) return false;
    const Joint& j = *found;
    const Actor& a = _actors[j.a];
    onA = FromBt((a.object->getWorldTransform() * j.frameA).getOrigin());
    if (j.b >= 0)
        onB = FromBt(
            (_actors[static_cast<std::size_t>(j.b)].object->getWorldTransform() * j.frameB).getOrigin());
    else
        onB = FromBt(j.frameB.getOrigin());
    return true;
}

}  // namespace Pelk
