#include "platform/physics/bullet/BulletBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <numeric>

namespace Pelk {

namespace {

// Offers each leaf the walk reaches to the ray's callback, as Bullet's own walk does.
struct OfferLeaf : btDbvt::ICollide {
    btBroadphaseRayCallback& ray;
    explicit OfferLeaf(btBroadphaseRayCallback& r) : ray(r) {}
    void Process(const btDbvtNode* leaf) override { ray.process(static_cast<btDbvtProxy*>(leaf->data)); }
};

// Adds the pairs a moved leaf now overlaps, as Bullet's broadphase does for the leaves it moves.
struct PairFinder final : btDbvt::ICollide {
    btDbvtBroadphase& broadphase;
    explicit PairFinder(btDbvtBroadphase& b) : broadphase(b) {}
    void Process(const btDbvtNode* na, const btDbvtNode* nb) override {
        if (na == nb) return;
        auto* pa = static_cast<btDbvtProxy*>(na->data);
        auto* pb = static_cast<btDbvtProxy*>(nb->data);
        if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
        broadphase.m_paircache->addOverlappingPair(pa, pb);
        ++broadphase.m_newpairs;
    }
};

// Whether a box meets a still leaf that may pair with a proxy.
struct MeetsPairable final : btDbvt::ICollide {
    btOverlappingPairCache& pairs;
    btBroadphaseProxy* proxy;
    bool met = false;
    MeetsPairable(btOverlappingPairCache& p, btBroadphaseProxy* x) : pairs(p), proxy(x) {}
    void Process(const btDbvtNode* leaf) override {
        if (!met) met = pairs.needsBroadphaseCollision(static_cast<btDbvtProxy*>(leaf->data), proxy);
    }
};

// Bullet's lists of the leaves of each stage.
void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}
void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0])
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

}  // namespace

BulletBroadphase::BulletBroadphase() {
    // The sweeps' lists, made with room enough for a busy level at once: lists that grow as bodies
    // come close would take heap memory in steps that make nothing new.
    _pairedFrom.reserve(8192);
    _placed.reserve(8192);
    _paired.reserve(4096);
    _walk.reserve(256);
}

btBroadphaseProxy* BulletBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                 int shapeType, void* userPtr, int collisionFilterGroup,
                                                 int collisionFilterMask, btDispatcher* dispatcher) {
    _targetsStale = true;
    _pairsStale = true;
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
}

void BulletBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    _targetsStale = true;
    _pairsStale = true;
    if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) _stillStale = true;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void BulletBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                               const btVector3& aabbMax, btDispatcher* dispatcher) {
    _targetsStale = true;
    _pairsStale = true;
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    // Bullet takes a still leaf over into the moving tree; ours moves it inside its tree.
    if (proxy->stage == STAGECOUNT) _stillStale = true;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!keepMovedStill || proxy->stage != STAGECOUNT || !object->isStaticObject()) {
        if (m_deferedcollide) {
            btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
            return;
        }
        // Bullet's own move of the leaf, without its search for the pairs the leaf now makes
        // (deferred, which this call does not ask of the next step); then that search, with a small
        // tree of still leaves tested leaf by leaf in its walk's order: the same pairs, found in the
        // same order.
        const bool wasStill = proxy->stage == STAGECOUNT;
        const unsigned updates = m_updates_done;
        m_deferedcollide = true;
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        m_deferedcollide = false;
        const bool moved = m_updates_done != updates || (wasStill && proxy->stage != STAGECOUNT);
        if (!moved) return;
        PairFinder finder(*this);
        if (m_sets[FIXED_SET].m_leaves > kFewStill) {
            WalkFrom(m_sets[FIXED_SET], proxy->leaf, finder);
        } else {
            if (_stillStale) ListStill();
            for (std::size_t i : _stillOrder)
                if (Intersect(_still[i]->volume, proxy->leaf->volume)) finder.Process(_still[i], proxy->leaf);
        }
        if (m_sets[DYNAMIC_SET].m_leaves > kFewMoving) {
            WalkFrom(m_sets[DYNAMIC_SET], proxy->leaf, finder);
            return;
        }
        // The order new pairs are found in changes nothing that follows (the world puts contacts in
        // pair order before the solver), so few moving leaves are tested as they come in the lists.
        for (int stage = 0; stage < STAGECOUNT; ++stage)
            for (btDbvtProxy* p = m_stageRoots[stage]; p; p = p->links[1])
                if (Intersect(p->leaf->volume, proxy->leaf->volume)) finder.Process(p->leaf, proxy->leaf);
        return;
    }
    btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    // Moving a leaf inside its tree reuses the node it gives up: no heap.
    m_sets[FIXED_SET].update(proxy->leaf, bounds);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    PairFinder finder(*this);
    m_sets[FIXED_SET].collideTTpersistentStack(m_sets[FIXED_SET].m_root, proxy->leaf, finder);
    m_sets[DYNAMIC_SET].collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, proxy->leaf, finder);
    // The pairs it has left are dropped by the broadphase's own clean-up, as for the leaves it moves.
    m_needcleanup = true;
}

