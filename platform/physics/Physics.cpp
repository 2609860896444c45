/*
 * Forwards static physics calls to the world of the engine's active scene, looked up afresh on
 * each call. Without a current engine or a world in that scene, queries find nothing, gravity
 * reads as a default vector and setting it does nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/loop/Engine.h"

namespace Pelk {

PhysicsWorld* Physics::world() {
    if (!Engine::HasCurrent()) return nullptr;
    return PhysicsWorld::Of(Engine::Current().activeScene());
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
    PhysicsWorld* w = world();
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            std::uint32_t layerMask) {
    PhysicsWorld* w = world();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = world();
    return w ? w->gravity() : Vector3{};
}

void Physics::SetGravity(Vector3 g) {
    if (PhysicsWorld* w = world()) w->SetGravity(g);
}

}  // namespace Pelk
