/*
 * Repaints a level's scene from a theme when the level starts. The gate signs are dressed first
 * and need no theme, so they get their plates even when none is set. Then the camera takes the sky
 * colour, and one pass over the scene's roots finds the light by its component and the ground,
 * runway and trees by their object names. The materials are made anew at each start.
 */
#include "game/screens/LevelTheme.h"

#include <vector>

#include "game/course/Gate.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TextLabel.h"

using namespace Pelk;

void ThemeLook::Reflect(FieldVisitor& v) {
    v("sky", sky);
    v("ambientSky", ambientSky);
    v("ambientGround", ambientGround);
    v("ground", ground);
    v("runway", runway);
    v("treeCrown", treeCrown);
    v("treeTrunk", treeTrunk);
    v("crownShape", crownShape);
}

void LevelTheme::Reflect(FieldVisitor& v) {
    v("theme", theme);
}

void LevelTheme::Paint(SceneObject& object, const std::shared_ptr<Material>& m) {
    if (auto* r = object.GetComponent<MeshRenderer>()) r->SetMaterial(m);
}

void LevelTheme::DressGateSigns() {
    for (Gate* gate : object().GetComponentsInChildren<Gate>(true)) {
        TextLabel* sign = gate->text.Get();
        if (!sign) continue;
        // The kind's hue on a plate, the value in white: one look in every theme, readable over
        // any sky, glass or snow.
        const bool multiplies = gate->type == Gate::opType::Multiply;
        sign->color = Color(1.0f, 1.0f, 1.0f, sign->color.a);
        // Both gate plates must be set before the sweep below, which fills in labels whose backing
        // alpha is still 0 or less. At alpha 0.92 they are skipped there.
        sign->backing = multiplies ? kMultiplyPlate : kAddPlate;
        sign->shadow = Color(0.02f, 0.03f, 0.08f, 0.45f);
    }
    // The course's other signs (the finish's) on the dark plate.
    for (TextLabel* label : object().GetComponentsInChildren<TextLabel>(true))
        if (label->backing.a <= 0.0f) label->backing = kDarkPlate;
}

void LevelTheme::OnStart() {
    DressGateSigns();
    const ThemeLook* look = theme.Get();
    Scene* scene = object().scene();
    if (!look || !scene) return;
    if (Camera* camera = Camera::main()) camera->backgroundColor = look->sky;
    // One material per colour, shared by every tree: the trees still draw together.
    auto ground = std::make_shared<Material>(look->ground, "Theme Ground");
    auto runway = std::make_shared<Material>(look->runway, "Theme Runway");
    auto crown = std::make_shared<Material>(look->treeCrown, "Theme Crown");
    auto trunk = std::make_shared<Material>(look->treeTrunk, "Theme Trunk");
    for (const auto& root : scene->roots()) {
        SceneObject& o = *root;
        if (auto* sun = o.GetComponent<Light>()) {
            sun->ambientSky = look->ambientSky;
            sun->ambientGround = look->ambientGround;
        }
        // The names must match exactly and only roots are tested, so a renamed or nested ground
        // keeps its own material.
        if (o.name == "Ground") Paint(o, ground);
        if (o.name == "Runway") Paint(o, runway);
        if (o.name != "Tree") continue;
        for (std::size_t i = 0; i < o.transform().childCount(); ++i) {
            Transform& part = o.transform().GetChild(i);
            if (part.object().name == "Crown") {
                Paint(part.object(), crown);
                // Works on top of the crown's present size: a scale of (2, 2, 2) with a crownShape
                // of (0.5, 1.5, 0.5) becomes (1, 3, 1). A second run on the same tree would apply
                // the shape again.
                part.SetLocalScale(Vector3::Scale(part.localScale(), look->crownShape));
            } else if (part.object().name == "Trunk") {
                Paint(part.object(), trunk);
            }
        }
    }
}
