#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

/// The look of a group of levels, kept in a theme template (assets/templates/Theme*.json): the
/// sky, the light's ambient colours, the ground and runway, and the trees around the course.
class ThemeLook : public Pelk::Component {
    PELK_COMPONENT(ThemeLook)
  public:
    Pelk::Color sky{0.55f, 0.82f, 1.0f, 1.0f};
    Pelk::Color ambientSky{0.62f, 0.7f, 0.85f, 1.0f};
    Pelk::Color ambientGround{0.42f, 0.4f, 0.36f, 1.0f};
    Pelk::Color ground{0.55f, 0.85f, 0.36f, 1.0f};
    Pelk::Color runway{0.96f, 0.93f, 0.86f, 1.0f};
    Pelk::Color treeCrown{0.36f, 0.78f, 0.42f, 1.0f};
    Pelk::Color treeTrunk{0.35f, 0.35f, 0.45f, 1.0f};
    /// Multiplies each tree crown's scale: round bushes, tall firs.
    Pelk::Vector3 crownShape{1.0f, 1.0f, 1.0f};

    void Reflect(Pelk::FieldVisitor& v) override;
};

/// On a level's root: dresses the scene in its theme when the level starts, and the gates' signs
/// in their kind's colours (the same in every theme).
class LevelTheme : public Pelk::Component {
    PELK_COMPONENT(LevelTheme)
  public:
    Pelk::Ref<ThemeLook> theme;
    /// The plates behind the values of adding and multiplying gates, and the pop-ups' text.
    static constexpr Pelk::Color kAddPlate{0.08f, 0.32f, 0.78f, 0.92f};
    static constexpr Pelk::Color kMultiplyPlate{0.72f, 0.28f, 0.02f, 0.92f};
    static constexpr Pelk::Color kAddText{0.62f, 0.84f, 1.0f, 1.0f};
    static constexpr Pelk::Color kMultiplyText{1.0f, 0.74f, 0.38f, 1.0f};
    /// The dark plate behind small labels (pop-ups, counters, the landed total).
    static constexpr Pelk::Color kDarkPlate{0.04f, 0.05f, 0.1f, 0.85f};

    void OnStart() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    void DressGateSigns();
    static void Paint(Pelk::SceneObject& object, const std::shared_ptr<Pelk::Material>& m);
};