void BulletBroadphase::WalkFrom(const btDbvt& tree, const btDbvtNode* leaf, btDbvt::ICollide& finder) {
    // Bullet's tree-against-tree walk, given a single leaf, goes down the tree wherever a node's box
    // meets the leaf's, second child first, and offers each leaf it reaches (but the leaf itself);
    // this walk does the same with a stack of nodes instead of node pairs.
    if (!tree.m_root) return;
    const btDbvtVolume& bounds = leaf->volume;
    _walk.clear();
    _walk.push_back(tree.m_root);
    while (!_walk.empty()) {
        const btDbvtNode* n = _walk.back();
        _walk.pop_back();
        if (n == leaf || !Intersect(n->volume, bounds)) continue;
        if (n->isinternal()) {
            _walk.push_back(n->childs[0]);
            _walk.push_back(n->childs[1]);
        } else {
            finder.Process(n, leaf);
        }
    }
}

void BulletBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Rebalances the trees and moves leaves still for two steps into the tree of still leaves: the
    // tree of still ones changes when it is being rebalanced or leaves are due to move in.
    _targetsStale = true;
    _pairsStale = true;
    if (m_fixedleft > 0 || m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]) _stillStale = true;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void BulletBroadphase::resetPool(btDispatcher* dispatcher) {
    _targetsStale = true;
    _pairsStale = true;
    _stillStale = true;
    btDbvtBroadphase::resetPool(dispatcher);
}

void BulletBroadphase::ListSweepTargets() {
    _targetsStale = false;
    _targets.clear();
    for (int stage = 0; stage < STAGECOUNT; ++stage)
        for (btDbvtProxy* p = m_stageRoots[stage]; p; p = p->links[1])
            if (p->m_collisionFilterGroup & btBroadphaseProxy::StaticFilter) _targets.push_back(p->leaf);
    WalkOrder(_targets, _order);
}

