// A private physics world with a ray cast: an additional scene with a physics world of its own,
// stepped only by this code (the way a game previews a throw), then asked what a ray hits.

#include <cstdio>

#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

int main() {
    Engine engine(EngineOptions::Headless());
    // The physics module gives scenes their worlds.
    InstallPhysics(engine);

    // `ownPhysics`: this scene gets a world of its own that the frame loop leaves alone.
    Scene& sandbox = engine.CreateScene("Sandbox", SceneOptions{.ownPhysics = true});
    PhysicsWorld& world = *PhysicsWorld::Of(sandbox);

    SceneObject& ground = sandbox.CreateObject("Ground");
    ground.AddComponent<PlaneCollider>();

    SceneObject& ball = sandbox.CreateObject("Ball");
    ball.transform().SetPosition({0.0f, 5.0f, 0.0f});
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    ball.AddComponent<Rigidbody>().mass = 1.0f;

    // Two seconds of fixed steps: the ball falls and comes to rest on the ground.
    for (int i = 0; i < 100; ++i) world.Step(0.02f);
    std::printf("the ball rests at y = %.2f\n", ball.transform().position().y);

    // A ray straight down from above the ball hits the ball first.
    RaycastHit hit;
    bool any = world.Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit);
    std::printf("the ray hits %s at y = %.2f\n", any ? hit.object()->name.c_str() : "nothing", hit.point.y);
    return any && hit.object() == &ball && hit.point.y > 0.9f && hit.point.y < 1.1f ? 0 : 1;
}
