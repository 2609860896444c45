#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

class CharController;

/// A gust over a box of the course: every body of a character whose hips are inside the box is
/// accelerated by `acceleration` each physics step, whatever its mass. The box is the object's
/// trigger volume; a character is noticed when its first part enters it and pushed only while its
/// hips are inside.
class WindZone : public Pelk::Component {
    PELK_COMPONENT(WindZone)
  public:
    /// Metres per second squared, in world axes.
    Pelk::Vector3 acceleration{3, 0, 0};
    /// The box's size in the object's own axes, centred on it (the trigger volume's size).
    Pelk::Vector3 size{2, 2, 2};

    /// Whether a world point is inside the box.
    [[nodiscard]] bool Contains(Pelk::Vector3 world) const;
    /// Characters noticed so far.
    [[nodiscard]] int characters() const { return static_cast<int>(_chars.size()); }

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnTriggerEntered(Pelk::Collider& other) override;
    void OnPhysicsStep() override;

  private:
    std::vector<Pelk::Ref<CharController>> _chars;
};
