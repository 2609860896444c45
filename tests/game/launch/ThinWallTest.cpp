#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/GameComponents.h"
#include "game/launch/CharController.h"
#include "game/launch/RagdollFlail.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace Pelk;

// The shipped character, launched as hard as a launch can throw it, at a wall as thin as the
// thinnest solid collider of the shipped levels: no part of it ever ends up through the wall.
class ThinWallTest : public Testing::EngineTest {
  protected:
    ThinWallTest() {
        InstallDefaultModules(engine);
        RegisterGameComponents();
    }

    struct Thinnest {
        float width = std::numeric_limits<float>::infinity();
        int layer = 0;
        std::string name;
    };

    // Static solid boxes only: the walls, rims and floors a character can meet.
    Thinnest ThinnestLevelWall() {
        Thinnest t;
        for (int i = 1; engine.assets().HasTemplate("Level" + std::to_string(i)); ++i) {
            SceneObject& level = engine.assets().Template("Level" + std::to_string(i));
            for (BoxCollider* box : level.GetComponentsInChildren<BoxCollider>(true)) {
                if (box->isTrigger || box->GetComponent<Rigidbody>()) continue;
                ShapeDesc s = box->Shape();
                float w = std::min({s.size.x, s.size.y, s.size.z});
                if (w < t.width) t = {w, box->object().layer(), box->object().name};
            }
        }
        return t;
    }

    // The launch pushes every part by an impulse of at most twice the character's force and the
    // hips by as much again for one step; a fall of 10 m (more than any course drops) is added, and
    // the tumble: its fastest turn at a metre from the centre, and a limb's own swing at its length.
    float HighestSpeed(const CharController& c) {
        float lightest = std::numeric_limits<float>::infinity();
        for (Rigidbody* b : c.ragdollChar->GetComponentsInChildren<Rigidbody>(true))
            lightest = std::min(lightest, b->mass);
        float push = 2.0f * c.force();
        float tumble = 0.0f;
        if (const auto* flail = c.ragdollHip->GetComponent<RagdollFlail>())
            tumble = flail->tumbleMax * 1.0f + flail->limbSpin * 0.8f;
        return push / lightest + push * engine.fixedDeltaTime() + std::sqrt(2.0f * 9.81f * 10.0f) + tumble;
    }
};

TEST_F(ThinWallTest, TheFastestCharacterNeverPassesThroughTheThinnestLevelWall) {
    const Thinnest wall = ThinnestLevelWall();
    ASSERT_TRUE(std::isfinite(wall.width)) << "no solid wall in the level templates";
    const SceneObject& character = engine.assets().Template("Character");
    const float speed = HighestSpeed(*character.GetComponent<CharController>());
    ASSERT_GT(speed, 10.0f);
    SCOPED_TRACE("wall \"" + wall.name + "\", " + std::to_string(wall.width) + " m; " +
                 std::to_string(speed) + " m/s");

    struct Case {
        const char* what;
        float yaw;    // the character's heading, degrees about up
        Vector3 dir;  // the throw
    };
    const Case cases[] = {
        {"head on", 0, {0, 0, 1}},
        {"side on, arms first", 90, {0, 0, 1}},
        {"slanting", 0, Vector3(0.5f, 0, 1).normalized()},
        {"falling onto it", 180, Vector3(0, -0.4f, 1).normalized()},
    };
    const float wallZ = 3.0f;
    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        // Each throw far from the others, against a wall of its own.
        const float x = static_cast<float>(k) * 40.0f;
        SceneObject& w = scene().CreateObject("Wall");
        w.isStatic = true;
        w.SetLayer(wall.layer);
        w.transform().SetPosition({x, 2.0f, wallZ});
        w.AddComponent<BoxCollider>().size = {12.0f, 12.0f, wall.width};

        SceneObject& copy = Instantiate(character, {x, 1.5f, 0}, Quaternion::Euler(0, c.yaw, 0));
        engine.Step(0.0f);
        auto& ch = *copy.GetComponent<CharController>();
        ch.ToggleDead();
        ch.LayerChanger(3);
        auto bodies = ch.ragdollChar->GetComponentsInChildren<Rigidbody>(true);
        ASSERT_FALSE(bodies.empty());
        for (Rigidbody* b : bodies) b->SetVelocity(c.dir * speed);

        const float farFace = wallZ + wall.width * 0.5f;
        float deepest = -std::numeric_limits<float>::infinity();
        for (int step = 0; step < 60; ++step) {
            engine.Step(engine.fixedDeltaTime());
            for (Rigidbody* b : bodies) deepest = std::max(deepest, b->position().z);
        }
        EXPECT_LT(deepest, farFace) << "a part went through the wall";
        // It did reach the wall: the throw is not lost on the way.
        EXPECT_GT(deepest, wallZ - 1.0f);
    }
}

}  // namespace
