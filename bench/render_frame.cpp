// What one frame of drawing costs on the CPU: 20 characters of 15 parts each on a small course,
// with a label above each, the six gates' signs, the finish's and eight "+N" pop-ups crowding them
// (labels spread apart, with shadows), under a full screen of UI (four panels of pictures, texts and
// buttons, the prize canvas, the joystick and 48 pieces of confetti). BM_PrepareFrame/1 is the same
// frame with the labels left where they stand (no spreading pass), for the spreading's own cost;
// BM_PrepareFrame/2 is a frame shown half way through a game tick (a display faster than the ticks):
// the poses the tick started from are kept, as at every tick, and everything that moved is drawn
// between them and its pose now.
// BM_PrepareFrame times the frame builder alone (headless: no GPU call); BM_DrawFrame times whole frames
// through the GL backend on the offscreen SDL driver (Mesa's software rasteriser included). Run:
// build/bench/bench_render_frame

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

using namespace Pelk;

namespace {

// Sets up one fixed scene and screen of UI, then measures it in two ways. BuildScene fills the
// engine's active scene and hands back the hip transforms it made, and BuildUi adds the canvas and
// its widgets to the same scene. BM_PrepareFrame turns those hips before each timed build and
// reads its counters from the resulting draw list, while BM_DrawFrame steps the whole engine and
// leaves the hips alone. Both install the UI and render modules before anything is built. The hip
// pointers own nothing, so they may be used only while the engine and its scene live.
struct Course {
    std::vector<Transform*> hips;
};

// Each call makes a new material, so objects that are to share one must be given the same pointer,
// as the gates and crates are.
std::shared_ptr<Material> Paint(float r, float g, float b) {
    return std::make_shared<Material>(Color(r, g, b));
}

void MeshObject(Scene& s, PrimitiveType t, std::shared_ptr<Material> m, Vector3 at, Vector3 scale,
                bool shadows = true) {
    SceneObject& o = s.CreateObject("Prop");
    o.transform().SetPosition(at);
    o.transform().SetLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetMesh(t);
    // Only this function's own copy of the pointer is moved from, so a caller can pass the same
    // material again, as the gate loop does three times a round.
    r.SetMaterial(std::move(m));
    r.castShadows = shadows;
}

Course BuildScene(Engine& engine) {
    Scene& s = engine.activeScene();
    Course course;
    SceneObject& cam = s.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 8, -14});
    cam.transform().SetEulerAngles({25, 0, 0});
    cam.AddComponent<Camera>();
    SceneObject& sun = s.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();

    MeshObject(s, PrimitiveType::Plane, Paint(0.4f, 0.66f, 0.34f), {0, 0, 10}, {4, 1, 6}, false);
    auto wall = Paint(0.8f, 0.8f, 0.85f);
    MeshObject(s, PrimitiveType::Box, wall, {0, 3, 40}, {30, 6, 1});
    auto gate = Paint(0.2f, 0.6f, 1.0f);
    for (int g = 0; g < 6; ++g) {
        // Gates alternate sides: g = 1 gives z = 11 and x = -3, with posts centred on -4.5 and
        // -1.5. The crossbar's 3.3 is the 3 between the post centres plus one post's thickness of
        // 0.3, so a change to the spacing has to reach all three boxes.
        float z = 6.0f + g * 5.0f, x = (g % 2 ? -3.0f : 3.0f);
        MeshObject(s, PrimitiveType::Box, gate, {x - 1.5f, 1.5f, z}, {0.3f, 3, 0.3f});
        MeshObject(s, PrimitiveType::Box, gate, {x + 1.5f, 1.5f, z}, {0.3f, 3, 0.3f});
        MeshObject(s, PrimitiveType::Box, gate, {x, 3.0f, z}, {3.3f, 0.3f, 0.3f});
    }
    auto crate = Paint(0.75f, 0.5f, 0.25f);
    for (int i = 0; i < 10; ++i)
        MeshObject(s, PrimitiveType::Box, crate, {-5.0f + i, 0.5f, 30}, {0.9f, 0.9f, 0.9f});

    // The wardrobe's choices: every character picks a skin, a top and trousers.
    std::vector<std::shared_ptr<Material>> skins = {Paint(0.96f, 0.76f, 0.6f), Paint(0.75f, 0.55f, 0.4f),
                                                    Paint(0.45f, 0.3f, 0.2f)};
    std::vector<std::shared_ptr<Material>> tops = {Paint(0.85f, 0.2f, 0.3f), Paint(0.2f, 0.7f, 0.3f),
                                                   Paint(0.9f, 0.8f, 0.2f), Paint(0.3f, 0.3f, 0.35f)};
    std::vector<std::shared_ptr<Material>> jeans = {Paint(0.2f, 0.3f, 0.65f), Paint(0.15f, 0.15f, 0.2f),
                                                    Paint(0.5f, 0.4f, 0.3f)};
    // Both `at` and `scale` are per part: `at` is an offset from the character's root, not from a
    // neighbouring part, and `scale` goes to the renderer's bindScale, leaving the bone's
    // transform unscaled.
    struct Part {
        const char* name;
        PrimitiveType mesh;
        int look;  // 0 skin, 1 top, 2 trousers
        Vector3 at;
        Vector3 scale;
    };
    // Order and names matter here: the first entry carries the year label, and the entry named
    // "Hips" is the one the benchmark turns.
    const Part parts[] = {
        {"Head", PrimitiveType::Sphere, 0, {0, 1.7f, 0}, {0.4f, 0.4f, 0.4f}},
        {"Chest", PrimitiveType::Box, 1, {0, 1.25f, 0}, {0.5f, 0.5f, 0.3f}},
        {"Hips", PrimitiveType::Box, 2, {0, 0.9f, 0}, {0.45f, 0.25f, 0.28f}},
        {"ArmUL", PrimitiveType::Capsule, 1, {-0.35f, 1.3f, 0}, {0.15f, 0.15f, 0.15f}},
        {"ArmUR", PrimitiveType::Capsule, 1, {0.35f, 1.3f, 0}, {0.15f, 0.15f, 0.15f}},
        {"ArmLL", PrimitiveType::Capsule, 0, {-0.35f, 1.0f, 0}, {0.13f, 0.15f, 0.13f}},
        {"ArmLR", PrimitiveType::Capsule, 0, {0.35f, 1.0f, 0}, {0.13f, 0.15f, 0.13f}},
        {"HandL", PrimitiveType::Sphere, 0, {-0.35f, 0.8f, 0}, {0.12f, 0.12f, 0.12f}},
        {"HandR", PrimitiveType::Sphere, 0, {0.35f, 0.8f, 0}, {0.12f, 0.12f, 0.12f}},
        {"LegUL", PrimitiveType::Capsule, 2, {-0.12f, 0.65f, 0}, {0.17f, 0.2f, 0.17f}},
        {"LegUR", PrimitiveType::Capsule, 2, {0.12f, 0.65f, 0}, {0.17f, 0.2f, 0.17f}},
        {"LegLL", PrimitiveType::Capsule, 2, {-0.12f, 0.3f, 0}, {0.15f, 0.18f, 0.15f}},
        {"LegLR", PrimitiveType::Capsule, 2, {0.12f, 0.3f, 0}, {0.15f, 0.18f, 0.15f}},
        {"FootL", PrimitiveType::Box, 1, {-0.12f, 0.05f, 0.05f}, {0.14f, 0.1f, 0.25f}},
        {"FootR", PrimitiveType::Box, 1, {0.12f, 0.05f, 0.05f}, {0.14f, 0.1f, 0.25f}},
    };
    for (int c = 0; c < 20; ++c) {
        SceneObject& root = s.CreateObject("Character");
        // Two rows of ten, with c / 10 an integer division: c = 13 stands at x = -1.5, z = -0.5.
        root.transform().SetPosition({-4.5f + (c % 10), 0, -2.0f + (c / 10) * 1.5f});
        // Indexed by Part::look, so the order must stay skin, top, trousers. c = 7 takes skin 1,
        // top 3 and trousers 1. The choices repeat after 12 characters, so c = 12 is dressed like
        // c = 0 and the crowd of 20 wears 12 different outfits.
        const std::shared_ptr<Material> look[] = {skins[c % 3], tops[c % 4], jeans[(c / 4) % 3]};
        SceneObject* label = nullptr;
        for (const Part& p : parts) {
            // A bone (a ragdoll body in the game) and the part glued to it.
            SceneObject& bone = s.CreateObject(p.name);
            bone.transform().SetParent(&root.transform(), false);
            bone.transform().SetLocalPosition(p.at);
            // Keeps the first bone, the head, so the label added after the loop follows it, 0.6
            // above a head at 1.7.
            if (!label) label = &bone;
            auto& part = bone.AddComponent<SkinnedMeshRenderer>();
            part.SetMesh(Mesh::Primitive(p.mesh));
            part.SetMaterial(look[p.look]);
            // Each part is bound to its own bone, and the bones are siblings under the root, so
            // turning the hips moves the hips part and no other.
            part.rootBone = &bone.transform();
            part.bindScale = p.scale;
            // The std::string is needed to compare the characters; == on two char pointers would
            // compare addresses.
            if (std::string(p.name) == "Hips") course.hips.push_back(&bone.transform());
        }
        auto& year = label->AddComponent<TextLabel>();
        year.text = "year " + std::to_string(1900 + c * 7);
        year.worldOffset = {0, 0.6f, 0};
        year.fontSize = 0.35f;
    }
    // The course's own signs, and pop-ups rising where characters went through the gates.
    for (int g = 0; g < 6; ++g) {
        // The same formula as in the gate loop above, so each sign stands over its crossbar;
        // change the two together.
        float z = 6.0f + g * 5.0f, x = (g % 2 ? -3.0f : 3.0f);
        auto& sign = s.CreateObject("Gate Sign").AddComponent<TextLabel>();
        sign.text = g % 2 ? "x2" : "+3";
        sign.fontSize = 1.2f;
        sign.transform().SetPosition({x, 3.8f, z});
    }
    auto& finish = s.CreateObject("Finish Sign").AddComponent<TextLabel>();
    finish.text = "FINISH";
    finish.fontSize = 1.0f;
    finish.transform().SetPosition({0, 4.5f, 36});
    for (int p = 0; p < 8; ++p) {
        auto& pop = s.CreateObject("Popup").AddComponent<TextLabel>();
        pop.text = "+" + std::to_string(p + 2);
        pop.constantScreenSize = true;
        pop.fontSize = 96;
        // The 0.2 steps keep pop-ups at one gate from coinciding: p = 0 and p = 6 both have z = 6,
        // but stand at x = 3 and x = 4.2. A height of 3.6 puts them just under the signs at 3.8,
        // where the labels crowd.
        pop.transform().SetPosition({(p % 2 ? -3.0f : 3.0f) + 0.2f * p, 3.6f, 6.0f + (p % 6) * 5.0f});
    }
    return course;
}

