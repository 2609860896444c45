/*
 * Checks how a canvas scale and anchored rectangles become pixel rectangles on the screen. The
 * scale formula is tested on its own as a pure function; the other tests build widgets under the
 * fixture's 1080x1920 canvas, change anchors, sizes or transforms, and read the rectangles back.
 * Layout values are in canvas units and screen rectangles in pixels, the scale factor being the
 * ratio between them. Where a test moves a transform or resizes the screen, a frame step or an
 * explicit layout has to run before the screen rectangles are read.
 */
#include <gtest/gtest.h>

#include "platform/loop/Objects.h"
#include "tests/platform/ui/UiFixture.h"

using namespace Pelk;

namespace {

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

class CanvasLayoutTest : public Testing::UiTest {};

// The blend runs on logarithms: factors 2 and 1 at match 0.5 give 2^0.5 = 1.414, not the plain
// mean 1.5. A match of 7 acts as 1, so only the height factor counts, and a screen with no width
// falls back to scale 1.
TEST(CanvasScaler, BlendsWidthAndHeightFactorsOnALogScale) {
    const Vector2 ref{1080, 1920};
    struct Case {
        Vector2 screen;
        float match;
        float want;
    } cases[] = {
        {{1080, 1920}, 0.0f, 1.0f},
        {{540, 960}, 0.0f, 0.5f},
        {{540, 960}, 1.0f, 0.5f},
        {{1080, 2340}, 0.0f, 1.0f},
        {{1080, 2340}, 1.0f, 1.21875f},
        {{1536, 2048}, 1.0f, 2048.0f / 1920.0f},
        {{1536, 2048}, 0.0f, 1536.0f / 1080.0f},
        // Twice the reference width, the reference height: halfway is the geometric mean.
        {{2160, 1920}, 0.5f, 1.41421356f},
        {{2160, 1920}, 7.0f, 1.0f},
        {{0, 1920}, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasScaler::ScaleFor(c.screen, ref, c.match), c.want, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

// Each wanted rectangle is anchor point plus scaled offset. The badge hangs from the top right
// corner by its own top right pivot: its right edge is at w - 20s, so 200 units of width put the
// left edge at w - 220s, and its bottom is at h - 20s - 100s.
TEST_F(CanvasLayoutTest, AnchoredWidgetsFollowTheScreenAtThreeAspects) {
    RectLayout& panel = Widget("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectLayout& badge = Widget("Badge", nullptr, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    RectLayout& play = Widget("Play", nullptr, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 150});
    RectLayout& inner = Widget("Inner", &badge.object(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Both anchors stretch over the badge, so the offsets are insets: 10 units off each side leave
    // 180 by 80 of its 200 by 100.
    inner.SetOffsets({10, 10}, {-10, -10});

    struct Case {
        int w, h;
        float match;
    } cases[] = {{1080, 1920, 0.5f}, {1080, 2340, 0.0f}, {1536, 2048, 1.0f}};
    for (const Case& c : cases) {
        engine.SetScreenSize(c.w, c.h);
        // Set before the step, which lays the canvas out with the new match and screen size.
        scaler->matchWidthOrHeight = c.match;
        engine.Step(1.0f / 60.0f);
        const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
        // The wanted scale comes from the same function the canvas is checked against, so this
        // test covers how the scale is applied; the formula itself is covered by the table above.
        const float s = CanvasScaler::ScaleFor({w, h}, {1080, 1920}, c.match);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), s);
        ExpectRect(panel.screenRect(), {0, 0, w, h}, "panel");
        ExpectRect(badge.screenRect(), {w - 220 * s, h - 120 * s, 200 * s, 100 * s}, "badge");
        ExpectRect(play.screenRect(), {w * 0.5f - 200 * s, 100 * s, 400 * s, 150 * s}, "play");
        ExpectRect(inner.screenRect(), {w - 210 * s, h - 110 * s, 180 * s, 80 * s}, "inner");
        // The width query gives the layout's width in the widget's own units.
        EXPECT_NEAR(panel.rect().width, w / s, 0.01f);
        EXPECT_NEAR(inner.rect().width, 180.0f, 0.01f);
    }
}

TEST_F(CanvasLayoutTest, PlacingTheTransformInPixelsMovesTheAnchoredPosition) {
    // Both axes are half the reference, so the scale is 0.5 whatever the match value.
    engine.SetScreenSize(540, 960);
    ui().Layout();
    RectLayout& hand = Box("Hand", nullptr, {0, 0}, {64, 64});
    RectLayout& ring = Box("Ring", nullptr, {0, 0}, {200, 200});
    RectLayout& knob = Box("Knob", &ring.object(), {0, 0}, {80, 80});

    // Game code puts widgets at pointer positions and offsets from their parents directly.
    hand.transform().SetPosition({500, 172, 0});
    ring.transform().SetPosition({100, 300, 0});
    // Local positions are in canvas units, while the two calls above take pixels: (30, 40) ends up
    // 15 and 20 pixels from the ring's centre.
    knob.transform().SetLocalPosition({30, 40, 0});
    engine.Step(1.0f / 60.0f);
    // The layout has to take over the placed position; if it applied the old anchored position
    // again, the hand would jump back to the centre.
    EXPECT_EQ(hand.transform().position(), Vector3(500, 172, 0));
    EXPECT_NEAR(hand.screenRect().center().x, 500, 0.01f);
    EXPECT_NEAR(hand.screenRect().center().y, 172, 0.01f);
    // The canvas is half the reference size here, so pixels are two canvas units.
    EXPECT_NEAR(hand.anchoredPosition().x, (500 - 270) * 2.0f, 0.01f);
    EXPECT_NEAR(knob.screenRect().center().x, 100 + 15, 0.01f);
    EXPECT_NEAR(knob.screenRect().center().y, 300 + 20, 0.01f);
    // Half of 200 minus half of 80 is 60: rect() stays in canvas units and is not halved with the
    // screen.
    EXPECT_NEAR(ring.rect().width * 0.5f - knob.rect().width * 0.5f, 60.0f, 1e-4f);

    // A copy made right after a move lands where the original was put.
    hand.transform().SetPosition({10, 20, 0});
    // No frame runs between the move and the copy, so the copy is made before any layout has seen
    // the new position.
    SceneObject& copy = Instantiate(hand.object(), &canvasObject->transform());
    engine.Step(1.0f / 60.0f);
    EXPECT_NEAR(copy.GetComponent<RectLayout>()->screenRect().center().x, 10, 0.01f);
    EXPECT_NEAR(copy.GetComponent<RectLayout>()->screenRect().center().y, 20, 0.01f);

    // A scale on the transform (a pop tween) grows the screen rectangle about the pivot.
    ring.transform().SetLocalScale({1.1f, 1.1f, 1.1f});
    engine.Step(1.0f / 60.0f);
    // 200 units x 0.5 canvas scale x 1.1 = 110 pixels; the pivot is the centre, so the centre
    // stays where it was.
    EXPECT_NEAR(ring.screenRect().width, 110.0f, 0.01f);
    EXPECT_NEAR(ring.screenRect().center().x, 100, 0.01f);
}

TEST_F(CanvasLayoutTest, SetSizeKeepsTheAnchorsAndPivotsPlaceTheRect) {
    RectLayout& bar = Widget("Bar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 80});
    ui().Layout();
    // The anchors span the full 1080 units and the size delta takes 100 away. With the pivot on
    // the top edge, the rectangle reaches from -80 to 0 in its own space.
    EXPECT_NEAR(bar.rect().width, 980, 0.01f);
    EXPECT_NEAR(bar.rect().y, -80, 0.01f);
    bar.SetSizeWithCurrentAnchors(RectLayout::Axis::Horizontal, 500);
    // Read before the next layout, so the new size must show at once.
    EXPECT_NEAR(bar.rect().width, 500, 0.01f);
    // With stretched anchors the delta is relative to the anchor span: 500 - 1080 = -580.
    EXPECT_NEAR(bar.sizeDelta.x, 500 - 1080, 0.01f);
    ui().Layout();
    // Centred on the top edge: x = (1080 - 500) / 2 = 290 and y = 1920 - 80 = 1840.
    ExpectRect(bar.screenRect(), {290, 1840, 500, 80}, "bar");
}

}  // namespace
