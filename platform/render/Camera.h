#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TickPose.h"
#include "platform/fwd.h"
#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/render/Matrix4x4.h"

namespace Pelk {

/// A perspective view of the scene from its object, looking along the object's forward (+z)
/// axis. Screen points are pixels from the bottom-left corner of the engine's screen; viewport
/// points run from (0, 0) there to (1, 1) at the top-right. Works in headless engines too.
class Camera : public Component {
    PELK_COMPONENT(Camera)
  public:
    ~Camera() override;

    /// Vertical field of view, in degrees.
    float fieldOfView = 60.0f;
    ///@{
    /// Distances from the camera, in metres, between which things are drawn.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    ///@}
    /// The colour the frame is cleared to before this camera draws.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Its pose when the tick started, which the frame builder keeps to draw frames between ticks.
    TickPose tickStart;

    /// The main camera: the first enabled camera, on an active object tagged "MainCamera", in the
    /// current engine's active scene or among the objects that survive loads; nullptr when none.
    [[nodiscard]] static Camera* main();

    /// What the UI needs of this camera, as it stands now, to place 3D labels on the screen.
    [[nodiscard]] CameraView labelView() const;

    /// Width over height of the screen.
    [[nodiscard]] float aspect() const;
    ///@{
    /// The size of the screen it draws to, in pixels.
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    ///@}

    /// From world space to this camera's space (+z forward).
    [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
    /// The same for the camera at `pose` (a pose between two ticks).
    [[nodiscard]] static Matrix4x4 WorldToCameraMatrix(const Pose& pose);
    /// Camera space to clip space, for this field of view, aspect and clip planes.
    [[nodiscard]] Matrix4x4 projectionMatrix() const;

    /// The ray from the near plane through a screen point (its z is ignored).
    [[nodiscard]] Ray ScreenPointToRay(Vector3 screenPoint) const;
    /// As ScreenPointToRay, the point in viewport units (0 to 1 across the screen, from the
    /// bottom-left).
    [[nodiscard]] Ray ViewportPointToRay(Vector3 viewportPoint) const;
    /// A world point on the screen: x and y in pixels, z the distance in front of the camera along
    /// its forward axis (negative behind it).
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    /// As WorldToScreenPoint, x and y in viewport units (0 to 1 from the bottom-left).
    [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
    /// The world point at a screen point, `screenPoint.z` units in front of the camera.
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    /// As ScreenToWorldPoint, x and y in viewport units (0 to 1 from the bottom-left).
    [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;

    void Reflect(FieldVisitor& v) override {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("backgroundColor", backgroundColor);
    }

    void OnEnable() override;
    void OnDisable() override;

  private:
    static std::vector<Camera*>& Registry();
};

}  // namespace Pelk