void BulletBroadphase::ListPairedTargets() {
    _pairsStale = false;
    const btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
    int ids = 0;
    for (int i = 0; i < pairs.size(); ++i)
        ids = std::max({ids, pairs[i].m_pProxy0->m_uniqueId + 1, pairs[i].m_pProxy1->m_uniqueId + 1});
    _pairedFrom.assign(static_cast<std::size_t>(ids) + 1, 0);
    // Counted first, then placed: each sweeping proxy's run in the pair cache's order. A sweep takes
    // the still leaves and the moving tree's static colliders and kinematic bodies.
    auto target = [](const btBroadphaseProxy* p) {
        return static_cast<const btDbvtProxy*>(p)->stage == STAGECOUNT ||
               (p->m_collisionFilterGroup & btBroadphaseProxy::StaticFilter) != 0;
    };
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphaseProxy* a = pairs[i].m_pProxy0;
        const btBroadphaseProxy* b = pairs[i].m_pProxy1;
        if (target(a) != target(b))
            ++_pairedFrom[static_cast<std::size_t>((target(a) ? b : a)->m_uniqueId) + 1];
    }
    for (std::size_t i = 1; i < _pairedFrom.size(); ++i) _pairedFrom[i] += _pairedFrom[i - 1];
    _paired.resize(static_cast<std::size_t>(_pairedFrom.back()));
    _placed.assign(_pairedFrom.begin(), _pairedFrom.end() - 1);
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphaseProxy* a = pairs[i].m_pProxy0;
        const btBroadphaseProxy* b = pairs[i].m_pProxy1;
        if (target(a) == target(b)) continue;
        const btBroadphaseProxy* sweeping = target(a) ? b : a;
        const btBroadphaseProxy* taken = target(a) ? a : b;
        _paired[static_cast<std::size_t>(_placed[static_cast<std::size_t>(sweeping->m_uniqueId)]++)] =
            static_cast<const btDbvtProxy*>(taken)->leaf;
    }
}

void BulletBroadphase::ListStill() {
    _stillStale = false;
    _still.clear();
    for (btDbvtProxy* p = m_stageRoots[STAGECOUNT]; p; p = p->links[1]) _still.push_back(p->leaf);
    WalkOrder(_still, _stillOrder);
}

void BulletBroadphase::WalkOrder(const std::vector<const btDbvtNode*>& leaves,
                                 std::vector<std::size_t>& order) {
    if (_ways.size() < leaves.size()) {
        // Room for a deep tree at once: a way that grows as the tree deepens would take heap memory
        // in a step that makes nothing new.
        std::size_t had = _ways.size();
        _ways.resize(leaves.size());
        for (std::size_t i = had; i < _ways.size(); ++i) _ways[i].reserve(kDeepTree);
    }
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        auto& way = _ways[i];
        way.clear();
        for (const btDbvtNode* n = leaves[i]; n->parent; n = n->parent)
            way.push_back(n->parent->childs[1] == n ? 1 : 0);
        std::reverse(way.begin(), way.end());
    }
    // The walk takes a node's second child before its first: where two ways part, the one that
    // goes to the second child comes first.
    order.resize(leaves.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& wa = _ways[a];
        const auto& wb = _ways[b];
        auto parted = std::mismatch(wa.begin(), wa.end(), wb.begin(), wb.end());
        if (parted.first == wa.end() || parted.second == wb.end()) return false;
        return *parted.first > *parted.second;
    });
}

void BulletBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                               btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                               const btVector3& aabbMax) {
    if (!sweepsOnly) {
        btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
        return;
    }
    OfferLeaf offer(rayCallback);
    // In a world of many still leaves, a known sweeper meets only the leaves it has pairs with
    // (`sweeper`): those are tested, in the pair cache's order. Two leaves the path meets at the
    // very same distance are the only case where the order counts (the first is kept).
    if (sweeper && m_sets[1].m_leaves > kFewStill) {
        if (_pairsStale) ListPairedTargets();
        const btScalar lambda = rayCallback.m_lambda_max;
        const auto id = static_cast<std::size_t>(sweeper->m_uniqueId);
        if (id + 1 >= _pairedFrom.size()) return;
        for (int i = _pairedFrom[id]; i < _pairedFrom[id + 1]; ++i) {
            const btDbvtNode* leaf = _paired[static_cast<std::size_t>(i)];
            btVector3 bounds[2] = {leaf->volume.Mins() - aabbMax, leaf->volume.Maxs() - aabbMin};
            btScalar tmin = 1.0f;
            if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, tmin,
                           0.0f, lambda))
                offer.Process(leaf);
        }
        return;
    }
    if (_targetsStale) ListSweepTargets();
    const btScalar lambdaMax = rayCallback.m_lambda_max;
    // A leaf's box holds within each of its ancestors' boxes, so the walk reaches exactly the
    // leaves whose own (widened) box the path meets.
    auto offerHits = [&](const std::vector<const btDbvtNode*>& leaves, const std::vector<std::size_t>& order,
                         btScalar lambda) {
        for (std::size_t i : order) {
            const btDbvtNode* leaf = leaves[i];
            btVector3 bounds[2] = {leaf->volume.Mins() - aabbMax, leaf->volume.Maxs() - aabbMin};
            btScalar tmin = 1.0f;
            if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, tmin,
                           0.0f, lambda))
                offer.Process(leaf);
        }
    };
    offerHits(_targets, _order, lambdaMax);
    if (m_sets[1].m_leaves > kFewStill) {
        m_sets[1].rayTestInternal(m_sets[1].m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                                  rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, _stack,
                                  offer);
        return;
    }
    if (_stillStale) ListStill();
    offerHits(_still, _stillOrder, rayCallback.m_lambda_max);
}

