/*
 * Converts between world, viewport and screen space for a perspective camera, and keeps the list
 * of enabled cameras that main() searches. The screen methods only scale by the pixel size and
 * pass on to the viewport ones, which hold the perspective maths. Pose, field of view and screen
 * size are read on each call, so a change shows in the next result.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/ui/UiDrawList.h"

namespace Pelk {

// One list for the whole process, built on first use. It holds plain pointers and owns no camera,
// so a camera must leave it before it dies.
std::vector<Camera*>& Camera::Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Covers a camera destroyed while still enabled; when it has already left the list, the erase
// removes nothing.
Camera::~Camera() {
    OnDisable();
}

void Camera::OnEnable() {
    auto& r = Registry();
    // Enabling twice keeps one entry. A camera enabled again after a disable goes to the back,
    // which can change which one main() finds first.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& engine = Engine::Current();
    const Scene* active = &engine.activeScene();
    const Scene* persistent = &engine.persistentScene();
    for (Camera* c : Registry()) {
        // The list isn't split by engine or scene, so cameras from elsewhere are passed over here.
        Scene* s = c->object().scene();
        if ((s == active || s == persistent) && c->isActiveAndEnabled() && c->CompareTag("MainCamera"))
            return c;
    }
    return nullptr;
}

CameraView Camera::labelView() const {
    CameraView view;
    view.position = transform().position();
    view.rotation = transform().rotation();
    view.fieldOfView = fieldOfView;
    view.nearClip = nearClipPlane;
    view.screenWidth = pixelWidth();
    view.screenHeight = pixelHeight();
    return view;
}

int Camera::pixelWidth() const {
    // At least 1, so that a screen of no size can't make aspect() or the screen conversions divide
    // by zero.
    return std::max(1, Engine::Of(*this).screenWidth());
}
int Camera::pixelHeight() const {
    return std::max(1, Engine::Of(*this).screenHeight());
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return WorldToCameraMatrix({transform().position(), transform().rotation(), Vector3::one()});
}

Matrix4x4 Camera::WorldToCameraMatrix(const Pose& pose) {
    // Cameras ignore scale: a scaled parent must not squash the view.
    return Matrix4x4::TRS(pose.position, pose.rotation, Vector3::one()).InverseAffine();
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ViewportPointToRay(Vector3 vp) const {
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // A point on the plane one unit ahead: at 60 degrees t is about 0.577, so viewport y = 1 gives
    // 0.577 and y = 0.5 gives 0.
    Vector3 local{(vp.x * 2.0f - 1.0f) * t * aspect(), (vp.y * 2.0f - 1.0f) * t, 1.0f};
    Quaternion rot = transform().rotation();
    // Only the direction is normalised; `local` keeps z = 1, so scaling it by the near distance
    // lands on the flat near plane.
    Vector3 dir = (rot * local).normalized();
    // Start on the near plane, as a pick from the screen would.
    Vector3 origin = transform().position() + rot * (local * nearClipPlane);
    return Ray(origin, dir);
}

Ray Camera::ScreenPointToRay(Vector3 sp) const {
    return ViewportPointToRay(
        {sp.x / static_cast<float>(pixelWidth()), sp.y / static_cast<float>(pixelHeight()), 0});
}

Vector3 Camera::WorldToViewportPoint(Vector3 wp) const {
    Vector3 local = Quaternion::Inverse(transform().rotation()) * (wp - transform().position());
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // At z = 0 the point has no place on the screen; keep the maths finite.
    float z = std::fabs(local.z) < 1e-7f ? (local.z < 0.0f ? -1e-7f : 1e-7f) : local.z;
    // Behind the camera the negative z mirrors x and y, so a point there can still fall within 0
    // to 1; the sign of the returned z tells them apart.
    return {(local.x / (z * t * aspect())) * 0.5f + 0.5f, (local.y / (z * t)) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 wp) const {
    Vector3 v = WorldToViewportPoint(wp);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // Undoes WorldToViewportPoint by scaling the offsets with depth; a depth of 0 gives the
    // camera's own position for every x and y.
    Vector3 local{(vp.x * 2.0f - 1.0f) * t * aspect() * vp.z, (vp.y * 2.0f - 1.0f) * t * vp.z, vp.z};
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 sp) const {
    return ViewportToWorldPoint(
        {sp.x / static_cast<float>(pixelWidth()), sp.y / static_cast<float>(pixelHeight()), sp.z});
}

}  // namespace Pelk