// Makes a child of `parent` pinned to a single anchor point: both anchors are equal, so `size`
// goes in unchanged as sizeDelta and `pos` is the offset from that point. The scene owns the
// object; the reference returned is for adding components or children.
SceneObject& Widget(Scene& s, Transform& parent, const char* name, Vector2 anchor, Vector2 pos,
                    Vector2 size) {
    SceneObject& o = s.CreateObject(name);
    o.transform().SetParent(&parent, false);
    auto& rt = o.AddComponent<RectLayout>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(pos);
    return o;
}

// Adds a picture and picks its type from the sprite: a first border above zero makes it Sliced,
// otherwise the component's default stays. A caller that wants another type must set it on the
// returned image afterwards, as the prize's fill does.
UiImage& Image(SceneObject& o, const char* picture, Color c = Color::white()) {
    auto& img = o.AddComponent<UiImage>();
    img.sprite.path = picture;
    img.sprite.asset = Sprite::LoadAsset(picture);
    img.color = c;
    if (img.sprite->border[0] > 0) img.imageType = UiImage::Type::Sliced;
    return img;
}

void Text(SceneObject& o, const char* text, float size) {
    auto& t = o.AddComponent<UiText>();
    t.text = text;
    t.fontSize = size;
}

void BuildUi(Engine& engine) {
    Scene& s = engine.activeScene();
    SceneObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<RectLayout>();
    canvas.AddComponent<CanvasScaler>().matchWidthOrHeight = 0.5f;
    canvas.AddComponent<Canvas>();
    Transform& root = canvas.transform();
    // All four panels shown at once: the most the screen ever draws.
    const char* panels[] = {"Main Menu", "In Game", "Success", "Fail"};
    for (int p = 0; p < 4; ++p) {
        // The panels share one centre and one size, so they lie on top of each other.
        SceneObject& panel = Widget(s, root, panels[p], {0.5f, 0.5f}, {0, 0}, {1000, 1800});
        panel.AddComponent<UiGroup>().alpha = 0.9f;
        Image(panel, "pictures/panel.png", {0.1f, 0.12f, 0.2f, 0.4f});
        Text(Widget(s, panel.transform(), "Title", {0.5f, 1}, {0, -150}, {900, 160}), "LEVEL 42", 110);
        Text(Widget(s, panel.transform(), "Score", {0.5f, 1}, {0, -330}, {900, 120}), "1 234 567", 90);
        // b = 0 is the orange RETRY at -250 and b = 1 the green NEXT at +250. Their centres are
        // 500 apart and each is 440 wide, which leaves a gap of 60.
        for (int b = 0; b < 2; ++b) {
            SceneObject& button =
                Widget(s, panel.transform(), "Button", {0.5f, 0}, {b ? 250.0f : -250.0f, 200}, {440, 170});
            Image(button, "pictures/button.png", b ? Color(0.3f, 0.8f, 0.4f) : Color(0.95f, 0.45f, 0.15f));
            button.AddComponent<UiButton>();
            Text(Widget(s, button.transform(), "Label", {0.5f, 0.5f}, {0, 0}, {400, 150}),
                 b ? "NEXT" : "RETRY", 70);
            Image(Widget(s, button.transform(), "Icon", {0, 0.5f}, {70, 0}, {90, 90}),
                  b ? "pictures/icon_next.png" : "pictures/icon_retry.png");
        }
        Image(Widget(s, panel.transform(), "Coin", {1, 1}, {-120, -120}, {110, 110}), "pictures/coin.png");
        Text(Widget(s, panel.transform(), "Coins", {1, 1}, {-300, -120}, {220, 100}), "250", 70);
    }
    // The prize canvas on the success panel.
    SceneObject& prize = Widget(s, root, "Prize", {0.5f, 0.5f}, {0, 150}, {500, 500});
    Image(Widget(s, prize.transform(), "Glow", {0.5f, 0.5f}, {0, 0}, {700, 700}), "pictures/glow.png");
    Image(Widget(s, prize.transform(), "Back", {0.5f, 0.5f}, {0, 0}, {400, 400}), "pictures/prize_gift.png",
          {0.3f, 0.3f, 0.3f, 1});
    // The same picture as the darkened one before it, at the same place and size, so the filled
    // share shows bright against the dark remainder.
    UiImage& fill = Image(Widget(s, prize.transform(), "Fill", {0.5f, 0.5f}, {0, 0}, {400, 400}),
                          "pictures/prize_gift.png");
    // Set after Image() has run, since that may have chosen Sliced.
    fill.imageType = UiImage::Type::Filled;
    fill.fillMethod = UiImage::FillMethod::Radial360;
    fill.fillAmount = 0.65f;
    // The text is fixed and not worked out from fillAmount, so keep it in step with the 0.65
    // above.
    Text(Widget(s, prize.transform(), "Percent", {0.5f, 0}, {0, -60}, {400, 100}), "%65", 80);
    // The joystick, its highlights, the hand marker and the vibration switch.
    SceneObject& ring = Widget(s, root, "Ring", {0.5f, 0}, {0, 500}, {300, 300});
    Image(ring, "pictures/ring.png");
    Image(Widget(s, ring.transform(), "Knob", {0.5f, 0.5f}, {30, 40}, {120, 120}), "pictures/circle.png");
    // h % 2 picks the side and h / 2 the row, giving the four corners: h = 1 is (80, -80) and h =
    // 2 is (-80, 80).
    for (int h = 0; h < 4; ++h)
        Image(Widget(s, ring.transform(), "Highlight", {0.5f, 0.5f},
                     {h % 2 ? 80.0f : -80.0f, h / 2 ? 80.0f : -80.0f}, {140, 140}),
              "pictures/highlight.png");
    Image(Widget(s, root, "Hand", {0, 0}, {500, 172}, {150, 150}), "pictures/hand.png");
    Image(Widget(s, root, "Vibration", {0, 1}, {100, -100}, {100, 100}), "pictures/vibration.png");
    Text(Widget(s, root, "Tutorial", {0.5f, 0.5f}, {0, -300}, {900, 120}), "HOLD TO LAUNCH", 80);
    // A shower of confetti over all of it.
    for (int k = 0; k < 48; ++k) {
        // Scattered by arithmetic instead of random numbers, so each run draws the same screen. k
        // = 10 lands at (890, 50), turned by 10 degrees, with a green of 0.4. As 197 and 1080
        // share no factor, no two pieces have the same x.
        SceneObject& piece =
            Widget(s, root, "Confetti", {0, 0},
                   {static_cast<float>((k * 197) % 1080), static_cast<float>((k * 389) % 1920)}, {30, 16});
        piece.transform().SetLocalEulerAngles({0, 0, static_cast<float>(k * 37 % 360)});
        Image(piece, "pictures/white.png", {1.0f, 0.3f + 0.01f * static_cast<float>(k), 0.4f, 1});
    }
}

