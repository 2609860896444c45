#include "platform/render/MeshRenderer.h"

namespace Pelk {

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
    mesh.path = m ? m->name : std::string();
    mesh.asset = std::move(m);
    _own.reset();
}

void MeshRenderer::SetMesh(PrimitiveType type) {
    static const char* paths[] = {"builtin/box",      "builtin/sphere", "builtin/capsule",
                                  "builtin/cylinder", "builtin/plane",  "builtin/quad"};
    mesh.path = paths[static_cast<int>(type)];
    mesh.asset = Mesh::Primitive(type);
    _own.reset();
}

Mesh* MeshRenderer::OwnMesh() {
    // A new shared mesh (set through the field) replaces an own copy of the old one.
    if (_own && _ownSource != mesh.asset.get()) _own.reset();
    if (!_own && mesh.asset) {
        _own = std::make_shared<Mesh>(*mesh.asset);
        _own->name = mesh.asset->name + " (own)";
        _ownSource = mesh.asset.get();
    }
    return _own.get();
}

}  // namespace Pelk
