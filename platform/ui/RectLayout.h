#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Rect.h"

namespace Pelk {

/// The layout of a widget inside its parent's rectangle. The anchors are fractions of the parent's
/// rectangle (equal anchors pin a point, different ones stretch with the parent); the widget's
/// size is the anchors' span plus `sizeDelta`; `pivot` is the point of the widget (as fractions of
/// its own size) that sits at the anchor point plus `anchoredPosition`.
///
/// The object's transform carries the result: its local position is the pivot's place in the
/// parent's units. Moving the transform (game code setting a position in pixels) moves the
/// anchored position with it, so both ways of placing a widget agree.
class RectLayout : public Component {
    PELK_COMPONENT(RectLayout)
  public:
    /// Which of the widget's sizes SetSizeWithCurrentAnchors sets.
    enum class Axis { Horizontal, Vertical };

    ///@{
    /// The lower-left and upper-right anchors, as fractions (0 to 1) of the parent's rectangle.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    ///@}
    /// The widget's own point that the layout places, as fractions of its size.
    Vector2 pivot{0.5f, 0.5f};
    /// The widget's size minus the anchors' span, in the parent's units (its size, for equal anchors).
    Vector2 sizeDelta{100.0f, 100.0f};

    /// The pivot's offset from the anchor point, in the parent's units.
    [[nodiscard]] Vector2 anchoredPosition() const;
    /// Moves the pivot to `p` from the anchor point, in the parent's units.
    void SetAnchoredPosition(Vector2 p);

    /// The rectangle in the widget's own units, relative to its pivot: `rect().width` is the width
    /// the layout gives the widget.
    [[nodiscard]] Rect rect() const;
    /// The rectangle on the screen in pixels from the bottom-left (the bounds of its corners, so a
    /// scale tween grows it and a rotated widget gives its bounding box).
    [[nodiscard]] Rect screenRect() const;
    /// The four corners in world space (pixels for a screen canvas): lower-left, upper-left,
    /// upper-right, lower-right.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    /// Whether a screen point falls inside the widget's own (possibly scaled or turned) rectangle.
    [[nodiscard]] bool ContainsScreenPoint(Vector2 p) const;

    /// Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    ///@{
    /// The lower-left and upper-right corners' offsets from their anchors.
    [[nodiscard]] Vector2 offsetMin() const;
    [[nodiscard]] Vector2 offsetMax() const;
    ///@}
    /// Sets the corners' offsets from their anchors, which fixes the size and the anchored position.
    void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);

    /// The rectangle of the parent in the parent's own units: a canvas's, a parent widget's, or an
    /// empty one at the parent's origin.
    [[nodiscard]] Rect parentRect() const;
    /// Writes the pivot's place into the transform's local position (the layout pass calls it).
    void ApplyLayout();
    ///@{
    /// The rectangle for a given parent rectangle, and the layout in it: the layout pass walks
    /// down from each canvas with these, so no widget looks its parents up again.
    [[nodiscard]] Rect RectIn(const Rect& parent) const;
    void ApplyLayoutIn(const Rect& parent);
    ///@}

    void Reflect(FieldVisitor& v) override;

  private:
    void SyncFromTransform() const;
    [[nodiscard]] Vector2 AnchorReference(const Rect& parent) const;

    mutable Vector2 _anchoredPosition;
    // The local position the layout last wrote: a transform found elsewhere was moved by code.
    mutable Vector3 _written;
    mutable bool _hasWritten = false;
};

}  // namespace Pelk
