#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/ui/FontMetrics.h"
#include "platform/ui/LabelShield.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiText.h"
#include "tests/platform/ui/UiFixture.h"

using namespace Pelk;

namespace {

// The one item `list` draws, its alpha within [from, to]; with `from` below 0, nothing drawn (and
// null). `at` names the case in a failure.
const UiDrawItem* ExpectDrawnAlpha(const UiDrawList& list, float from, float to, float at) {
    if (from < 0.0f) {
        EXPECT_TRUE(list.items.empty()) << at;
        return nullptr;
    }
    EXPECT_EQ(list.items.size(), 1u) << at;
    if (list.items.size() != 1u) return nullptr;
    EXPECT_GE(list.items[0].color.a, from) << at;
    EXPECT_LE(list.items[0].color.a, to) << at;
    return &list.items[0];
}

TEST(FontMetrics, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        std::string bytes;
        std::vector<char32_t> want;
    } cases[] = {
        {"A", {U'A'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},
        // A broken sequence gives one replacement and reading resumes at the byte that broke it.
        {"\xE2\x82"
         "A",
         {0xFFFD, U'A'}},
        {"\xC0\xAF", {0xFFFD}},
        {"\xED\xA0\x80", {0xFFFD}},
        {"\xFF"
         "b",
         {0xFFFD, U'b'}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        for (std::size_t i = 0; i < c.bytes.size();) got.push_back(FontMetrics::NextCodepoint(c.bytes, i));
        EXPECT_EQ(got, c.want) << c.bytes;
    }
}

TEST(FontMetrics, MeasuresWithTheGamesFont) {
    const FontMetrics& font = FontMetrics::Default();
    EXPECT_TRUE(font.loaded()) << "the DejaVu fonts (fonts-dejavu-core) are missing";
    EXPECT_NEAR(font.Ascent(100) - font.Descent(100), 100.0f, 1e-3f);
    EXPECT_GT(font.MeasureLine("WWW", 40), font.MeasureLine("iii", 40));
    EXPECT_NEAR(font.MeasureLine("ab", 80), 2 * font.MeasureLine("ab", 40), 1e-3f);
    EXPECT_FLOAT_EQ(font.MeasureWidth("ab\nabcd\nc", 40), font.MeasureLine("abcd", 40));
}

struct Laid {
    std::vector<UiGlyph> glyphs;
    TextLayout::Result result;
};

Laid Lay(std::string_view text, Rect box, TextAnchor anchor, bool wrap = true) {
    Laid l;
    l.result = TextLayout::Layout(FontMetrics::Default(), text, box, {40, anchor, wrap, 1.0f}, l.glyphs);
    return l;
}

TEST(TextLayout, WrapsBetweenWordsInsideTheBox) {
    const FontMetrics& font = FontMetrics::Default();
    const Rect box{0, 0, font.MeasureLine("hello world", 40) - 1, 400};
    Laid l = Lay("hello world again", box, TextAnchor::UpperLeft);
    EXPECT_EQ(l.result.lines, 3);
    EXPECT_EQ(l.glyphs.size(), 15u);  // the spaces give no glyph
    for (const UiGlyph& g : l.glyphs)
        EXPECT_LE(g.origin.x + font.Advance(g.codepoint, 40), box.xMax() + 1e-3f);
    // Lines go down by the line height; each starts at the left edge.
    EXPECT_FLOAT_EQ(l.glyphs[0].origin.x, 0.0f);
    EXPECT_FLOAT_EQ(l.glyphs[5].origin.x, 0.0f);
    EXPECT_NEAR(l.glyphs[0].origin.y - l.glyphs[5].origin.y, font.LineHeight(40), 1e-3f);
    EXPECT_NEAR(l.glyphs[0].origin.y, 400 - font.Ascent(40), 1e-3f);

    // A word longer than the box breaks inside it rather than overflowing; without wrapping it
    // stays on its line.
    EXPECT_GT(Lay("abcdefghijklmnop", {0, 0, 100, 400}, TextAnchor::UpperLeft).result.lines, 1);
    EXPECT_EQ(Lay("abcdefghijklmnop", {0, 0, 100, 400}, TextAnchor::UpperLeft, false).result.lines, 1);
    EXPECT_EQ(Lay("a\n\nb", box, TextAnchor::UpperLeft).result.lines, 3);
}

TEST(TextLayout, AlignmentPlacesTheBlockInTheBox) {
    const Rect box{100, 200, 600, 300};
    const float ascent = FontMetrics::Default().Ascent(40), descent = FontMetrics::Default().Descent(40);
    struct Case {
        TextAnchor anchor;
        float left, right, top, bottom;  // which edges the bounds must touch (NAN: none)
    } cases[] = {
        {TextAnchor::UpperLeft, 100, NAN, 500, NAN},
        {TextAnchor::LowerRight, NAN, 700, NAN, 200},
        {TextAnchor::MiddleCenter, NAN, NAN, NAN, NAN},
    };
    for (const Case& c : cases) {
        Laid l = Lay("LEVEL 42", box, c.anchor);
        Rect b = l.result.bounds;
        EXPECT_NEAR(b.height, ascent - descent, 1e-3f);
        if (!std::isnan(c.left)) {
            EXPECT_NEAR(b.xMin(), c.left, 1e-3f);
        }
        if (!std::isnan(c.right)) {
            EXPECT_NEAR(b.xMax(), c.right, 1e-3f);
        }
        if (!std::isnan(c.top)) {
            EXPECT_NEAR(b.yMax(), c.top, 1e-3f);
        }
        if (!std::isnan(c.bottom)) {
            EXPECT_NEAR(b.yMin(), c.bottom, 1e-3f);
        }
        if (c.anchor == TextAnchor::MiddleCenter) {
            EXPECT_NEAR(b.center().x, box.center().x, 1e-3f);
            EXPECT_NEAR(b.center().y, box.center().y, 1e-3f);
        }
    }
}

class UiTextTest : public Testing::UiTest {};

TEST_F(UiTextTest, TextsAreLaidOutInPixelsThroughTheirTransform) {
    engine.SetScreenSize(540, 960);  // half the reference: one canvas unit is half a pixel
    RectLayout& rt = Box("Score", nullptr, {0, 0}, {600, 200});
    UiText& text = rt.object().AddComponent<UiText>();
    text.text = "%25";
    text.fontSize = 80;
    text.color = Color(1, 1, 0, 1);
    rt.transform().SetLocalScale({1.2f, 1.2f, 1.2f});
    const UiDrawList& list = ui().BuildDrawList();
    ASSERT_EQ(list.items.size(), 1u);
    const UiDrawItem& item = list.items[0];
    EXPECT_EQ(item.kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(item.text, "%25");
    EXPECT_NEAR(item.pixelSize, 80 * 0.5f * 1.2f, 1e-4f);
    EXPECT_EQ(item.glyphCount, 3u);
    EXPECT_EQ(list.glyphs[item.firstGlyph].codepoint, U'%');
    // Centred on the screen's centre, in pixels.
    float width = FontMetrics::Default().MeasureLine("%25", 80) * 0.6f;
    EXPECT_NEAR(list.glyphs[item.firstGlyph].origin.x, 270 - width / 2, 0.01f);
    EXPECT_NEAR(item.screenRect.width, 600 * 0.6f, 0.01f);
}

TEST_F(UiTextTest, LabelsFaceTheCameraAboveTheirBody) {
    CameraView view;
    view.position = {0, 0, -10};
    view.fieldOfView = 60;
    view.screenWidth = 540;
    view.screenHeight = 960;

    SceneObject& body = scene().CreateObject("Body");
    SceneObject& labelObject = scene().CreateObject("Label");
    labelObject.transform().SetParent(&body.transform(), false);
    TextLabel& label = labelObject.AddComponent<TextLabel>();
    label.text = "24";
    label.fontSize = 1.0f;
    label.worldOffset = {0, 1, 0};
    // A tumbling body: the label's point stays above it and its text upright.
    body.transform().SetEulerAngles({0, 0, 180});

    auto only = [&]() -> const UiDrawItem& {
        const UiDrawList& list = ui().BuildDrawList(&view);
        EXPECT_EQ(list.items.size(), 1u);
        return list.items.at(0);
    };
    const UiDrawItem& item = only();
    EXPECT_EQ(item.kind, UiDrawItem::Kind::Label);
    EXPECT_NEAR(item.depth, 10.0f, 1e-4f);
    // One metre at ten metres with a 60-degree view: h / (2 tan 30° · 10) pixels.
    const float perMetre = 960.0f / (2 * std::tan(30 * Mathf::Deg2Rad) * 10);
    EXPECT_NEAR(item.pixelSize, perMetre, 1e-2f);
    EXPECT_NEAR(item.screenRect.center().x, 270, 0.01f);
    EXPECT_NEAR(item.screenRect.center().y, 480 + perMetre, 0.05f);
    const UiDrawList& list = ui().drawList();
    EXPECT_LT(list.glyphs[item.firstGlyph].origin.x, list.glyphs[item.firstGlyph + 1].origin.x);

    // Twice as far, half as big; with a constant screen size the distance does not matter.
    body.transform().SetPosition({0, 0, 10});
    EXPECT_NEAR(only().pixelSize, perMetre / 2, 1e-2f);
    label.constantScreenSize = true;
    label.fontSize = 64;
    EXPECT_NEAR(only().pixelSize, 64 * 960.0f / 1920.0f, 1e-3f);

    // Behind the camera, or without one, nothing is drawn.
    body.transform().SetPosition({0, 0, -20});
    EXPECT_TRUE(ui().BuildDrawList(&view).items.empty());
    body.transform().SetPosition({0, 0, 0});
    EXPECT_TRUE(ui().BuildDrawList(nullptr).items.empty());
    labelObject.SetActive(false);
    EXPECT_TRUE(ui().BuildDrawList(&view).items.empty());
    // Nor in a scene that is not drawn (a preview's private world holding copies of the course).
    labelObject.SetActive(true);
    EXPECT_EQ(ui().BuildDrawList(&view).items.size(), 1u);
    engine.MoveObjectToScene(body, engine.CreateScene("Simulation"));
    EXPECT_TRUE(ui().BuildDrawList(&view).items.empty());
}

TEST_F(UiTextTest, LabelsThatWouldCoverEachOtherAreSpreadApartNearestFirst) {
    CameraView view;
    view.position = {0, 0, -10};
    view.fieldOfView = 60;
    view.screenWidth = 540;
    view.screenHeight = 960;
    // A gate's sign, a second gate's and the finish's, one behind the other on the screen.
    const struct {
        const char* text;
        float z;
    } signs[] = {{"+2", 0.0f}, {"x3", 2.0f}, {"FINISH", 4.0f}, {"9", 4.1f}};
    for (const auto& s : signs) {
        TextLabel& l = scene().CreateObject(s.text).AddComponent<TextLabel>();
        l.text = s.text;
        l.constantScreenSize = true;
        l.fontSize = 90;
        l.transform().SetPosition({0.1f * s.z, 0, s.z});
    }
    const UiDrawList& list = ui().BuildDrawList(&view);
    ASSERT_EQ(list.items.size(), 4u);
    auto area = [](const Rect& r) { return r.width * r.height; };
    for (std::size_t a = 0; a < list.items.size(); ++a)
        for (std::size_t b = a + 1; b < list.items.size(); ++b) {
            const Rect &ra = list.items[a].screenRect, &rb = list.items[b].screenRect;
            float w = std::min(ra.xMax(), rb.xMax()) - std::max(ra.x, rb.x);
            float h = std::min(ra.yMax(), rb.yMax()) - std::max(ra.y, rb.y);
            float shared = w > 0 && h > 0 ? w * h : 0.0f;
            EXPECT_LE(shared, 0.1f * std::min(area(ra), area(rb)) + 1e-3f)
                << list.items[a].text << " " << list.items[b].text;
        }
    // The nearest stays where its point is; the glyphs went along with the moved boxes.
    const UiDrawItem& nearest = list.items.back();
    EXPECT_EQ(nearest.text, "+2");
    EXPECT_NEAR(nearest.screenRect.center().y, 480.0f, 0.5f);
    for (const UiDrawItem& item : list.items) {
        float baseline = list.glyphs[item.firstGlyph].origin.y;
        EXPECT_GT(baseline, item.screenRect.y) << item.text;
        EXPECT_LT(baseline, item.screenRect.yMax()) << item.text;
        EXPECT_GT(item.shadow.a, 0.0f) << "labels carry a shadow";
    }
}

TEST_F(UiTextTest, LabelsFadeOutBeforeTheyReachAHudBarOrFillTheScreen) {
    CameraView view;
    view.position = {0, 0, -10};
    view.fieldOfView = 60;
    view.screenWidth = 1080;
    view.screenHeight = 1920;
    const float tanHalf = std::tan(30 * Mathf::Deg2Rad);
    // The HUD's top bar: the top 200 pixels of the screen, across its whole width.
    RectLayout& band = Widget("Top Band", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
    band.object().AddComponent<LabelShield>();
    TextLabel& label = scene().CreateObject("Sign").AddComponent<TextLabel>();
    label.text = "x2";
    label.constantScreenSize = true;
    label.fontSize = 90;

    // A label centred at a height of the screen: fully drawn well below the bar, fading as its top
    // comes within three quarters of its height of it, gone before it touches the bar.
    const struct {
        float centreY;
        bool shield;
        float alphaFrom, alphaTo;  // the drawn alpha, or -1 for left out
    } heights[] = {
        {1200, true, 1.0f, 1.0f}, {1625, true, 0.05f, 0.95f}, {1700, true, -1, -1},
        {1900, true, -1, -1},     {1700, false, 1.0f, 1.0f},
    };
    for (const auto& c : heights) {
        band.object().SetActive(c.shield);
        label.transform().SetPosition({0, (c.centreY - 960.0f) / 960.0f * 10.0f * tanHalf, 0});
        const UiDrawList& list = ui().BuildDrawList(&view);
        if (c.alphaFrom < 0) {
            EXPECT_TRUE(list.items.empty() || list.items[0].kind != UiDrawItem::Kind::Label) << c.centreY;
            continue;
        }
        ASSERT_FALSE(list.items.empty()) << c.centreY;
        const UiDrawItem& item = list.items[0];
        ASSERT_EQ(item.kind, UiDrawItem::Kind::Label);
        EXPECT_GE(item.color.a, c.alphaFrom) << c.centreY;
        EXPECT_LE(item.color.a, c.alphaTo) << c.centreY;
        EXPECT_NEAR(item.shadow.a, label.shadow.a * item.color.a, 1e-4f) << "the shadow fades along";
        if (c.shield) {
            EXPECT_LE(item.screenRect.yMax(), band.screenRect().y) << c.centreY;
        }
    }

    // A sign the camera flies past: a metre-high label grows as the camera nears it, fades once its
    // letters take more than about a seventh of the screen's height, and is gone at a fifth.
    band.object().SetActive(false);
    label.constantScreenSize = false;
    label.fontSize = 1.0f;
    const struct {
        float distance;
        float alphaFrom, alphaTo;
    } distances[] = {{10, 1.0f, 1.0f}, {5, 0.05f, 0.95f}, {3, -1, -1}, {0.5f, -1, -1}};
    for (const auto& c : distances) {
        label.transform().SetPosition({0, 0, c.distance - 10.0f});
        ExpectDrawnAlpha(ui().BuildDrawList(&view), c.alphaFrom, c.alphaTo, c.distance);
    }
}

}  // namespace

TEST_F(UiTextTest, CountersGiveWayToSignsAndToNearerCountersAndFadeBackOnceClear) {
    CameraView view;
    view.position = {0, 0, -10};
    view.fieldOfView = 60;
    view.screenWidth = 540;
    view.screenHeight = 960;
    auto make = [&](const char* name, float y, float z, bool yield, bool spread = true) -> TextLabel& {
        TextLabel& l = scene().CreateObject(name).AddComponent<TextLabel>();
        l.text = name;
        l.constantScreenSize = true;
        l.fontSize = 90;
        l.yield = yield;
        l.spread = spread;
        l.transform().SetPosition({0, y, z});
        return l;
    };
    // A copy: the next build replaces the list.
    auto drawn = [&](const char* name) -> std::optional<UiDrawItem> {
        for (const UiDrawItem& item : ui().BuildDrawList(&view).items)
            if (item.text == name) return item;
        return std::nullopt;
    };
    // A gate's sign, a counter in front of it, a second counter behind the first, and a pop-up
    // rising through them.
    TextLabel& sign = make("x2", 0.0f, 2.0f, false);
    make("12", 0.0f, 0.5f, true);
    make("15", 0.0f, 3.0f, true);
    make("+3", 0.0f, 0.2f, false, false);
    Frames(1);
    const std::optional<UiDrawItem> s = drawn("x2");
    std::optional<UiDrawItem> near = drawn("12");
    ASSERT_TRUE(s);
    ASSERT_TRUE(near);
    EXPECT_NEAR(s->screenRect.center().y, 480.0f, 0.5f) << "the sign keeps its place";
    EXPECT_GE(near->screenRect.y, s->screenRect.yMax()) << "the nearer counter stepped up past the sign";
    EXPECT_FALSE(drawn("15")) << "the farther counter gives way to the nearer one";
    EXPECT_TRUE(drawn("+3"));

    // Signs stacked above: no room within two steps, so the counter is left out...
    make("+4", 0.42f, 4.0f, false);
    make("+5", 0.84f, 6.0f, false);
    Frames(1);
    EXPECT_FALSE(drawn("12"));
    // ...and fades back in once the signs are out of its way.
    sign.object().SetActive(false);
    for (const char* other : {"+4", "+5"}) scene().Find(other)->SetActive(false);
    Frames(1);
    near = drawn("12");
    ASSERT_TRUE(near);
    EXPECT_GT(near->color.a, 0.0f);
    EXPECT_LT(near->color.a, 0.5f);
    Frames(15);
    near = drawn("12");
    ASSERT_TRUE(near);
    EXPECT_FLOAT_EQ(near->color.a, 1.0f);
    EXPECT_NEAR(near->screenRect.center().y, 480.0f, 0.5f) << "back at its own point";
}

TEST_F(UiTextTest, ALabelCutByTheSideOfTheScreenFadesAndIsLeftOutBeforeItMisreads) {
    CameraView view;
    view.position = {0, 0, -10};
    view.fieldOfView = 60;
    view.screenWidth = 540;
    view.screenHeight = 960;
    TextLabel& label = scene().CreateObject("Sign").AddComponent<TextLabel>();
    label.text = "x2";
    label.constantScreenSize = true;
    label.fontSize = 90;
    // World x that puts the label's centre at screen x `px` (10 units in front of the camera).
    const float tanHalf = std::tan(30 * Mathf::Deg2Rad);
    auto at = [&](float px) {
        label.transform().SetPosition({(px - 270.0f) / 270.0f * 10.0f * tanHalf * 540.0f / 960.0f, 0, 0});
    };
    at(270.0f);
    const UiDrawList& whole = ui().BuildDrawList(&view);
    ASSERT_EQ(whole.items.size(), 1u);
    EXPECT_FLOAT_EQ(whole.items[0].color.a, 1.0f);
    const float width = whole.items[0].screenRect.width;
    const struct {
        float outside;             // share of the width past the right side
        float alphaFrom, alphaTo;  // -1: left out
    } cases[] = {{0.0f, 1.0f, 1.0f},
                 {0.1f, 0.5f, 0.9f},
                 {0.25f, 0.05f, 0.4f},
                 {0.4f, -1.0f, -1.0f},
                 {0.6f, -1.0f, -1.0f}};
    for (const auto& c : cases) {
        at(540.0f - (0.5f - c.outside) * width - 0.01f);
        if (const UiDrawItem* item =
                ExpectDrawnAlpha(ui().BuildDrawList(&view), c.alphaFrom, c.alphaTo, c.outside)) {
            EXPECT_NEAR(item->shadow.a, label.shadow.a * item->color.a, 1e-4f) << c.outside;
        }
    }
}
