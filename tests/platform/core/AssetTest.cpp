/*
 * Loads small scenes, templates and settings, then checks either the objects that come out or the
 * exact place an error message names. Two component types, registered by name, give the JSON
 * something to fill: their reflected fields are what a component entry may set, and the error
 * cases quote those names back as paths. Tests on the fixture get a new engine each, pointed at
 * the test assets. The others build their own engine or store over a scratch folder, because they
 * write or link files. Parsed JSON is shared between engines in one process, so two tests check
 * that sharing directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ScratchDir.h"

using namespace Pelk;

namespace {

class Label : public Component {
    PELK_COMPONENT(Label)
  public:
    std::string label;
    void Reflect(FieldVisitor& v) override { v("label", label); }
};

// Has a field for each kind of value the loader is tested on: enum, bounded number, bounded
// vector, nested list, references, plain float and int. The names given to the visitor are the
// JSON keys, so renaming one breaks the cases that expect a path such as
// /objects/0/components/0/speed.
class Holder : public Component {
    PELK_COMPONENT(Holder)
  public:
    enum class Mode { Slow, Fast };
    // Declared as a friend so that argument-dependent lookup finds it from the enum type alone.
    // The listed values set the accepted range: with Slow as 0 and Fast as 1, a mode of 2 is
    // refused as outside 0 to 1.
    friend constexpr EnumValues<Mode> ValuesOf(Mode) { return {Mode::Slow, Mode::Fast}; }
    struct Step {
        // Two levels of vector inside a struct inside a list give the longest path tested:
        // steps/0/values/0/1 is the second number of the first row of the first step.
        std::vector<std::vector<float>> values;
        void Reflect(FieldVisitor& v) { v("values", values); }
    };
    Ref<SceneObject> other;
    // A typed reference also checks its target: naming an object without a Label is an error, not
    // an empty reference.
    Ref<Label> recorder;
    Ref<Transform> anchor;
    std::vector<Ref<SceneObject>> list;
    float speed = 1.0f;
    int count = 0;
    Vector3 offset;
    Mode mode = Mode::Slow;
    double weight = 1.0;
    Vector3 size{1.0f, 1.0f, 1.0f};
    std::vector<Step> steps;
    void Reflect(FieldVisitor& v) override {
        v("mode", mode);
        v("weight", weight, FieldBounds{0.5, 10.0});
        // The bounds hold for each component of the vector. 3e38 still fits a float, so in [1,
        // 3e38, 1] it is the limit of 1e4 that refuses it.
        v("size", size, FieldBounds{1e-4, 1e4});
        v("steps", steps);
        v("other", other);
        v("recorder", recorder);
        v("anchor", anchor);
        v("list", list);
        v("speed", speed);
        v("count", count);
        v("offset", offset);
    }
};

EngineOptions TestAssets() {
    EngineOptions o = EngineOptions::Headless();
    o.assetsDir = std::string(Testing::TestsDir()) + "/platform/core/assets";
    return o;
}

class AssetTest : public ::testing::Test {
  protected:
    // The engine is built before the types are registered, which is enough because names are
    // looked up when a scene loads. The constructor runs once per test, so registering the same
    // type again in one process has to be harmless.
    AssetTest() : engine(TestAssets()) {
        ComponentType::Register<Label>();
        ComponentType::Register<Holder>();
    }
    Engine engine;
};

TEST_F(AssetTest, ASceneLoadsWithReferencesTemplatesAndParents) {
    engine.LoadSceneNow("Small");
    Scene& s = engine.activeScene();
    EXPECT_EQ(s.name(), "Small");
    ASSERT_EQ(s.roots().size(), 2u);
    SceneObject& a = *s.Find("A");
    EXPECT_EQ(a.layer(), 2);
    // 340 degrees is the same turn as -20, and comparing with the negative form would fail.
    EXPECT_NEAR(a.transform().localEulerAngles().z, 340.0f, 1e-3f);
    Holder& link = *a.GetComponent<Holder>();
    // Fatal on purpose: the next line takes child 0 and would have nothing to refer to if the
    // count were wrong.
    ASSERT_EQ(a.transform().childCount(), 1u);
    SceneObject& b = a.transform().GetChild(0).object();
    EXPECT_EQ(link.other.Get(), &b);
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_FLOAT_EQ(link.speed, 2.5f);
    ASSERT_EQ(link.list.size(), 2u);
    EXPECT_EQ(link.list[0].Get(), &a);
    // An empty reference still takes its place in the list, which is why the size above is 2 and
    // not 1.
    EXPECT_FALSE(link.list[1]);
    // A reference to a template points at the template itself, outside the scene.
    ASSERT_TRUE(link.recorder);
    EXPECT_EQ(link.recorder->label, "crate");
    EXPECT_EQ(link.recorder->object().scene(), nullptr);
    // A template copy with its own values.
    SceneObject& crate = *s.Find("Crate");
    EXPECT_EQ(crate.GetComponent<Label>()->label, "overridden");
    // The override changed the Label that came with the template; adding a second one would make
    // this 2. The transform is not counted.
    EXPECT_EQ(crate.components().size(), 1u);
    // A reference can also reach a child inside a template copy, and it lands on the copy's child
    // in this scene.
    EXPECT_EQ(link.anchor.Get(), &crate.transform().GetChild(0));
    EXPECT_NEAR(crate.transform().GetChild(0).position().y, 2.0f, 1e-5f);
}

TEST(ParsedAssetJson, OneParseServesEveryLoadOfTheSameTextAndAnEditedTextIsParsedAgain) {
    auto a = ParseAssetJsonShared(R"({"v": 1})", "shared/a.json");
    // Compares the handles, not the contents: the second call must return the same document, where
    // an equal but separate parse would fail.
    EXPECT_EQ(ParseAssetJsonShared(R"({"v": 1})", "shared/a.json"), a);
    auto edited = ParseAssetJsonShared(R"({"v": 2})", "shared/a.json");
    // The name is unchanged, so the text must take part in deciding whether a stored document
    // still fits.
    EXPECT_NE(edited, a);
    EXPECT_EQ((*edited)["v"], 2);
    EXPECT_EQ((*a)["v"], 1);  // a load still holding the old document keeps it whole

    // Parsed ahead on a worker: the load that asks gets that document, or its error.
    PrefetchAssetJson(R"({"w": [1, 2]})", "shared/b.json");
    auto b = ParseAssetJsonShared(R"({"w": [1, 2]})", "shared/b.json");
    EXPECT_EQ((*b)["w"][1], 2);
    EXPECT_EQ(ParseAssetJsonShared(R"({"w": [1, 2]})", "shared/b.json"), b);
    PrefetchAssetJson(R"({"w": )", "shared/broken.json");
    // Asked twice so that the stored error is not used up by the first load: the second must fail
    // with the same message too.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            (void)ParseAssetJsonShared(R"({"w": )", "shared/broken.json");
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("shared/broken.json: not valid JSON at byte"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(ParsedAssetJson, AnEngineLoadsATemplateEditedAfterAnotherEngineLoadedIt) {
    Testing::ScratchDir scratch{"pelk-shared-json"};
    // Works on a copy because the test rewrites a template. The recursive option brings the
    // subfolders along, templates among them.
    std::filesystem::copy(std::string(Testing::TestsDir()) + "/platform/core/assets", scratch.path(),
                          std::filesystem::copy_options::recursive);
    ComponentType::Register<Label>();
    ComponentType::Register<Holder>();
    EngineOptions o = EngineOptions::Headless();
    o.assetsDir = scratch.path().string();
    // Each call builds a new engine, so only state kept outside the engine can carry over. The
    // label is read through the reference to the template itself, not from the scene's copy, which
    // overrides it. The return type deduces to a plain string, so the text is copied before the
    // engine is destroyed.
    auto labelOfCrate = [&] {
        Engine engine(o);
        engine.LoadSceneNow("Small");
        return engine.activeScene().Find("A")->GetComponent<Holder>()->recorder->label;
    };
    EXPECT_EQ(labelOfCrate(), "crate");
    EXPECT_EQ(labelOfCrate(), "crate");
    const auto crate = scratch.path() / "templates" / "Crate.json";
    std::string text;
    {
        std::ifstream in(crate);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // 7 is the length of the word with both quotes. The template must contain it: a failed find
    // gives npos, and replace would then throw std::out_of_range.
    text.replace(text.find("\"crate\""), 7, "\"box\"");
    // The temporary stream closes at the end of this statement, so the new text is on disk before
    // the next engine reads it.
    std::ofstream(crate) << text;
    EXPECT_EQ(labelOfCrate(), "box");
}

// Nesting `depth` levels deep: objects in "children", or arrays in a field.
std::string DeepChildren(int depth) {
    // Each step adds an object and an array, so the nesting is 2 * depth + 3 counting the outer
    // pair and the innermost {}. Depth 1 gives {"objects": [{"children": [{}]}]}, 5 levels; depth
    // 40 gives 83, over the limit of 64 although 40 is below it.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"children": [)";
        close += "]}";
    }
    return R"({"objects": [)" + open + "{}" + close + "]}";
}
// Seven levels surround the arrays, so depth 70 makes 77. Depth must be at least 1: with 0 the
// "values" key has no value and the text fails as invalid JSON instead.
std::string DeepArrays(int depth) {
    return R"({"objects": [{"components": [{"type": "Holder", "steps": [{"values": )" +
           std::string(depth, '[') + std::string(depth, ']') + "}]}]}]}";
}

TEST_F(AssetTest, BadFilesFailWithTheFileAndThePath) {
    struct Case {
        // A std::string and not a C string, because one case holds a NUL in the middle and would
        // be cut short there.
        std::string text;
        std::string want;
    };
    // Each expected text is a fragment of the message, most often the path plus the reason. Byte
    // positions differ by source: the NUL is counted from 0, so it sits at 15 after 15 characters,
    // while the parser counts from 1, so the second document's brace at offset 16 is reported as
    // 17. 1e39 is a valid double but too large for a float, hence "finite"; 1e400 overflows even a
    // double and fails in the parser.
    const Case cases[] = {
        {R"({"objects": [{"name": "A"})", "not valid JSON"},
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "/objects/0/components/0/type: unknown component type"},
        {R"({"objects": [{"components": [{"type": "Holder", "sped": 1}]}]})",
         "/objects/0/components/0/sped: unknown field"},
        {R"({"objects": [{"components": [{"type": "Holder", "speed": "fast"}]}]})",
         "/objects/0/components/0/speed: expected a number"},
        {R"({"objects": [{"components": [{"type": "Holder", "count": 1.5}]}]})",
         "/objects/0/components/0/count: expected an integer"},
        {R"({"objects": [{"components": [{"type": "Holder", "offset": [1, 2]}]}]})",
         "/objects/0/components/0/offset: expected an array of 3 numbers"},
        {R"({"objects": [{"components": [{"type": "Holder", "other": {"ref": "ghost"}}]}]})",
         "/objects/0/components/0/other/ref: no object has the id \"ghost\""},
        {R"({"objects": [{"id": "x"}, {"id": "x"}]})", "/objects/1/id: the id \"x\" is used twice"},
        {R"({"objects": [{"id": "x", "parent": "y"}, {"id": "y", "parent": "x"}]})", "form a cycle"},
        {R"({"objects": [{"id": "x", "parent": "x"}]})", "form a cycle"},
        {R"({"objects": [{"template": "../../secret"}]})", "/objects/0/template"},
        {R"({"objects": [{"components": [{"type": "Holder", "recorder": {"ref": "o"}}], "id": "o"}]})",
         "has no Label"},
        {R"({"objects": [{"template": "Loop"}]})", "contains itself"},
        {R"({"objects": [{"layer": "Nowhere"}]})", "/objects/0/layer: no layer is named"},
        {R"({"objects": [{}, {"layer": 32}]})", "/objects/1/layer: a layer is a number from 0 to 31"},
        {R"({"objects": [{"layer": -1}]})", "/objects/0/layer: a layer is a number from 0 to 31"},
        {R"({"objects": [{"layer": true}]})", "/objects/0/layer: expected a layer number or name"},
        {R"({"objects": [{"position": [0, 1, "x"]}]})", "/objects/0/position/2: expected a number"},
        {R"({"things": []})", "/things: unknown key"},
        // Enums hold their declared values only.
        {R"({"objects": [{"components": [{"type": "Holder", "mode": 2}]}]})",
         "/objects/0/components/0/mode: 2 is outside the allowed 0 to 1"},
        {R"({"objects": [{"components": [{"type": "Holder", "mode": -1}]}]})", "/mode: -1 is outside"},
        {R"({"objects": [{"components": [{"type": "Holder", "mode": 100000000}]}]})",
         "/mode: 1e+08 is outside"},
        // Numbers are finite as the field keeps them, and within the field's bounds.
        {R"({"objects": [{"components": [{"type": "Holder", "speed": 1e39}]}]})",
         "/objects/0/components/0/speed: expected a finite number"},
        {R"({"objects": [{"position": [0, 1e39, 0]}]})", "/objects/0/position/1: expected a finite number"},
        {R"({"objects": [{"components": [{"type": "Holder", "weight": 0.25}]}]})",
         "/components/0/weight: 0.25 is outside the allowed 0.5 to 10"},
        {R"({"objects": [{"components": [{"type": "Holder", "size": [1, 3e38, 1]}]}]})",
         "/components/0/size: 3e+38 is outside"},
        {R"({"objects": [{"components": [{"type": "Holder", "steps": [{"values": [[1, 1e39]]}]}]}]})",
         "/components/0/steps/0/values/0/1: expected a finite number"},
        // What the JSON library would throw, take quietly or recurse on.
        {R"({"objects": [{"position": [0, 1e400, 0]}]})",
         "not valid JSON at byte 35: [json.exception.out_of_range.406] number overflow"},
        {R"({"objects": []} {"objects": []})", "not valid JSON at byte 17"},
        {std::string(R"({"objects": []})") + '\0' + "anything", "a NUL byte at byte 15"},
        {DeepChildren(20000), "nested deeper than 64 levels at byte"},
        {DeepChildren(40), "nested deeper than 64 levels"},
        {DeepArrays(70), "nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new scene for each case, so whatever a failed load leaves behind cannot affect the
        // next one.
        Scene target("t", false);
        try {
            // The text is passed in directly; the path is the name that the message must carry.
            engine.assets().BuildFromText(c.text, "assets/scenes/Bad.json", target);
            ADD_FAILURE() << "loaded without an error";
        } catch (const AssetError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("assets/scenes/Bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.want), std::string::npos) << what;
        }
    }
}

// Covers a path that climbs at once, an absolute one, which would replace the base folder when
// joined with std::filesystem, and one that starts inside and climbs out later. Resolve throws for
// these, while HasScene just answers false.
TEST_F(AssetTest, PathsMayNotLeaveTheAssetsFolder) {
    EXPECT_THROW((void)engine.assets().Resolve("../CMakeLists.txt"), AssetError);
    EXPECT_THROW((void)engine.assets().Resolve("/etc/passwd"), AssetError);
    EXPECT_THROW((void)engine.assets().Resolve("scenes/../../x"), AssetError);
    EXPECT_NO_THROW((void)engine.assets().Resolve("scenes/Small.json"));
    EXPECT_FALSE(engine.assets().HasScene("../scenes/Small"));
}

TEST(AssetPaths, ALinkInsideTheFolderIsFollowedOnlyWhileItStaysInside) {
    Testing::ScratchDir scratch{"pelk-asset-links"};
    namespace fs = std::filesystem;
    const fs::path assets = scratch.path() / "assets", outside = scratch.path() / "outside";
    fs::create_directories(assets / "scenes");
    fs::create_directories(outside);
    std::ofstream(assets / "scenes" / "A.json") << "{}";
    std::ofstream(outside / "secret.json") << "{}";
    // One folder link leads out, one stays inside, and a file link leads out from within an
    // ordinary folder, so checking only the first path element would not be enough.
    fs::create_directory_symlink(outside, assets / "out");
    fs::create_directory_symlink(assets / "scenes", assets / "more");
    fs::create_symlink(outside / "secret.json", assets / "scenes" / "B.json");
    AssetStore store(assets.string());
    // Resolve returns paths with links followed, and the scratch folder may itself be reached
    // through a link, so the expected prefix has to be canonical too.
    const std::string real = fs::weakly_canonical(assets).string();
    EXPECT_EQ(store.Resolve("scenes/A.json"), real + "/scenes/A.json");
    EXPECT_EQ(store.Resolve("./scenes//A.json"), real + "/scenes/A.json");
    // Resolving does not need the file to exist; only leaving the folder is an error.
    EXPECT_EQ(store.Resolve("scenes/none/x.json"), real + "/scenes/none/x.json");
    EXPECT_EQ(store.Resolve("more/A.json"), real + "/scenes/A.json");
    EXPECT_TRUE(store.Exists("more/A.json"));
    // The targets behind these links do exist on disk, so a false from Exists comes from where
    // they lie, not from a missing file.
    for (const char* escape : {"out/secret.json", "scenes/B.json", "out", "../outside/secret.json"}) {
        EXPECT_THROW((void)store.Resolve(escape), AssetError) << escape;
        EXPECT_FALSE(store.Exists(escape)) << escape;
    }
}

// A program outside this build (an installed one) gets no assets folder unless it gives one: it
// reads nothing from the working folder or from /, and says why.
TEST(AssetPaths, WithoutAFolderNothingIsReadAndTheSettingsKeepTheirDefaults) {
    AssetStore store("");
    EXPECT_EQ(store.settings().fixedTimestep, ProjectSettings{}.fixedTimestep);
    EXPECT_FALSE(store.Exists("project.json"));
    try {
        (void)store.ReadText("scenes/Game.json");
        ADD_FAILURE() << "read an asset without a folder";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("no assets folder"), std::string::npos) << e.what();
    }
}

TEST_F(AssetTest, AFailedLoadKeepsTheCurrentScene) {
    engine.LoadSceneNow("Small");
    // A missing scene fails in the call itself. The step that follows would carry out a pending
    // load, so it shows that none was left behind.
    EXPECT_THROW(engine.LoadScene("Missing"), AssetError);
    engine.Step(1.0f / 60);
    EXPECT_EQ(engine.activeScene().name(), "Small");
}

TEST_F(AssetTest, LoadingReplacesTheSceneAtTheEndOfTheFrame) {
    engine.LoadSceneNow("Small");
    // Both scenes have the same name and an object A, so only this reference tells them apart: it
    // stays set while the old object lives and turns empty once it is destroyed.
    Ref<SceneObject> a(engine.activeScene().Find("A"));
    engine.LoadScene("Small");
    EXPECT_TRUE(a);
    engine.Step(1.0f / 60);
    EXPECT_FALSE(a);
    EXPECT_NE(engine.activeScene().Find("A"), nullptr);
}

TEST(ProjectSettingsTest, ReadsLayersAndTheCollisionMatrix) {
    Testing::ScratchDir scratch("pelk-project-settings");
    std::string dir = scratch.str();
    // Layers may be given by name or number in the pairs, and a pair may join a layer with itself.
    // Layers the file leaves out keep their built-in names: Default is 0 and Ignore Raycast is 2.
    std::ofstream(dir + "/project.json")
        << R"({"layers": {"3": "Finished", "13": "Wall"}, "fixedTimestep": 0.02,
        "gravity": [0, -20, 0], "ignoreCollisions": [["Finished", "Default"], [13, 13]]})";
    ProjectSettings s = ProjectSettings::Load(dir + "/project.json");
    EXPECT_EQ(s.NameToLayer("Finished"), 3);
    EXPECT_EQ(s.NameToLayer("Nothing"), -1);
    EXPECT_EQ(s.NameToLayer("Ignore Raycast"), 2);
    EXPECT_FALSE(s.LayersCollide(3, 0));
    // One listed pair works in both directions.
    EXPECT_FALSE(s.LayersCollide(0, 3));
    EXPECT_FALSE(s.LayersCollide(13, 13));
    EXPECT_TRUE(s.LayersCollide(3, 13));
    EXPECT_FLOAT_EQ(s.gravity.y, -20.0f);
}

TEST(ProjectSettingsTest, BadSettingsFailWithThePlace) {
    Testing::ScratchDir scratch("pelk-project-settings-bad");
    std::string dir = scratch.str();
    struct Case {
        std::string text;
        std::string want;
    };
    // Several numbers check that the range is tested before narrowing. 4294967297 is 2^32 + 1 and
    // would wrap to a valid 1 in 32 bits, 4294967299 would wrap to layer 3, and
    // 18446744073709551615 would become -1 as a signed 64-bit value.
    const std::vector<Case> cases = {
        {R"({"layers": {"40": "X"}})", "/layers/40: layer numbers are 0 to 31"},
        {R"({"gravity": [0, -3e38, 0]})", "/gravity/1: expected a number from -1000 to 1000"},
        {R"({"gravity": [0, -1e39, 0]})", "/gravity/1: expected a number from -1000 to 1000"},
        {R"({"fixedTimestep": 1e-7})", "/fixedTimestep: expected a number from 0.001 to 0.1"},
        {R"({"fixedTimestep": 0.5})", "/fixedTimestep: expected a number from 0.001 to 0.1"},
        {R"({"maximumDeltaTime": 0})", "/maximumDeltaTime: expected a number from 0.001 to 1"},
        {R"({"solverIterations": 2000000000})", "/solverIterations: expected a whole number from 1 to 255"},
        {R"({"solverIterations": 18446744073709551615})", "/solverIterations: expected a whole number"},
        {R"({"solverIterations": 0})", "/solverIterations: expected a whole number from 1 to 255"},
        {R"({"bounceThreshold": 1e39})", "/bounceThreshold: expected a number from 0 to 1000"},
        {R"({"referenceResolution": [4294967297, 1920]})", "/referenceResolution/0: expected a whole number"},
        {R"({"ignoreCollisions": [[4294967299, 0]]})",
         "/ignoreCollisions/0/0: expected a whole number from 0 to 31"},
        {R"({"gravity": [0, 1e400, 0]})", "not valid JSON at byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(dir + "/bad.json", std::ios::trunc) << c.text;
        try {
            (void)ProjectSettings::Load(dir + "/bad.json");
            ADD_FAILURE() << "loaded without an error";
        } catch (const AssetError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(dir + "/bad.json: "), std::string::npos) << what;
            EXPECT_NE(what.find(c.want), std::string::npos) << what;
        }
    }
    // A file over the limit is refused by its size, before a byte of it is read.
    std::string huge = dir + "/huge.json";
    std::ofstream(huge, std::ios::trunc) << "{}";
    // Growing the file this way sets its size to 1073741824 bytes without writing that much text;
    // the added part reads as zeros.
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);
    try {
        (void)ProjectSettings::Load(huge);
        ADD_FAILURE() << "read a 1 GB file";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("1073741824 bytes, over the limit of 16777216 bytes"),
                  std::string::npos)
            << e.what();
    }
    // Exactly at the limit the size check passes, so the file is read and refused for its content:
    // the zeros after the {}.
    std::filesystem::resize_file(huge, kMaxAssetFileBytes);
    EXPECT_THROW((void)ProjectSettings::Load(huge), AssetError) << "a NUL byte";
    std::filesystem::remove(huge);
}

}  // namespace
