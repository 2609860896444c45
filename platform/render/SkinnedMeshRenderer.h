#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Pelk {

/// A rigid part of a character: a mesh that follows one bone (a ragdoll's body part, say) as if
/// glued to it, with a material of its own, so a character's look changes part by part. Without a
/// bone it follows its own object.
class SkinnedMeshRenderer : public Renderer {
    PELK_COMPONENT(SkinnedMeshRenderer)
  public:
    /// The mesh drawn, shared with every renderer of the same path.
    AssetRef<Mesh> mesh;
    /// The bone the part is glued to; none: this renderer's own object.
    Ref<Transform> rootBone;
    ///@{
    /// Where the mesh sits in the bone's space.
    Vector3 bindPosition;
    Quaternion bindRotation;
    Vector3 bindScale = Vector3::one();
    ///@}

    /// Draws another shared mesh.
    void SetMesh(std::shared_ptr<Mesh> m) {
        mesh.path = m ? m->name : std::string();
        mesh.asset = std::move(m);
    }
    /// The mesh drawn, or nullptr.
    [[nodiscard]] const Mesh* drawnMesh() const { return mesh.asset.get(); }
    /// The part's placement in the world this frame.
    [[nodiscard]] Matrix4x4 localToWorld() const;
    /// The part's placement with its bone at `bone` (a pose between two ticks).
    [[nodiscard]] Matrix4x4 localToWorld(const Pose& bone) const;
    /// The transform the part follows: its bone, or its own.
    [[nodiscard]] const Transform& followed() const {
        const Transform* bone = rootBone.Get();
        return bone ? *bone : transform();
    }

    void Reflect(FieldVisitor& v) override {
        Renderer::Reflect(v);
        v("mesh", mesh);
        v("rootBone", rootBone);
        v("bindPosition", bindPosition);
        v("bindRotation", bindRotation);
        v("bindScale", bindScale);
    }
};

}  // namespace Pelk
