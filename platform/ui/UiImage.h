#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace Pelk {

/// A picture on the UI canvas with a colour and a fill amount (0 to 1).
class UiImage : public Component {
    PELK_COMPONENT(UiImage)
public:
    Color color = Color::white();
    float fillAmount = 1.0f;

    void SetFillAmount(float f) { fillAmount = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

    void Reflect(FieldVisitor& v) override {
        v("color", color);
        v("fillAmount", fillAmount);
    }
};

}  // namespace Pelk
