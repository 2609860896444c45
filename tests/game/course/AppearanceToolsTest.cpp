/*
 * Checks how a wardrobe dresses a two-form character at random, how it refuses lists that are too
 * short, how a grid of sprites is laid out, and how the inspector treats a read-only field. The
 * random tests seed the engine's generator, call the wardrobe's draw methods directly many times,
 * and then judge the sets and counts collected. The layout and start-up tests instead step the
 * engine and look at the resulting objects. Scene and log are shared within a test, so loops clear
 * what an earlier round left before they count again.
 */
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/course/Breakable.h"
#include "game/course/LayoutCursor.h"
#include "game/course/Wardrobe.h"
#include "platform/core/Assets.h"
#include "platform/core/Random.h"
#include "platform/debug/InspectorVisitor.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/launch/CharacterFixture.h"

namespace GameTesting {
namespace {

class AppearanceToolsTest : public CharacterTest {
  protected:
    // Builds the material in memory and uses the name as its path too, so no file is needed and a
    // test can tell from the name which list entry was drawn.
    static AssetRef<Material> Named(const std::string& name) {
        AssetRef<Material> m;
        m.path = name;
        m.asset = std::make_shared<Material>(Color::white(), name);
        return m;
    }
    Ref<SkinnedMeshRenderer> Part(SceneObject& under, const std::string& name) {
        SceneObject& o = scene().CreateObject(name);
        o.transform().SetParent(&under.transform(), false);
        return &o.AddComponent<SkinnedMeshRenderer>();
    }
    // Variants begin inactive, so one that is active later was switched on by the wardrobe.
    Ref<SceneObject> Variant(SceneObject& under, const std::string& name) {
        SceneObject& o = scene().CreateObject(name);
        o.transform().SetParent(&under.transform(), false);
        o.SetActive(false);
        return &o;
    }
    /// A character of two forms, each with a skin, eye, trouser, shirt and shoe part, a hair and a
    /// beard part, and three hair and three beard variants; eight clothes and six skin colours.
    Wardrobe& Dressed() {
        SceneObject& c = scene().CreateObject("Character");
        auto& w = c.AddComponent<Wardrobe>();
        // Kept disabled so that the tests decide when a draw happens; the start-up test enables it
        // again.
        w.SetEnabled(false);
        for (int i = 0; i < 6; ++i) w.bodyEyeMetarials.push_back(Named("look" + std::to_string(i)));
        for (int i = 0; i < 8; ++i) w.clothesMetarials.push_back(Named("cloth" + std::to_string(i)));
        // Each part list gets one entry per form, so index 0 is form A and index 1 is form B in
        // all of them. The tests rely on this when they compare entries at the same index.
        for (const char* form : {"A", "B"}) {
            SceneObject& f = scene().CreateObject(form);
            f.transform().SetParent(&c.transform(), false);
            w.body.push_back(Part(f, "skin"));
            w.eyes.push_back(Part(f, "eye"));
            w.jeans.push_back(Part(f, "jeans"));
            w.tShirt.push_back(Part(f, "shirt"));
            w.shoes.push_back(Part(f, "shoes"));
            w.hairs.push_back(Part(f, "hair"));
            w.bears.push_back(Part(f, "beard"));
            // The style lists are split by form instead: hairsA and bearsA hold the variants of A,
            // hairsB and bearsB those of B.
            auto& hairs = std::string(form) == "A" ? w.hairsA : w.hairsB;
            auto& beards = std::string(form) == "A" ? w.bearsA : w.bearsB;
            for (int i = 0; i < 3; ++i) hairs.push_back(Variant(f, "hair style " + std::to_string(i)));
            for (int i = 0; i < 3; ++i) beards.push_back(Variant(f, "beard " + std::to_string(i)));
        }
        return w;
    }
    // Gives the index of the single active variant, -1 if none is active, and 99 if there are
    // several. With 0 and 2 active, shown becomes 0 and then 99, which the callers' upper bound of
    // 2 rejects.
    static int Shown(const std::vector<Ref<SceneObject>>& variants) {
        int shown = -1;
        for (std::size_t i = 0; i < variants.size(); ++i)
            if (variants[i]->activeSelf()) shown = shown < 0 ? static_cast<int>(i) : 99;
        return shown;
    }
    // Clears the variants between draws, so that Shown reads the latest draw and not a mixture
    // with earlier ones.
    static void HideAll(Wardrobe& w) {
        for (auto* list : {&w.hairsA, &w.hairsB, &w.bearsA, &w.bearsB})
            for (auto& v : *list) v->SetActive(false);
    }
};

TEST_F(AppearanceToolsTest, ShirtAndShoesShareAMaterialHairAndBeardAnotherAndTrousersComeFromTheFirstThree) {
    Wardrobe& w = Dressed();
    // A fixed seed gives the same 2000 draws on each run, so a failure can be repeated.
    engine.random().Seed(7);
    std::set<std::string> trousers;
    std::set<std::string> tops;
    for (int draw = 0; draw < 2000; ++draw) {
        w.ChangeMaterals();
        for (std::size_t i = 0; i < w.body.size(); ++i) {
            // Get() yields pointers, so both parts must hold the very same material object, not
            // merely one of equal name.
            EXPECT_EQ(w.tShirt[i]->material.Get(), w.shoes[i]->material.Get());
            trousers.insert(w.jeans[i]->material->name);
            tops.insert(w.tShirt[i]->material->name);
            // Both forms wear the same.
            EXPECT_EQ(w.body[i]->material.Get(), w.body[0]->material.Get());
            EXPECT_EQ(w.jeans[i]->material.Get(), w.jeans[0]->material.Get());
        }
        for (std::size_t i = 0; i < w.hairs.size(); ++i)
            EXPECT_EQ(w.hairs[i]->material.Get(), w.bears[i]->material.Get());
    }
    // Equality checks both directions: each of the first three clothes turns up and none of cloth3
    // to cloth7 does. With eight clothes and 2000 draws, missing one top by chance is out of the
    // question.
    EXPECT_EQ(trousers, (std::set<std::string>{"cloth0", "cloth1", "cloth2"}));
    EXPECT_EQ(tops.size(), 8u);
}

TEST_F(AppearanceToolsTest, OneHairStyleInBothSetsAndAboutOneInFourWithoutABeardAsTheLogSays) {
    Wardrobe& w = Dressed();
    engine.random().Seed(11);
    int beardless = 0;
    std::set<int> styles;
    for (int draw = 0; draw < 2000; ++draw) {
        HideAll(w);
        // The log is emptied so that the count below covers this draw alone.
        engine.log().Clear();
        w.ChangeHairAndBears();
        int style = Shown(w.hairsA);
        ASSERT_GE(style, 0);
        ASSERT_LE(style, 2);
        // The two sets belong to different forms but must show the same index, so the character
        // keeps its hair when the form changes.
        ASSERT_EQ(Shown(w.hairsB), style);
        int beard = Shown(w.bearsA);
        ASSERT_EQ(Shown(w.bearsB), beard);
        ASSERT_LE(beard, 2);
        // No visible beard is -1 here but 3 in the log, one past the last variant. A beardless
        // draw with hair style 1 is therefore expected as "B:3, H:1".
        if (beard < 0) {
            ++beardless;
            beard = 3;
        }
        styles.insert(style);
        ASSERT_EQ(engine.log().Count("B:" + std::to_string(beard) + ", H:" + std::to_string(style)), 1);
    }
    EXPECT_EQ(styles.size(), 3u);
    // 500 expected; the spread of 2,000 draws is about 19.
    EXPECT_GT(beardless, 430);
    // Both bounds lie 70 away from the expected 500, more than three and a half times the spread.
    EXPECT_LT(beardless, 570);
}

TEST_F(AppearanceToolsTest, AWardrobeDressesItsCharacterWhenItStarts) {
    Wardrobe& w = Dressed();
    w.SetEnabled(true);
    // The first step starts the newly enabled component; no draw method is called by hand here.
    Steps(1);
    EXPECT_GE(Shown(w.hairsA), 0);
    EXPECT_NE(w.body[0]->material.Get(), nullptr);
    EXPECT_EQ(w.tShirt[1]->material.Get(), w.shoes[1]->material.Get());
}

TEST_F(AppearanceToolsTest, AShortWardrobeListIsAnAssetErrorNamingTheList) {
    // Two of each part, materials from the game's own files.
    const std::string parts = R"("body": [{"ref": "p"}, {"ref": "p"}], "hairs": [{"ref": "p"}],
        "bodyEyeMetarials": ["materials/skin.json"], "hairsB": [{"ref": "v"}, {"ref": "v"}, {"ref": "v"}],
        "bearsA": [{"ref": "v"}, {"ref": "v"}, {"ref": "v"}], "bearsB": [{"ref": "v"}, {"ref": "v"}, {"ref": "v"}])";
    // An empty name marks the case that must load; otherwise it is the quoted list name the error
    // has to contain.
    struct Case {
        std::string fields;
        std::string named;
    };
    const std::string two = R"([{"ref": "p"}, {"ref": "p"}])";
    const std::string threeMaterials =
        R"(["materials/pants.json", "materials/pants.json", "materials/pants.json"])";
    // Everything the shared fields lack except hairsA, which is kept apart so that one case can
    // supply a shorter one.
    const std::string full = R"("eyes": )" + two + R"(, "jeans": )" + two + R"(, "tShirt": )" + two +
                             R"(, "shoes": )" + two + R"(, "bears": [{"ref": "p"}], "clothesMetarials": )" +
                             threeMaterials;
    const std::string hairsA = R"(, "hairsA": [{"ref": "v"}, {"ref": "v"}, {"ref": "v"}])";
    // After the complete case, each one shortens a single list: one eye part for two bodies, two
    // hair variants instead of three, no beard part for one hair part, one clothes material
    // instead of three. The temporary list lives until the loop ends, so the reference stays
    // valid.
    for (const Case& c : {
             Case{full + hairsA, ""},
             Case{R"("eyes": [{"ref": "p"}], "jeans": )" + two + R"(, "tShirt": )" + two + R"(, "shoes": )" +
                      two + R"(, "bears": [{"ref": "p"}], "clothesMetarials": )" + threeMaterials + hairsA,
                  "\"eyes\""},
             Case{full + R"(, "hairsA": [{"ref": "v"}, {"ref": "v"}])", "\"hairsA\""},
             Case{R"("eyes": )" + two + R"(, "jeans": )" + two + R"(, "tShirt": )" + two + R"(, "shoes": )" +
                      two + R"(, "bears": [], "clothesMetarials": )" + threeMaterials + hairsA,
                  "\"bears\""},
             Case{R"("eyes": )" + two + R"(, "jeans": )" + two + R"(, "tShirt": )" + two + R"(, "shoes": )" +
                      two + R"(, "bears": [{"ref": "p"}], "clothesMetarials": ["materials/pants.json"])" +
                      hairsA,
                  "\"clothesMetarials\""},
         }) {
        // The order of the objects matters: the character is third and the wardrobe its first
        // component, which gives the path /objects/2/components/0 expected in the error.
        const std::string text = R"({"objects": [
            {"name": "Part", "id": "p", "components": [{"type": "SkinnedMeshRenderer"}]},
            {"name": "Variant", "id": "v", "active": false},
            {"name": "Character", "components": [{"type": "Wardrobe", )" +
                                 parts + ", " + c.fields + "}]}]}";
        if (c.named.empty()) {
            EXPECT_NO_THROW(engine.assets().BuildFromText(text, "char.json", scene()));
            continue;
        }
        try {
            engine.assets().BuildFromText(text, "char.json", scene());
            ADD_FAILURE() << c.named << " is short and loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("char.json: /objects/2/components/0"), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(AppearanceToolsTest, TheSpriteGridFillsColumnsFromTheBottomLeftAndLogsEveryCell) {
    struct Case {
        int sprites;
        std::size_t placed;
    };
    // One case has fewer sprites than the 48 cells and one has more, so both running out and
    // leaving sprites over are covered.
    for (Case c : {Case{5, 5}, Case{60, 48}}) {
        SceneObject& viewer = scene().CreateObject("Viewer");
        auto& grid = viewer.AddComponent<LayoutCursor>();
        for (int i = 0; i < c.sprites; ++i) {
            auto s = Sprite::Solid(4, 4, 200, 100, 50);
            s->name = "sprite " + std::to_string(i);
            AssetRef<Sprite> ref;
            ref.asset = s;
            grid.sprites.push_back(ref);
        }
        engine.log().Clear();
        Steps(1);
        std::vector<std::string> want;
        // One line per cell, 48 in all, holding the number of sprites placed before it. Five
        // sprites give 0, 1, 2, 3, 4 and then 5 for the rest; sixty give 0 to 47.
        for (std::size_t n = 0; n < 48; ++n) want.push_back(std::to_string(std::min(n, c.placed)));
        EXPECT_EQ(engine.log().lines(), want) << c.sprites;
        std::vector<SceneObject*> cells;
        // Placed sprites are roots of the scene. The viewer is a root too, but has no sprite
        // renderer and is skipped.
        for (auto& root : scene().roots())
            if (root->GetComponent<SpriteRenderer>()) cells.push_back(root.get());
        ASSERT_EQ(cells.size(), c.placed);
        for (std::size_t n = 0; n < c.placed; ++n) {
            // Four cells make a column, filled upwards. Cell 4 is column -5, row -2, at (-6,
            // -3.4); the last one, cell 47, is column 5, row 1, at (6, 1.7).
            const int column = static_cast<int>(n / 4) - 6;
            const int row = static_cast<int>(n % 4) - 2;
            EXPECT_EQ(cells[n]->name, "sprite " + std::to_string(n));
            EXPECT_EQ(cells[n]->GetComponent<SpriteRenderer>()->sprite.Get(), grid.sprites[n].Get());
            EXPECT_NEAR(
                Vector3::Distance(cells[n]->transform().position(),
                                  {static_cast<float>(column) * 1.2f, static_cast<float>(row) * 1.7f, 0}),
                0.0f, 1e-5f);
        }
        if (c.sprites == 5) {
            EXPECT_NEAR(Vector3::Distance(cells[4]->transform().position(), {-6.0f, -3.4f, 0}), 0.0f, 1e-5f);
            EXPECT_NEAR(Vector3::Distance(cells[2]->transform().position(), {-7.2f, 0, 0}), 0.0f, 1e-5f);
        }
        // Without this the next case would find these sprites among the roots and count them as
        // its own.
        for (SceneObject* cell : cells) engine.DestroyImmediate(*cell);
        engine.DestroyImmediate(viewer);
    }
}

TEST_F(AppearanceToolsTest, TheInspectorShowsAReadOnlyFieldButDoesNotEditIt) {
    SceneObject& crate = scene().CreateObject("Crate");
    auto& b = crate.AddComponent<Breakable>();
    InspectorVisitor v;
    // Edits are queued by field name first and take effect when Reflect visits the fields, so they
    // have to come before it.
    v.Edit("_broken", true);
    v.Edit("_breakForce", 7.0);
    b.Reflect(v);
    ASSERT_NE(v.Find("_broken"), nullptr);
    EXPECT_TRUE(v.Find("_broken")->readOnly);
    EXPECT_EQ(v.Find("_broken")->text, "false");
    EXPECT_FALSE(v.Find("_breakForce")->readOnly);
    EXPECT_FALSE(b.broken());
    // Two edits were asked for and one was written, the break force; the refused one is not
    // counted.
    EXPECT_EQ(v.writes(), 1);
}

}  // namespace
}  // namespace GameTesting
