#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"

namespace Pelk {

/// A polyline through a list of points, drawn as a flat band that faces the camera. Points are
/// in world space (or the object's own space when `useWorldSpace` is false).
class LineRenderer : public Renderer {
    PELK_COMPONENT(LineRenderer)
  public:
    LineRenderer() { castShadows = false; }

    ///@{
    /// The band's width at the first and the last point, in metres.
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    ///@}
    ///@{
    /// The colour at the first and the last point, blended along the line.
    Color startColor = Color::white();
    Color endColor = Color::white();
    ///@}
    /// Points are in world space; false: in the object's own space, so they move with it.
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;

    /// How many points the line has.
    [[nodiscard]] int positionCount() const { return static_cast<int>(_positions.size()); }
    /// Resizes the point list; new points are at the origin.
    void SetPositionCount(int count);
    /// Throws std::out_of_range for an index outside [0, positionCount).
    void SetPosition(int index, Vector3 p);
    /// Point `index`; throws std::out_of_range outside [0, positionCount).
    [[nodiscard]] Vector3 GetPosition(int index) const;
    /// Replaces every point (and the count).
    void SetPositions(std::vector<Vector3> points) { _positions = std::move(points); }
    /// Every point, in order.
    [[nodiscard]] const std::vector<Vector3>& positions() const { return _positions; }
    /// One width, in metres, from end to end.
    void SetWidth(float w) { startWidth = endWidth = w; }
    /// One colour from end to end.
    void SetColor(Color c) { startColor = endColor = c; }

    void Reflect(FieldVisitor& v) override {
        Renderer::Reflect(v);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("startColor", startColor);
        v("endColor", endColor);
        v("useWorldSpace", useWorldSpace);
        v("loop", loop);
        v("positions", _positions);
    }

  private:
    std::vector<Vector3> _positions;
};

}  // namespace Pelk
