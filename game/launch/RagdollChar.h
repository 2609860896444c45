#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Vector3.h"

/// A ragdoll on its own, thrown by a single push of its hips (the trajectory preview uses it).
class RagdollChar : public Pelk::Component {
    PELK_COMPONENT(RagdollChar)
  public:
    Pelk::Ref<Pelk::SceneObject> animatedChar;

    /// Pushes the hips by `velocity` as an impulse.
    void Init(Pelk::Vector3 velocity);
    /// Gathers the skinned renderers on this object and on the active objects below it.
    void SelectRenderers();

    [[nodiscard]] const std::vector<Pelk::Ref<Pelk::SkinnedMeshRenderer>>& renderers() const {
        return _renderers;
    }

    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    Pelk::Ref<Pelk::Rigidbody> _hips;
    std::vector<Pelk::Ref<Pelk::SkinnedMeshRenderer>> _renderers;
};
