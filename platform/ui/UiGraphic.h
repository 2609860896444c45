#pragma once

#include "platform/core/Component.h"
#include "platform/fwd.h"
#include "platform/math/Color.h"

namespace Pelk {

/// Anything on a canvas with a colour: an image or a text. The colour's alpha is multiplied by
/// the alpha of every UI group above, and by the tint of a button that targets the graphic. A
/// graphic is drawn (and caught by presses) when its object has a RectLayout below a canvas.
class UiGraphic : public Component {
  public:
    /// Its colour: the picture's or the letters' tint, its alpha the opacity.
    Color color = Color::white();
    /// Whether a press at the graphic lands on it (and on the button it belongs to). A graphic that
    /// is not a target lets presses through to what lies below.
    bool raycastTarget = true;

    /// The layout on the graphic's object (`rectLayout()->rect().width` is its width), or
    /// nullptr for a graphic placed without one.
    [[nodiscard]] RectLayout* rectLayout() const;

    void Reflect(FieldVisitor& v) override {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }
};

}  // namespace Pelk
