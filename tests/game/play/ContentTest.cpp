// What the game's content must hold for the code to work on it: the character's two matching
// forms, the levels' rows and courses, the layers, and the scene's panels and controls.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/course/BackWallHandler.h"
#include "game/course/FinishTrigger.h"
#include "game/course/Gate.h"
#include "game/course/PlaneHandler.h"
#include "game/course/Wardrobe.h"
#include "game/course/WheelController.h"
#include "game/flow/SaveLoadManager.h"
#include "game/launch/CharController.h"
#include "game/launch/GetParent.h"
#include "game/launch/PlayerController.h"
#include "game/play/CounterAnchor.h"
#include "game/screens/PrizeRule.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiGroup.h"
#include "tests/game/play/PlayFixture.h"

using namespace Pelk;
using PlayTesting::PlayTest;

namespace {

/// Walks two bone trees side by side; returns the first place where they differ, or "".
std::string Mismatch(const Transform& a, const Transform& b) {
    // The counts are compared first because the loop indexes both trees by the same i. Children
    // are paired by position, so the same bones in another order count as a difference. The names
    // of the two starting transforms are not compared, so the forms themselves may be called
    // differently.
    if (a.childCount() != b.childCount()) return a.object().name + ": child counts differ";
    for (std::size_t i = 0; i < a.childCount(); ++i) {
        const Transform& ca = a.GetChild(i);
        const Transform& cb = b.GetChild(i);
        if (ca.object().name != cb.object().name) return ca.object().name + " faces " + cb.object().name;
        // The walk goes depth first, and the first message found is passed up unchanged through
        // every level of the recursion.
        if (auto m = Mismatch(ca, cb); !m.empty()) return m;
    }
    return "";
}

// Counts upward from Level1 and stops at the first gap: with Level1, Level2 and Level4 present the
// result is 2. Loops over 1 to n can therefore ask for each template without checking that it
// exists.
int LevelTemplates(AssetStore& assets) {
    int n = 0;
    while (assets.HasTemplate("Level" + std::to_string(n + 1))) ++n;
    return n;
}

}  // namespace

using ContentTest = PlayTest;

TEST_F(ContentTest, CharacterHasTwoMatchingFormsAndALinkOnEveryPart) {
    SceneObject& root = engine.assets().Template("Character");
    auto* c = root.GetComponent<CharController>();
    ASSERT_NE(c, nullptr);
    // The rest of the test dereferences these links, so a missing one has to end it here instead
    // of crashing it further down.
    ASSERT_TRUE(c->animatedChar && c->ragdollChar && c->ragdollHip && c->yearLabel && c->fxTemplate);
    EXPECT_EQ(Mismatch(c->animatedChar->transform(), c->ragdollChar->transform()), "");
    EXPECT_FALSE(c->ragdollChar->activeSelf()) << "the ragdoll waits hidden, off the physics world";
    EXPECT_EQ(c->ragdollHip->object().name, "mixamorig:Hips");
    EXPECT_EQ(c->animatedChar->transform().GetChild(0).object().name, "mixamorig:Hips");

    // The ragdoll is inactive in the template, so the search must be told to include inactive
    // objects; the same goes for the collider search below.
    auto bodies = c->ragdollChar->GetComponentsInChildren<Rigidbody>(true);
    EXPECT_EQ(bodies.size(), 11u);
    int joints = 0;
    for (Rigidbody* body : bodies) {
        SceneObject& part = body->object();
        SCOPED_TRACE(part.name);
        EXPECT_NE(part.GetComponent<Collider>(), nullptr);
        auto* link = part.GetComponent<GetParent>();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->parent.Get(), c);
        EXPECT_EQ(part.layer(), LayerMask::NameToLayer("Ragdoll"));
        // With 11 bodies joined into one tree, 10 joints are expected: one for each part that
        // hangs on another, and none for the hips at its root. A joint without a connected body
        // would tie its part to no other part of the ragdoll.
        if (auto* j = part.GetComponent<Joint>()) {
            ++joints;
            EXPECT_TRUE(j->connectedBody);
        }
    }
    EXPECT_EQ(joints, 10) << "every part but the hips hangs on its parent";
    // The loop above visits only objects with a Rigidbody. Colliders are searched separately, so
    // that one sitting on an object without a body must have its link to the character too.
    for (Collider* col : c->ragdollChar->GetComponentsInChildren<Collider>(true))
        EXPECT_NE(col->GetComponent<GetParent>(), nullptr) << col->object().name;

    // The counter stands outside both forms and rides on the ragdoll's hips (which wait hidden in
    // the animated form's pose); the waiting form has no physics at all.
    auto* anchor = c->yearLabel->GetComponent<CounterAnchor>();
    // The next line reads through the anchor, so its absence ends the test.
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->target.Get(), &c->ragdollHip->transform());
    EXPECT_EQ(c->yearLabel->transform().parent(), &root.transform());
    EXPECT_GT(c->yearLabel->worldOffset.y, 0.5f);
    EXPECT_TRUE(c->animatedChar->GetComponentsInChildren<Rigidbody>(true).empty());
    EXPECT_TRUE(c->animatedChar->GetComponentsInChildren<Collider>(true).empty());
}

