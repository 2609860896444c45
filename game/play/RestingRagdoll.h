#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

/// Lays a ragdoll to rest once it has come to a stop where it stays: on the hips of a ragdoll form,
/// it watches the bodies below it, and when the hips are on one of the settled layers (the finish
/// and the back wall put them there) and every part has moved and turned slower than `speed` and
/// `turn` for `seconds`, it switches the ragdoll's joints and bodies off. The parts' colliders stay
/// where they lie as still scenery, so what lands later rests on the pile, and a full finish costs
/// the physics next to nothing.
class RestingRagdoll : public Pelk::Component {
    PELK_COMPONENT(RestingRagdoll)
  public:
    /// Layers on which the ragdoll has arrived (3, the finish, and 13, the back wall).
    std::vector<int> settledLayers{3, 13};
    /// Metres per second below which a part counts as still.
    float speed = 0.7f;
    /// Radians per second below which a part counts as still.
    float turn = 4.0f;
    /// Seconds every part must stay still before the ragdoll is laid to rest.
    float seconds = 0.08f;

    /// Drag the parts take on arrival (fraction of their motion lost per second, 0 to 1).
    float brake = 0.8f;
    /// Metres per second under which every part must have slowed before the parts take
    /// `calmBrake`: too slow by then to break a crate, so the sooner the pile is still, the sooner
    /// it stops costing the physics.
    float calm = 2.5f;
    float calmBrake = 0.98f;

    [[nodiscard]] bool held() const { return _held; }

    void Reflect(Pelk::FieldVisitor& v) override {
        v("settledLayers", settledLayers);
        v("speed", speed);
        v("turn", turn);
        v("seconds", seconds);
        v("brake", brake);
        v("calm", calm);
        v("calmBrake", calmBrake);
    }
    void OnStart() override;
    void OnPhysicsStep() override;

  private:
    std::vector<Pelk::Rigidbody*> _parts;
    std::vector<Pelk::Joint*> _joints;
    float _still = 0.0f;
    bool _held = false;
    bool _braked = false;
    bool _calmed = false;
};
