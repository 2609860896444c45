#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/ui/TextAnchor.h"

namespace Pelk {

/// A text placed in the 3D scene (a counter above a character, a gate's sign). It is drawn facing
/// the camera and upright on the screen, on top of the scene, whatever its object's rotation, so
/// it stays readable above a tumbling body. Its point is the object's position plus `worldOffset`
/// (in world axes: "above" stays above while the parent spins).
class TextLabel : public Component {
    PELK_COMPONENT(TextLabel)
  public:
    std::string text;
    /// Letter height in metres (scaled by the object's world scale), or, with
    /// `constantScreenSize`, in pixels on a 1920-pixel-high screen (scaled with the screen's height).
    float fontSize = 0.5f;
    bool constantScreenSize = false;
    Color color = Color::white();
    /// How the text block sits around its point.
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Vector3 worldOffset;

    void SetText(std::string t) { text = std::move(t); }
    /// The label's point in world space.
    [[nodiscard]] Vector3 anchorPosition() const;

    void Reflect(FieldVisitor& v) override {
        v("text", text);
        v("fontSize", fontSize);
        v("constantScreenSize", constantScreenSize);
        v("color", color);
        v("alignment", alignment);
        v("worldOffset", worldOffset);
    }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Pelk
