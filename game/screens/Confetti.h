#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StateTable.h"
#include "platform/fwd.h"

/// A short celebration on the success panel: coloured paper pieces falling and turning across
/// the screen. Copies of a hidden piece are made when the scene starts and shown when it bursts
/// (more only when a burst comes while as many are still falling); each hides itself at the
/// bottom. They are drawn with the panel, so they fade in with it.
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
    void OnStart() override;
    void OnFrame() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    struct Piece {
        Pelk::Ref<Pelk::SceneObject> object;
        float turn0 = 0.0f;
        float spin = 0.0f;
        float fall = 0.0f;
        float age = 0.0f;
    };
    float Random01();
    /// A hidden copy of the piece, made now only when every copy is falling.
    Piece& FreePiece();
    std::uint32_t _seed = 0x2545f491u;
    std::vector<Piece> _pieces;
};
