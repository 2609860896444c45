/*
 * Checks how fade and fill tweens advance with the engine's frames, chain through completion
 * callbacks and end with the widget they drive. The fixture's panel carries one group and one
 * image; tests start tweens on them, step frames of 1/60 s and read the widgets back. Durations
 * therefore count in frames: 0.2 s is 12.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"
#include "tests/support/EngineTest.h"

using namespace Pelk;

namespace {

class UiTweenTest : public Testing::EngineTest {
  protected:
    SceneObject& panel = scene().CreateObject("panel");
    UiGroup& group = panel.AddComponent<UiGroup>();
    UiImage& image = panel.AddComponent<UiImage>();
};

TEST_F(UiTweenTest, FadeRunsFromTheGroupsCurrentAlpha) {
    group.SetAlpha(1.0f);
    Tween fade = Tweens::Fade(group, 1.0f, 0.2f);
    // Changed before the first advance: that is where it starts.
    group.SetAlpha(0.2f);
    Frames(6);
    // At half time the default ease is expected 0.75 of the way: 0.2 + 0.8 * 0.75 = 0.8, where a
    // linear run would give 0.6.
    EXPECT_NEAR(group.alpha, 0.2f + 0.8f * 0.75f, 1e-5f);
    Frames(6);
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_FALSE(fade.active());
}

TEST_F(UiTweenTest, ACrossFadeChainedOnCompletionTakesBothDurations) {
    SceneObject& next = scene().CreateObject("next");
    UiGroup& in = next.AddComponent<UiGroup>();
    in.SetAlpha(0.0f);
    in.interactable = false;
    std::int64_t inputFrame = -1;
    Tweens::Fade(group, 0.0f, 0.2f).OnComplete([&] {
        Tweens::Fade(in, 1.0f, 0.2f).OnComplete([&] {
            in.interactable = true;
            inputFrame = engine.frameCount();
        });
    });
    Frames(12);
    EXPECT_EQ(group.alpha, 0.0f);
    // The second fade starts inside the first one's completion on frame 12 and gains nothing in
    // that frame, so it ends on frame 24.
    EXPECT_EQ(in.alpha, 0.0f);
    Frames(12);
    EXPECT_EQ(in.alpha, 1.0f);
    EXPECT_TRUE(in.interactable);
    EXPECT_EQ(inputFrame, 24);
}

TEST_F(UiTweenTest, FillRunsFromTheImagesCurrentAmountWithUpdates) {
    image.SetFillAmount(0.0f);
    int updates = 0;
    float seen = -1.0f;
    Tween fill = Tweens::Fill(image, 0.25f, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
        ++updates;
        seen = image.fillAmount;
    });
    Frames(15);
    EXPECT_NEAR(seen, 0.125f, 1e-5f);
    Frames(15);
    EXPECT_EQ(image.fillAmount, 0.25f);
    // The callback runs after the amount is written, so the 30th and last update already sees the
    // end value.
    EXPECT_EQ(seen, 0.25f);
    EXPECT_EQ(updates, 30);
    EXPECT_FALSE(fill.active());
}

TEST_F(UiTweenTest, WidgetTweensDieWithTheirWidget) {
    Tween fade = Tweens::Fade(group, 0.0f, 1.0f);
    Tween fill = Tweens::Fill(image, 0.0f, 1.0f);
    Frames(5);
    engine.Destroy(group);
    Frames(1);
    EXPECT_FALSE(fade.active());
    // Destroying the group alone leaves the panel and its image, so the fill goes on, 6 frames
    // into its 60.
    EXPECT_TRUE(fill.active());
    engine.Destroy(panel);
    Frames(60);
    EXPECT_FALSE(fill.active());
}

}  // namespace