// Each character's look is written as one string, and only adjacent strings are compared. The same
// look may therefore return further along the row, as long as two neighbours never share it.
TEST_F(ContentTest, EveryCharacterOfARowLooksDifferentFromItsNeighboursInBothForms) {
    // The last level has the longest row.
    for (int i = 1; i < 15; ++i) SaveLoadManager::IncreaseLevel();
    // The level has to be raised before the game loads, because the row examined below belongs to
    // the level that loading brings up.
    LoadGame();
    Frames(1);
    // Writes which variants are active as a row of digits: three variants with only the second
    // shown give "010". Comparing two such strings checks that both forms show the same choice at
    // the same position.
    auto shown = [](const std::vector<Ref<SceneObject>>& variants) {
        std::string s;
        for (const auto& v : variants) s += v->activeSelf() ? '1' : '0';
        return s;
    };
    std::vector<std::string> looks;
    for (const auto& c : level().lsChars) {
        Wardrobe* w = c->GetComponent<Wardrobe>();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->body.size(), 10u) << "five parts of each form";
        EXPECT_EQ(shown(w->hairsA), shown(w->hairsB));
        EXPECT_EQ(shown(w->bearsA), shown(w->bearsB));
        std::string look = shown(w->hairsA) + shown(w->bearsA);
        // The first and last entries of each list are taken as one from each form. Since they must
        // share a material, the path of the first is enough to describe the look of both.
        for (const auto* list : {&w->body, &w->eyes, &w->hairs, &w->jeans, &w->tShirt}) {
            look += " " + list->front()->material.path;
            EXPECT_EQ(list->front()->material.Get(), list->back()->material.Get()) << "both forms alike";
        }
        looks.push_back(look);
    }
    ASSERT_EQ(looks.size(), 12u);
    // Starts at 1 because each look is compared with the one before it; 12 looks make 11
    // comparisons.
    for (std::size_t i = 1; i < looks.size(); ++i) EXPECT_NE(looks[i], looks[i - 1]) << i;
}

TEST_F(ContentTest, ContactEffectRemovesItself) {
    LoadGame();
    Frames(1);
    SceneObject& fx =
        Instantiate(*level().charTemplate->fxTemplate, Vector3{0, 1, 0}, Quaternion::identity());
    // The Ref turns false once its object is destroyed, while the plain reference fx would dangle.
    // After the frames below have run, only spawned may be used.
    Ref<SceneObject> spawned = &fx;
    ASSERT_NE(fx.GetComponent<ParticleBurst>(), nullptr);
    // The effect has to survive its first frames, or the later check would also pass for one that
    // vanished at once. Two more seconds must then be enough for it to go.
    Frames(2);
    EXPECT_TRUE(spawned);
    RunFor(2.0f);
    EXPECT_FALSE(spawned);
}

TEST_F(ContentTest, LevelsHoldRowsAndCoursesOfEveryKind) {
    AssetStore& assets = engine.assets();
    const int n = LevelTemplates(assets);
    ASSERT_GE(n, 5);
    // These totals run over all levels. A single level may lack a kind of gate or wheel, but each
    // kind has to occur somewhere.
    int adding = 0, multiplying = 0, moving = 0, wheels = 0;
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE("Level" + std::to_string(i));
        SceneObject& t = assets.Template("Level" + std::to_string(i));
        auto* lv = t.GetComponent<Level>();
        ASSERT_NE(lv, nullptr);
        EXPECT_GE(lv->charCount, 3);
        EXPECT_LE(lv->charCount, 12);
        EXPECT_TRUE(lv->charTemplate && lv->startPos && lv->selectCharPos);
        for (Gate* g : t.GetComponentsInChildren<Gate>(true)) {
            // A comparison adds 1 when true and 0 when false, so each gate raises the total of its
            // own operation, and a moving gate raises the moving total as well.
            adding += g->type == Gate::opType::Addition;
            multiplying += g->type == Gate::opType::Multiply;
            moving += g->isMover;
            EXPECT_TRUE(g->text);
            auto* trigger = g->GetComponent<Collider>();
            ASSERT_NE(trigger, nullptr);
            EXPECT_TRUE(trigger->isTrigger);
            // Only a moving gate needs its two end points; a fixed one may leave them empty.
            if (g->isMover) {
                EXPECT_TRUE(g->startPos && g->endPos);
            }
        }
        for (WheelController* w : t.GetComponentsInChildren<WheelController>(true)) {
            ++wheels;
            ASSERT_TRUE(w->rb);
            EXPECT_TRUE(w->rb->isKinematic) << "a wheel waits held until something passes its trigger";
        }
        auto finishes = t.GetComponentsInChildren<FinishTrigger>(true);
        // Exactly one finish is required, and the assertion also guards the index 0 used next.
        ASSERT_EQ(finishes.size(), 1u);
        EXPECT_TRUE(finishes[0]->GetComponent<Collider>()->isTrigger);
        EXPECT_EQ(t.GetComponentsInChildren<BackWallHandler>(true).size(), 1u);
    }
    EXPECT_GT(adding, 0);
    EXPECT_GT(multiplying, 0);
    EXPECT_GT(moving, 0);
    EXPECT_GT(wheels, 0);
}

