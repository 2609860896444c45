#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace Pelk {

/// The scene's directional light, shining along its object's forward axis, with a shadow map
/// and an ambient that blends from the ground colour (surfaces facing down) to the sky colour
/// (surfaces facing up). The first enabled light found in the scene is the one used.
class Light : public Component {
    PELK_COMPONENT(Light)
  public:
    /// The light's colour.
    Color color = Color::white();
    /// How strong it is: the colour is multiplied by it.
    float intensity = 0.85f;
    /// Casts shadows of the renderers that cast them.
    bool shadows = true;
    /// How dark shadows are, 0 (none) to 1 (only ambient left).
    float shadowStrength = 0.75f;
    /// Casters farther than this from the camera cast no shadow, in metres.
    float shadowDistance = 60.0f;
    ///@{
    /// Ambient light on surfaces facing up and facing down, blended between by each normal.
    Color ambientSky{0.50f, 0.56f, 0.66f, 1.0f};
    Color ambientGround{0.30f, 0.27f, 0.24f, 1.0f};
    ///@}

    void Reflect(FieldVisitor& v) override {
        v("color", color);
        v("intensity", intensity);
        v("shadows", shadows);
        v("shadowStrength", shadowStrength);
        v("shadowDistance", shadowDistance);
        v("ambientSky", ambientSky);
        v("ambientGround", ambientGround);
    }
};

}  // namespace Pelk