bool BulletBroadphase::HoldsLoneLeaf(const btBroadphaseProxy* absproxy) const {
    const auto* proxy = static_cast<const btDbvtProxy*>(absproxy);
    return proxy && proxy->stage != STAGECOUNT && m_sets[DYNAMIC_SET].m_leaves == 1 &&
           m_sets[DYNAMIC_SET].m_root == proxy->leaf && !m_deferedcollide && m_fixedleft == 0 &&
           m_paircache->getNumOverlappingPairs() == 0;
}

bool BulletBroadphase::MoveLoneLeaf(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                                    const btVector3& aabbMax) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    btDbvtNode* leaf = proxy->leaf;
    // The leaf's new box as btDbvtBroadphase::setAabb makes it for a leaf of the moving tree.
    const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    btDbvtVolume volume = bounds;
    bool moved = true;
    if (Intersect(leaf->volume, bounds)) {
        const btVector3 delta = aabbMin - proxy->m_aabbMin;
        btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
        if (delta[0] < 0) velocity[0] = -velocity[0];
        if (delta[1] < 0) velocity[1] = -velocity[1];
        if (delta[2] < 0) velocity[2] = -velocity[2];
        if (leaf->volume.Contain(volume)) {
            moved = false;
        } else {
            volume.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
            volume.SignedExpand(velocity);
        }
    }
    // A moved leaf looks for pairs among the still leaves (the moving tree holds it alone); one that
    // stays looks for none, and it has none.
    if (moved && m_sets[FIXED_SET].m_root) {
        MeetsPairable meets(*m_paircache, proxy);
        m_sets[FIXED_SET].collideTVNoStackAlloc(m_sets[FIXED_SET].m_root, volume, _stack, meets);
        if (meets.met) return false;
    }
    _targetsStale = true;
    _pairsStale = true;
    ++m_updates_call;
    if (moved) {
        // The tree's only leaf is its root: Bullet's update takes it out and puts it back as it is.
        leaf->volume = volume;
        ++m_updates_done;
    }
    ListRemove(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    ListAppend(proxy, m_stageRoots[m_stageCurrent]);
    // Then btDbvtBroadphase::collide: a one-leaf tree's rebalancing passes change nothing but the
    // path counter, the next stage holds no leaf to move to the still tree, and no pair is held.
    int passes = 1 + (m_sets[DYNAMIC_SET].m_leaves * m_dupdates) / 100;
    if (passes < 0) passes = m_sets[DYNAMIC_SET].m_leaves;
    if (passes > 0) m_sets[DYNAMIC_SET].m_opath += static_cast<unsigned>(passes);
    m_stageCurrent = (m_stageCurrent + 1) % STAGECOUNT;
    ++m_pid;
    m_newpairs = 1;
    m_needcleanup = false;
    m_updates_ratio = m_updates_call > 0 ? m_updates_done / static_cast<btScalar>(m_updates_call) : 0;
    m_updates_done /= 2;
    m_updates_call /= 2;
    return true;
}

}  // namespace Pelk