TEST_F(ContentTest, LayersKeepFinishedBodiesOffTheGround) {
    const ProjectSettings& s = engine.settings();
    const int ground = s.NameToLayer("Ground");
    const int ragdoll = s.NameToLayer("Ragdoll");
    // A negative index would make the collision checks below meaningless, so the test stops if
    // either layer is not found.
    ASSERT_GE(ground, 0);
    ASSERT_GE(ragdoll, 0);
    // These three layers are pinned to numbers as well as names, because the checks below use 3,
    // 13 and 15 directly. Renumbering a layer in the settings alone would make those checks speak
    // of a different one.
    EXPECT_EQ(s.NameToLayer("Finished"), 3);
    EXPECT_EQ(s.NameToLayer("Bounced"), 13);
    EXPECT_EQ(s.NameToLayer("Quiet"), 15);
    EXPECT_TRUE(s.LayersCollide(ragdoll, ground)) << "a flying part on the ground fails the level";
    // A character knocked back off the back wall is still in flight: landing on the grass fails.
    EXPECT_TRUE(s.LayersCollide(13, ground));
    EXPECT_TRUE(s.LayersCollide(13, 15)) << "a bounced character rests on the finish floor";
    // Counted characters and props share one set of rules: they pass through the ground, yet still
    // meet flying parts and come to rest on the finish floor.
    for (int layer : {3, s.NameToLayer("Props")}) {
        EXPECT_FALSE(s.LayersCollide(layer, ground)) << "layer " << layer;
        EXPECT_TRUE(s.LayersCollide(layer, ragdoll)) << "layer " << layer;
        EXPECT_TRUE(s.LayersCollide(layer, 15)) << "layer " << layer << " rests on the finish floor";
    }

    LoadGame();
    Frames(1);
    std::vector<PlaneHandler*> planes;
    for (auto& root : engine.activeScene().roots()) root->GetComponentsInChildren(planes);
    ASSERT_EQ(planes.size(), 1u);
    // The collision rules checked above reach the real ground only if the object with the
    // PlaneHandler is on that layer.
    EXPECT_EQ(planes[0]->object().layer(), ground);
}

// A finish zone counts parts arriving in flight or off the back wall; the counted ones lying in it,
// and the pieces of the crates broken there, never meet it again (each such overlap cost the
// physics a box test every step until the part came to rest).
TEST_F(ContentTest, FinishZonesMeetOnlyArrivingParts) {
    const ProjectSettings& s = engine.settings();
    AssetStore& assets = engine.assets();
    for (int i = 1; i <= LevelTemplates(assets); ++i) {
        SCOPED_TRACE("Level" + std::to_string(i));
        auto zones =
            assets.Template("Level" + std::to_string(i)).GetComponentsInChildren<FinishTrigger>(true);
        ASSERT_EQ(zones.size(), 1u);
        // The layer is read from the zone itself and not looked up by name, so a level may put its
        // zone on any layer that meets and avoids the right ones.
        const int layer = zones[0]->object().layer();
        for (const char* meets : {"Ragdoll", "Bounced"})
            EXPECT_TRUE(s.LayersCollide(layer, s.NameToLayer(meets))) << meets;
        for (const char* apart : {"Finished", "Debris"})
            EXPECT_FALSE(s.LayersCollide(layer, s.NameToLayer(apart))) << apart;
    }
}

