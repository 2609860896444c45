// A contact handler: a component that the physics step tells when its object's collider touches
// another one. A ball falls onto a floor through the frame loop; the floor's handler counts the
// touches and keeps the speed of the first.

#include <cstdio>

#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

class Floor final : public Component {
    PELK_COMPONENT(Floor)
  public:
    int touches = 0;
    float firstSpeed = 0.0f;

    // Called after the physics step in which a contact with another collider began; `contact`
    // is seen from this side (its collider is the other one).
    void OnContact(const Contact& contact) override {
        if (touches++ == 0) firstSpeed = contact.relativeVelocity.magnitude();
        std::printf("%s touched the floor at %.1f m/s\n", contact.object().name.c_str(),
                    contact.relativeVelocity.magnitude());
    }
};

int main() {
    Engine engine(EngineOptions::Headless());
    // The physics module gives the active scene its world and steps it at each fixed step.
    InstallPhysics(engine);
    Scene& scene = engine.activeScene();

    SceneObject& floor = scene.CreateObject("Floor");
    floor.AddComponent<PlaneCollider>();
    Floor& handler = floor.AddComponent<Floor>();

    SceneObject& ball = scene.CreateObject("Ball");
    ball.transform().SetPosition({0.0f, 5.0f, 0.0f});
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    ball.AddComponent<Rigidbody>().mass = 1.0f;

    // Two seconds of frames: a fall of 4.5 m takes about 0.96 s and ends at about 9.4 m/s.
    engine.RunFor(2.0f);
    std::printf("%d touch(es), the first at %.1f m/s\n", handler.touches, handler.firstSpeed);
    return handler.touches >= 1 && handler.firstSpeed > 8.0f && handler.firstSpeed < 11.0f ? 0 : 1;
}
