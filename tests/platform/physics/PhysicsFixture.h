/*
 * Sets up small physics scenes from code, advances them in fixed increments and records what the
 * colliders report. A test places objects, adds an EventLog to those it wants to watch, steps, and
 * then compares the logs and positions. The objects belong to the scene they are created in, and
 * the helpers hand back references to them.
 */
#pragma once

#include <vector>

#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/EngineTest.h"

namespace Pelk::Testing {

/// Keeps every contact and trigger entry its object receives.
class EventLog final : public Component {
    PELK_COMPONENT(EventLog)
  public:
    std::vector<Contact> contacts;
    // Not owned: an entry is only good for comparison while that collider still exists.
    std::vector<Collider*> triggers;
    void OnContact(const Contact& c) override { contacts.push_back(c); }
    void OnTriggerEntered(Collider& other) override { triggers.push_back(&other); }
};

/// A headless engine with the physics module; frames of 0.02 s give one physics step each.
class PhysicsTest : public EngineTest {
  protected:
    static constexpr float kStep = 0.02f;

    PhysicsTest() { InstallPhysics(engine); }

    // Asks the scene on each call, since a test may replace the world through SetPhysics.
    PhysicsWorld& world() { return *PhysicsWorld::Of(scene()); }
    void Steps(int n) { Frames(n, kStep); }

    SceneObject& Ground(Scene& in, float y = 0.0f) {
        SceneObject& o = in.CreateObject("Ground");
        o.transform().SetPosition({0, y, 0});
        o.AddComponent<PlaneCollider>();
        return o;
    }
    SceneObject& Ground(float y = 0.0f) { return Ground(scene(), y); }

    SceneObject& Ball(Scene& in, Vector3 at, float radius = 0.5f, float mass = 1.0f) {
        SceneObject& o = in.CreateObject("Ball");
        o.transform().SetPosition(at);
        o.AddComponent<SphereCollider>().radius = radius;
        o.AddComponent<Rigidbody>().mass = mass;
        return o;
    }
    // With the default radius a ball resting on ground at height 0 has its centre at y 0.5.
    SceneObject& Ball(Vector3 at, float radius = 0.5f, float mass = 1.0f) {
        return Ball(scene(), at, radius, mass);
    }

    // Takes full edge lengths, not half extents, and adds no Rigidbody; a test that wants a body
    // adds one.
    SceneObject& Box(Vector3 at, Vector3 size, bool trigger = false) {
        SceneObject& o = scene().CreateObject("Box");
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }
};

}  // namespace Pelk::Testing
