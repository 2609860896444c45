/*
 * Places a part in the world by applying its bind pose first and then the pose of the transform it
 * follows, hence the multiplication order.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/SceneObject.h"

namespace Pelk {

Matrix4x4 SkinnedMeshRenderer::localToWorld() const {
    const Transform& bone = followed();
    return localToWorld({bone.position(), bone.rotation(), bone.lossyScale()});
}

Matrix4x4 SkinnedMeshRenderer::localToWorld(const Pose& bone) const {
    return Matrix4x4::TRS(bone.position, bone.rotation, bone.scale) *
           Matrix4x4::TRS(bindPosition, bindRotation, bindScale);
}

}  // namespace Pelk
