#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

/// The pieces of a broken object: each piece's body is switched off once the piece has come to
/// rest, reaches the ground's height (pieces pass through the ground, which only characters may
/// touch) or has flown for `lifetime` seconds. Its collider stays as still scenery, so a scene full
/// of pieces costs the physics next to nothing.
class Debris : public Pelk::Component {
    PELK_COMPONENT(Debris)
  public:
    /// World height of the ground: a piece stops there, lying on it.
    float floorHeight = -2.0f;
    /// Metres per second below which a piece counts as still.
    float speed = 0.4f;
    /// Seconds a piece must stay still before it stops.
    float seconds = 0.3f;
    /// Seconds after which every piece stops wherever it is.
    float lifetime = 3.0f;

    /// Pieces whose bodies are still on.
    [[nodiscard]] std::size_t moving() const { return _pieces.size(); }

    void Reflect(Pelk::FieldVisitor& v) override {
        v("floorHeight", floorHeight);
        v("speed", speed);
        v("seconds", seconds);
        v("lifetime", lifetime);
    }
    void OnStart() override;
    void OnPhysicsStep() override;

  private:
    struct Piece {
        Pelk::Ref<Pelk::Rigidbody> body;
        float still;
        float halfHeight;
    };
    std::vector<Piece> _pieces;
    float _age = 0.0f;
};
