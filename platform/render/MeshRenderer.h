#pragma once

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Pelk {

/// Draws a mesh at its object's placement, and holds that mesh: `mesh` is the shared asset
/// (a built-in shape as "builtin/box", or a mesh file); OwnMesh() gives this renderer a copy of
/// its own to change (vertex colours, say) without touching the other users of the asset.
/// Renderers sharing both mesh and material are drawn together, in one instanced draw.
class MeshRenderer : public Renderer {
    PELK_COMPONENT(MeshRenderer)
  public:
    /// The mesh drawn, shared with every renderer of the same path.
    AssetRef<Mesh> mesh;

    ///@{
    /// Draws another shared mesh, or a built-in shape; drops the renderer's own copy.
    void SetMesh(std::shared_ptr<Mesh> m);
    void SetMesh(PrimitiveType type);
    ///@}
    /// The shared mesh, or nullptr.
    [[nodiscard]] Mesh* sharedMesh() const { return mesh.asset.get(); }
    /// This renderer's own copy of its mesh, made at the first call; nullptr when it has no mesh.
    Mesh* OwnMesh();
    /// Whether OwnMesh made a copy of the mesh for it.
    [[nodiscard]] bool hasOwnMesh() const { return _own != nullptr; }
    /// What is drawn: the own copy when there is one, else the shared mesh.
    [[nodiscard]] const Mesh* drawnMesh() const {
        return _own && _ownSource == mesh.asset.get() ? _own.get() : mesh.asset.get();
    }

    void Reflect(FieldVisitor& v) override {
        Renderer::Reflect(v);
        v("mesh", mesh);
    }

  private:
    std::shared_ptr<Mesh> _own;
    const Mesh* _ownSource = nullptr;
};

}  // namespace Pelk