TEST_F(ContentTest, SceneStartsWithHiddenPanelsAndBoundControls) {
    LoadGame();
    // The panels are read straight after loading, before this test runs a frame, so what is
    // checked is the state stored in the scene. The frame needed for the launcher comes later.
    UIManager::Panels& pnl = ui().GetPanel();
    for (UiGroup* g : {pnl.mainMenu.Get(), pnl.gameIn.Get(), pnl.success.Get(), pnl.fail.Get()}) {
        ASSERT_NE(g, nullptr);
        SCOPED_TRACE(g->object().name);
        // An alpha of zero only makes a panel invisible. The two flags below must be off as well,
        // so that a hidden panel neither reacts to presses nor keeps them from what lies behind
        // it.
        EXPECT_EQ(g->alpha, 0.0f);
        EXPECT_FALSE(g->interactable);
        EXPECT_FALSE(g->blocksRaycasts);
    }
    // Every operation a control of the scene calls, by name and argument.
    std::vector<std::string> bound;
    // A std::function is used so that the lambda can call itself by name for the children; it
    // captures by reference and adds to bound as it goes.
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        // Only ReloadScene is recorded with its argument, because both of its forms must be bound
        // somewhere. A button calling it with true is stored as "UIManager.ReloadScene(true)";
        // other operations are stored by name alone.
        if (auto* b = o.GetComponent<UiButton>())
            for (const UiAction& a : b->onClick)
                bound.push_back(a.method +
                                (a.method == "UIManager.ReloadScene" ? (a.arg ? "(true)" : "(false)") : ""));
        for (auto& child : o.children()) walk(*child);
    };
    for (auto& root : engine.activeScene().roots()) walk(*root);
    for (const char* op : {"UIManager.StartGame", "UIManager.ReloadScene(true)",
                           "UIManager.ReloadScene(false)", "UIManager.ChangeHapticStatus"})
        EXPECT_NE(std::find(bound.begin(), bound.end(), op), bound.end()) << op;

    // The launcher: the arm is the pivot's first child and the player's arm.
    Frames(1);
    SceneObject* pivot = nullptr;
    for (auto& root : engine.activeScene().roots())
        if (root->name == "hammerParent") pivot = root.get();
    ASSERT_NE(pivot, nullptr);
    ASSERT_GT(pivot->transform().childCount(), 0u);
    // Compares addresses: the player must hold this very transform, not merely one with the same
    // name or place.
    EXPECT_EQ(PlayerController::I->hammer.Get(), &pivot->transform().GetChild(0));
    EXPECT_FLOAT_EQ(pivot->transform().GetChild(0).localPosition().x, 1.0f) << "the arm rests at local x 1.0";
}

TEST_F(ContentTest, TheSpritesSceneLaysOutEveryPictureEachInsideItsCell) {
    engine.LoadSceneNow("Sprites");
    Frames(1);
    int shown = 0;
    for (auto& root : engine.activeScene().roots()) {
        auto* r = root->GetComponent<SpriteRenderer>();
        // Roots without a sprite renderer are passed over and not counted, so the scene may hold
        // other objects beside its pictures.
        if (!r) continue;
        ++shown;
        ASSERT_TRUE(r->sprite) << root->name;
        EXPECT_EQ(root->name, r->sprite->name);
        EXPECT_LE(r->size().x, 1.2f) << root->name;
        EXPECT_LE(r->size().y, 1.7f) << root->name;
    }
    // Counts the .png files lying directly in the folder, without going into subfolders. Equal
    // totals mean that a picture added to the folder but not to the scene makes the test fail.
    int pictures = 0;
    for (const auto& f : std::filesystem::directory_iterator(engine.assets().Resolve("pictures")))
        pictures += f.path().extension() == ".png";
    EXPECT_EQ(shown, pictures);
}

TEST_F(ContentTest, PrizeTrackHasFourPicturedPrizes) {
    auto* rule = engine.assets().Template("PrizeTrack").GetComponent<PrizeRule>();
    ASSERT_NE(rule, nullptr);
    ASSERT_GE(rule->GetRules().size(), 4u);
    std::vector<std::string> pictures;
    for (const auto& p : rule->GetRules()) {
        EXPECT_GE(p.requiredPassCount, 1);
        ASSERT_TRUE(p.sprite);
        // Each path is looked up among the earlier prizes and added only afterwards, so a prize
        // never matches itself and a repeated picture is reported at its second use.
        EXPECT_EQ(std::find(pictures.begin(), pictures.end(), p.sprite.path), pictures.end())
            << p.sprite.path;
        pictures.push_back(p.sprite.path);
    }
}