// Changes only labels that exist when it is called, so it has to come after BuildScene; a label
// made later keeps its own setting.
void KeepLabelsWhereTheyStand(Engine& engine) {
    for (const auto& root : engine.activeScene().roots())
        for (TextLabel* l : root->GetComponentsInChildren<TextLabel>()) l->spread = false;
}

// The argument picks the variant: 1 turns label spreading off, 2 builds between ticks, and 0 does
// neither. Setup, one engine step and a first build all happen before the timed loop.
void BM_PrepareFrame(benchmark::State& state) {
    Engine engine(EngineOptions::Headless());
    engine.SetScreenSize(1080, 1920);
    InstallUi(engine);
    InstallRender(engine);
    Course course = BuildScene(engine);
    BuildUi(engine);
    if (state.range(0) == 1) KeepLabelsWhereTheyStand(engine);
    engine.Step(1.0f / 60.0f);
    const bool betweenTicks = state.range(0) == 2;
    // Half a tick of a display at 120 Hz: the tick has run, the frame shows its middle.
    if (betweenTicks) engine.Advance(1.0f / 120.0f);
    // Declared after the engine it refers to, so it is destroyed first.
    FrameBuilder builder(engine);
    // A build outside the timing, so the loop does not pay for the storage's first growth.
    builder.Build();
    float t = 0.0f;
    for (auto _ : state) {
        // Must come before the hips turn: it keeps the poses they start from, and the build then
        // draws between those and the new ones. Taken after the turn, both poses would be equal
        // and there would be nothing to draw between. Its cost is part of the measured time.
        if (betweenTicks) builder.TakeTickPoses();
        // The ragdolls move every frame, so every placement is computed afresh.
        t += 1.0f / 60.0f;
        // Hips turn 1.5 degrees a frame (90 / 60), each 10 degrees ahead of the one before: in the
        // first frame hips 2 stand at 21.5 degrees.
        for (std::size_t i = 0; i < course.hips.size(); ++i)
            course.hips[i]->SetLocalEulerAngles({0, t * 90.0f + static_cast<float>(i) * 10.0f, 0});
        const DrawList& list = builder.Build();
        // Makes the compiler treat the list as used, so the build cannot be dropped as dead work.
        benchmark::DoNotOptimize(&list);
    }
    // Heap allocations of one more frame, once the builder's storage has grown to fit.
    const long before = PelkBench::Allocations();
    // The hips are not turned for this extra frame, so the count covers only pose keeping and the
    // build.
    if (betweenTicks) builder.TakeTickPoses();
    builder.Build();
    state.counters["allocations"] = static_cast<double>(PelkBench::Allocations() - before);
    // These counters describe the extra frame's list. They are filled in after the allocation
    // difference is taken, so their own map entries do not add to it.
    const DrawList& list = builder.drawList();
    state.counters["draw_calls"] = list.drawCalls();
    state.counters["instances"] = static_cast<double>(list.meshInstances());
    state.counters["mesh_batches"] = static_cast<double>(list.opaque.size());
    state.counters["shadow_batches"] = static_cast<double>(list.shadowCasters.size());
    state.counters["screen_batches"] = static_cast<double>(list.screenBatches.size());
    state.counters["screen_vertices"] = static_cast<double>(list.screenVertices.size());
}
// Every repetition runs the function again with a new engine, and only the statistics over the
// five are printed.
BENCHMARK(BM_PrepareFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DrawFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    // An unset or empty DISPLAY selects the offscreen driver. The final 0 means no overwrite, so a
    // driver already named in the environment wins. With a display present the choice is left to
    // SDL. This has to be settled before InstallRender.
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EngineOptions o = EngineOptions::Headless();
    // The other headless defaults are kept; only drawing is turned back on.
    o.headless = false;
    // Half of BM_PrepareFrame's 1080 by 1920 each way: the same shape with a quarter of the
    // pixels.
    o.screenWidth = 540;
    o.screenHeight = 960;
    Engine engine(o);
    InstallUi(engine);
    // Where rendering cannot be set up, the benchmark is reported as skipped with the reason, and
    // the rest of the run goes on. The return keeps it from reaching the timed loop.
    try {
        InstallRender(engine);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    BuildScene(engine);
    BuildUi(engine);
    // Three untimed frames take the one-off work of first drawing out of the result.
    engine.RunFrames(3, 1.0f / 60.0f);
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    RenderModule* r = RenderModule::Of(engine);
    state.counters["draw_calls"] = r->drawCalls();
    // Names the driver and renderer beside the figures, since times from a software rasteriser and
    // a graphics card cannot be compared.
    state.SetLabel(r->videoDriver() + ", " + r->glRenderer());
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
