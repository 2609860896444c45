#pragma once

#include "platform/core/Reflect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiGraphic.h"

namespace Pelk {

/// A picture on the UI canvas with a colour and a fill amount (0 to 1). Without a picture it is a
/// plain rectangle of its colour. Switching the component off (SetEnabled(false)) stops drawing it.
class UiImage : public UiGraphic {
    PELK_COMPONENT(UiImage)
  public:
    /// How the picture covers the image's rectangle.
    enum class Type {
        /// The picture stretched over the rectangle.
        Simple,
        /// The picture's border kept unscaled at the edges, the middle stretched (panels, buttons).
        Sliced,
        /// Only the part given by `fillMethod`, `fillOrigin` and `fillAmount` is drawn.
        Filled,
    };
    /// How a filled image grows from 0 to 1. Origins: Horizontal 0 left, 1 right; Vertical 0
    /// bottom, 1 top; Radial90 the corner 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right;
    /// Radial180 the edge centre 0 bottom, 1 left, 2 top, 3 right; Radial360 the direction from the
    /// centre 0 down, 1 right, 2 up, 3 left. Radial fills sweep clockwise when `fillClockwise`.
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    ///@{
    /// The values of the enums that asset files may hold.
    friend constexpr EnumValues<Type> ValuesOf(Type) { return {Type::Simple, Type::Filled}; }
    friend constexpr EnumValues<FillMethod> ValuesOf(FillMethod) {
        ///@}
        return {FillMethod::Horizontal, FillMethod::Radial360};
    }

    /// The picture shown; none draws a plain rectangle of the colour.
    AssetRef<Sprite> sprite;
    /// (Not `type`: that key names the component in scene files.)
    Type imageType = Type::Simple;
    ///@{
    /// Filled images: how the fill grows, from which origin (see FillMethod), and which way round.
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    ///@}
    /// Used by filled images only.
    float fillAmount = 1.0f;

    /// Sets fillAmount, held to [0, 1].
    void SetFillAmount(float f) { fillAmount = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

    void Reflect(FieldVisitor& v) override {
        UiGraphic::Reflect(v);
        v("sprite", sprite);
        v("imageType", imageType);
        v("fillMethod", fillMethod);
        v("fillOrigin", fillOrigin);
        v("fillClockwise", fillClockwise);
        v("fillAmount", fillAmount);
    }
};

}  // namespace Pelk
