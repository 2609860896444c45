#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace Pelk {

/// Bullet's two-tree broadphase, with a shorter path for the sweeps of fast bodies during a step.
/// A sweep walks both trees along its path and offers every leaf it passes to the sweeping body,
/// which takes only static colliders and kinematic bodies (see SetSweepFilter). The tree of moving
/// leaves holds every awake ragdoll part, so most of each walk went to leaves the body turns down.
/// While `sweepsOnly` is set, the moving tree's leaves a sweep can take are kept in a short list in
/// the order the walk would offer them, and only those are tested; the tree of still leaves is
/// walked as before. The sweep meets the same leaves in the same order, so its result is the same.
///
/// In a world whose colliders are moved between runs of steps (BulletWorld::
/// SetCollidersMovedBetweenRuns), `keepMovedStill` keeps a static collider that code moves in the
/// tree of still leaves and moves it inside it. Bullet would take it over into the moving tree for
/// two steps and back: each crossing takes tree nodes from the heap, and while it is there every
/// moving body's bounds update and sweep looks through it as well.
///
/// While the tree of still leaves is small, a moving leaf that has left its bounds looks for its new
/// pairs there leaf by leaf, in the order Bullet's walk of the tree would meet them.
class BulletBroadphase final : public btDbvtBroadphase {
  public:
    BulletBroadphase();

    /// Set while the world steps: every ray test then comes from a dynamic body's sweep.
    bool sweepsOnly = false;
    /// The body whose sweep the next ray tests are for, when known. Its sweep starts and ends
    /// within the bounds the world gave it for this step (its pose now and where its speed takes
    /// it), so the leaves it can meet are among those it has a pair with: those alone are
    /// tested, not the trees.
    const btBroadphaseProxy* sweeper = nullptr;
    /// Static colliders moved by code stay in the tree of still leaves. Cleared while triggers
    /// that follow a body every step are moved: the moving tree suits those.
    bool keepMovedStill = false;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;

    /// Whether `proxy` is the moving tree's only leaf, no pair is held, and nothing waits for the
    /// trees' upkeep: the case MoveLoneLeaf serves.
    [[nodiscard]] bool HoldsLoneLeaf(const btBroadphaseProxy* proxy) const;
    /// For HoldsLoneLeaf's leaf, what setAabb with these bounds and then calculateOverlappingPairs
    /// would leave, when the leaf's new box meets no leaf it may pair with (so that they would find
    /// no pair and drop none): the leaf's box, its stage, the trees' counters. Returns false and
    /// changes nothing when the box meets such a leaf.
    bool MoveLoneLeaf(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);

  private:
    /// Offers `finder` each leaf of `tree` whose box meets `leaf`'s, in the order Bullet's
    /// collideTTpersistentStack(root, leaf) offers them.
    void WalkFrom(const btDbvt& tree, const btDbvtNode* leaf, btDbvt::ICollide& finder);
    /// Gathers the moving tree's leaves a sweep can take, in the walk's order.
    void ListSweepTargets();
    /// Gathers, for each dynamic body's proxy, the leaves its sweep can take that it has a pair
    /// with (still leaves, static colliders and kinematic bodies).
    void ListPairedTargets();
    /// Gathers the leaves of a small tree of still leaves, in the walk's order.
    void ListStill();
    /// Puts `order` in the order the walk reaches `leaves`.
    void WalkOrder(const std::vector<const btDbvtNode*>& leaves, std::vector<std::size_t>& order);

    bool _targetsStale = true;
    std::vector<const btDbvtNode*> _targets;
    /// Each target's way down from the root: 1 where it goes to the second child.
    std::vector<std::vector<unsigned char>> _ways;
    std::vector<std::size_t> _order;
    btAlignedObjectArray<const btDbvtNode*> _stack;
    // The tree of still leaves changes seldom (a preview's world: once a frame); while it holds
    // few leaves, testing each in the walk's order costs less than walking it.
    static constexpr int kFewStill = 12;
    // A moving leaf's new pairs among few other moving leaves are found by testing each.
    static constexpr int kFewMoving = 16;
    /// Depth of tree that the walk's ways have room for from the start.
    static constexpr std::size_t kDeepTree = 48;
    bool _stillStale = true;
    /// The sweep targets paired with each dynamic body's proxy (by unique id): `_pairedFrom[id]` to
    /// `_pairedFrom[id + 1]` in `_paired`, in the pair cache's order.
    bool _pairsStale = true;
    std::vector<int> _pairedFrom;
    std::vector<const btDbvtNode*> _paired;
    std::vector<int> _placed;
    std::vector<const btDbvtNode*> _walk;
    std::vector<const btDbvtNode*> _still;
    std::vector<std::size_t> _stillOrder;
};

}  // namespace Pelk
