#pragma once

#include <memory>

#include "platform/render/Mesh.h"

namespace Pelk {

/// Builds the built-in shapes (see Mesh::Primitive for their sizes). Low-poly on purpose: the
/// game's look is flat-shaded and simple.
struct PrimitiveMeshes {
    ///@{
    /// A new mesh of the built-in shape of that name.
    static std::shared_ptr<Mesh> Box();
    static std::shared_ptr<Mesh> Sphere();
    static std::shared_ptr<Mesh> Capsule();
    static std::shared_ptr<Mesh> Cylinder();
    static std::shared_ptr<Mesh> Plane();
    static std::shared_ptr<Mesh> Quad();
    ///@}
};

}  // namespace Pelk
