#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/core/TickPose.h"
#include "platform/render/Material.h"

namespace Pelk {

/// What every drawn thing shares: a material and the enabled flag (a disabled renderer draws
/// nothing). The material is shared: changing the material object changes every renderer using it;
/// SetMaterial swaps this renderer's alone.
class Renderer : public Component {
  public:
    /// The material this renderer draws with; none draws with the default white one.
    AssetRef<Material> material;
    /// Whether it darkens what lies behind it from the light (when the light casts shadows).
    bool castShadows = true;
    /// The pose of the transform it follows when the tick started, which the frame builder keeps
    /// to draw frames between ticks.
    TickPose tickStart;

    ///@{
    /// Draws this renderer alone with another material (shared with whoever else holds it).
    void SetMaterial(const AssetRef<Material>& m) { material = m; }
    void SetMaterial(std::shared_ptr<Material> m) {
        ///@}
        material.path = m ? m->name : std::string();
        material.asset = std::move(m);
    }
    /// The material drawn with: this renderer's, or the default.
    [[nodiscard]] const Material& drawnMaterial() const {
        return material.asset ? *material.asset : *Material::Default();
    }

    void Reflect(FieldVisitor& v) override {
        v("material", material);
        v("castShadows", castShadows);
    }

  protected:
    Renderer() = default;
};

}  // namespace Pelk