TEST_F(ContentTest, GateNamesItsComponentTypeBesideItsOperation) {
    // "type" is the gate's operation, so the entry names the component under "component"; copies
    // keep the operation (an enum) as loaded.
    engine.assets().BuildFromText(
        R"({"objects": [{"name": "G", "components": [
              {"type": "TextLabel"},
              {"component": "Gate", "type": 1, "value": 5, "text": {"ref": "g"}}], "id": "g"}]})",
        "gate.json", engine.activeScene());
    // The object just built is the last root. The reference is to the object and not to its slot
    // in the list, so it stays valid when the copy is added.
    SceneObject& original = *engine.activeScene().roots().back();
    SceneObject& copy = Instantiate(original);
    for (SceneObject* o : {&original, &copy}) {
        auto* g = o->GetComponent<Gate>();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->type, Gate::opType::Addition);
        EXPECT_EQ(g->value, 5);
    }
    // Written the usual way, the operation would read the type name: a load error that says where.
    try {
        engine.assets().BuildFromText(R"({"objects": [{"components": [{"type": "Gate", "value": 5}]}]})",
                                      "bad.json", engine.activeScene());
        FAIL() << "expected an asset error";
    } catch (const AssetError& e) {
        // The message is expected to begin the place with the file name passed to BuildFromText,
        // followed by the path into the JSON: first object, first component, its "type" entry.
        EXPECT_NE(std::string(e.what()).find("bad.json: /objects/0/components/0/type"), std::string::npos)
            << e.what();
    }
}

TEST_F(ContentTest, EveryShippedSceneAndTemplateLoads) {
    namespace fs = std::filesystem;
    // Counted so that the test cannot pass on empty folders, where the loops would check nothing.
    int files = 0;
    for (const char* folder : {"templates", "scenes"})
        for (const auto& e : fs::directory_iterator(engine.assets().root() + "/" + folder)) {
            if (e.path().extension() != ".json") continue;
            std::string name = e.path().stem().string();
            SCOPED_TRACE(e.path().string());
            if (std::string(folder) == "templates") {
                EXPECT_NO_THROW((void)engine.assets().Template(name));
            } else {
                // Each scene file is built into a scratch Scene of its own, so objects of one file
                // never mix with those of another or with the active scene.
                Scene scene(name, false);
                EXPECT_NO_THROW(engine.assets().BuildScene(name, scene));
            }
            ++files;
        }
    EXPECT_GT(files, 10);
}

TEST_F(ContentTest, OutOfRangeValuesInGameComponentsAreRefusedWithThePlace) {
    struct Case {
        const char* component;
        const char* want;
    };
    // The wanted texts also fix how numbers are printed: 100000000 appears as 1e+08, and
    // 2147483647 is rounded to 2.147484e+09. Values just past a limit, such as 1001 against 1000,
    // stand beside huge ones. The last case leaves the limits of the radius open.
    const Case cases[] = {
        {R"({"type": "ParticleBurst", "kind": 3})", "/kind: 3 is outside the allowed 0 to 2"},
        {R"({"type": "ParticleBurst", "kind": 100000000})", "/kind: 1e+08 is outside the allowed 0 to 2"},
        {R"({"type": "Level", "charCount": 2147483647})",
         "/charCount: 2.147484e+09 is outside the allowed 0 to 1000"},
        {R"({"type": "Level", "charCount": 1001})", "/charCount: 1001 is outside the allowed 0 to 1000"},
        {R"({"component": "Gate", "type": 2})", "/type: 2 is outside the allowed 0 to 1"},
        {R"({"type": "UiImage", "fillMethod": 5})", "/fillMethod: 5 is outside the allowed 0 to 4"},
        {R"({"type": "Rigidbody", "mass": 3e38})", "/mass: 3e+38 is outside the allowed 0.0001 to 10000"},
        {R"({"type": "SphereCollider", "radius": 3e38})", "/radius: 3e+38 is outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // A fresh target for every case keeps whatever was built before the error out of the next
        // one.
        Scene target("t", false);
        std::string text = std::string(R"({"objects": [{"components": [)") + c.component + "]}]}";
        try {
            engine.assets().BuildFromText(text, "assets/templates/Level99.json", target);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "loaded without an error";
        } catch (const AssetError& e) {
            std::string what = e.what();
            // The file and component are checked here and the field by the next check. Together
            // they cover a message such as "Level99.json: /objects/0/components/0/kind: 3 is
            // outside the allowed 0 to 2".
            EXPECT_NE(what.find("assets/templates/Level99.json: /objects/0/components/0/"), std::string::npos)
                << what;
            EXPECT_NE(what.find(c.want), std::string::npos) << what;
        }
    }
}
