#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

/// A gate on the course: a character passing through it gets `value` added to its counter, or its
/// counter multiplied by `value`. A moving gate travels back and forth between two points.
class Gate : public Pelk::Component {
    PELK_COMPONENT(Gate)
  public:
    enum class opType : int { Multiply = 0, Addition = 1 };
    friend constexpr Pelk::EnumValues<opType> ValuesOf(opType) {
        return {opType::Multiply, opType::Addition};
    }

    /// What a moving gate moves: replaced by the gate's own parent when it starts.
    Pelk::Ref<Pelk::Transform> parent;
    Pelk::Ref<Pelk::TextLabel> text;
    opType type = opType::Multiply;
    /// Takes a hit now; false for 0.3 s after each hit.
    bool isActive = false;
    bool isMover = false;
    int value = 0;
    Pelk::Ref<Pelk::Transform> startPos;
    Pelk::Ref<Pelk::Transform> endPos;

    /// The sign for `value`: "+3" for an adding gate, "x2" for a multiplying one, empty for a type
    /// that does neither.
    [[nodiscard]] std::string Sign() const;
    /// Sets `value` and writes the sign (a type that does neither leaves the sign as it is).
    void SetValue(int v);

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnStart() override;
    void OnTriggerEntered(Pelk::Collider& other) override;
};
