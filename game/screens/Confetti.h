#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StateTable.h"

namespace Pelk {
class SceneObject;
}

/// A short celebration on the success panel: coloured paper pieces falling and turning across
/// the screen. Copies of a hidden piece are made when it bursts and remove themselves at the
/// bottom; they are drawn with the panel, so they fade in with it.
class Confetti : public Pelk::Component {
    PELK_COMPONENT(Confetti)
  public:
    static inline Pelk::EngineRef<Confetti> I;

    /// The hidden piece that is copied (an image under the panel).
    Pelk::Ref<Pelk::SceneObject> piece;
    int count = 48;
    /// Seconds the slowest piece takes to fall through the screen.
    float seconds = 2.6f;

    /// Throws the pieces on the scene's confetti, if any.
    static void Burst();
    /// Pieces falling now.
    [[nodiscard]] int falling() const;

    void OnCreate() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    float Random01();
    std::uint32_t _seed = 0x2545f491u;
};
