/*
 * Answers ray queries against the physics world, either for the nearest hit or for every hit
 * sorted by distance. Both queries clean up their input, turn it into a segment and pass a
 * collector to Bullet's rayTest. Bullet asks the collector whether each candidate object counts,
 * then reports its hits. The hit fraction the collector returns decides how much of the ray is
 * still searched.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/bullet/BulletWorld.h"

namespace Pelk {

/// Gathers ray hits that pass the layer mask, the trigger setting and the distance.
struct BulletRayCollector final : btCollisionWorld::RayResultCallback {
    const BulletWorld& w;
    std::uint32_t mask;
    bool all;
    btVector3 from, to;
    WorldHit nearest;
    std::vector<WorldHit>* out = nullptr;

    BulletRayCollector(const BulletWorld& world, std::uint32_t layerMask, bool allHits, btVector3 f,
                       btVector3 t)
        : w(world), mask(layerMask), all(allHits), from(f), to(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BulletWorld::Actor* found =
            w.Owner(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!found) return false;
        const BulletWorld::Actor& a = *found;
        // Layer 3 passes when bit 3 of the mask is set (mask 8, say); a layer must stay within 0
        // to 31 for the shift to be defined.
        if (!((mask >> a.layer) & 1u)) return false;
        return !a.isTrigger || w._settings.queriesHitTriggers;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Safe to dereference because needsCollision has already turned away objects without an
        // owner.
        const BulletWorld::Actor& a = *w.Owner(r.m_collisionObject);
        int child = -1;
        // For a compound's convex child Bullet leaves the part at -1 and puts the child's index in
        // m_triangleIndex.
        if (r.m_localShapeInfo)
            child = r.m_localShapeInfo->m_shapePart >= 0 && !a.compound ? r.m_localShapeInfo->m_shapePart
                                                                        : r.m_localShapeInfo->m_triangleIndex;
        WorldHit h;
        h.actor = a.id();
        h.actorUser = a.user;
        h.shapeUser = a.ShapeUser(child);
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        h.normal = FromBt(n.normalized());
        h.point = FromBt(from.lerp(to, r.m_hitFraction));
        // On a 20 m ray a fraction of 0.25 gives 5 m.
        h.distance = (to - from).length() * r.m_hitFraction;
        // hasHit() tests this pointer, so Raycast depends on it.
        m_collisionObject = r.m_collisionObject;
        if (all) {
            out->push_back(h);
            // Leaving the fraction unshortened keeps farther hits coming.
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        nearest = h;
        return r.m_hitFraction;
    }
};

namespace {

bool RayInput(Vector3 origin, Vector3& direction, float& maxDistance) {
    // NaN needs its own test, since it compares false with 0; infinity passes and is capped below.
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    direction = direction.normalized();
    if (direction == Vector3{}) return false;
    // An endless ray reaches far beyond any course.
    maxDistance = std::min(maxDistance, 1.0e6f);
    return true;
}

}  // namespace

bool BulletWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                          WorldHit& hit) const {
    if (!RayInput(origin, direction, maxDistance)) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + direction * maxDistance);
    BulletRayCollector c(*this, layerMask, false, from, to);
    _world->rayTest(from, to, c);
    if (!c.hasHit()) return false;
    hit = c.nearest;
    return true;
}

int BulletWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                            std::vector<WorldHit>& out) const {
    // Cleared before the input check, so a refused ray leaves no stale hits.
    out.clear();
    if (!RayInput(origin, direction, maxDistance)) return 0;
    btVector3 from = ToBt(origin), to = ToBt(origin + direction * maxDistance);
    BulletRayCollector c(*this, layerMask, true, from, to);
    c.out = &out;
    _world->rayTest(from, to, c);
    // Bullet's reporting order isn't by distance; ties go to the lower actor index.
    std::sort(out.begin(), out.end(), [](const WorldHit& a, const WorldHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.actor.index < b.actor.index;
    });
    return static_cast<int>(out.size());
}

}  // namespace Pelk
