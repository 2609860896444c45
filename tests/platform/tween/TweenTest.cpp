#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/FrameTask.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "tests/support/EngineTest.h"

using namespace Pelk;

namespace {

class TaskHost : public Component {
    PELK_COMPONENT(TaskHost)
  public:
    std::int64_t begunFrame = -1;
    std::int64_t resumedFrame = -1;

    // Each begins inside a frame's task step, as game code does.
    FrameTask WaitTween(float duration) {
        co_await NextFrame{};
        co_await Tweens::Float(0.0f, 1.0f, duration, [](float) {}).WaitForCompletion();
        resumedFrame = Engine::Current().frameCount();
    }
    FrameTask WaitGameSeconds(float seconds) {
        co_await NextFrame{};
        co_await WaitSeconds{seconds};
        resumedFrame = Engine::Current().frameCount();
    }
    FrameTask WaitHandle(Tween t) {
        co_await t.WaitForCompletion();
        resumedFrame = Engine::Current().frameCount();
    }
    // Two waited moves back to back, as a swing of an arm would be.
    FrameTask Swing() {
        co_await NextFrame{};
        begunFrame = Engine::Current().frameCount();
        co_await Tweens::MoveLocal(transform(), {1, 0, 0}, 0.1f).SetEase(Ease::Linear).WaitForCompletion();
        co_await Tweens::MoveLocal(transform(), {0.21f, 0, 0}, 0.1f).SetEase(Ease::Flash).WaitForCompletion();
        resumedFrame = Engine::Current().frameCount();
    }
};

class TweenTest : public Testing::EngineTest {
  protected:
    SceneObject& obj = scene().CreateObject("target");
    Transform& t = obj.transform();

    // A float tween whose last written value is kept here.
    float value = -1.0f;
    Tween FloatTween(float duration) {
        return Tweens::Float(0.0f, 10.0f, duration, [this](float v) { value = v; }).SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, ScaleAndMovesReachTheirValuesOnTime) {
    t.SetLocalScale({1, 1, 1});
    Tween scale = Tweens::Scale(t, {3, 3, 3}, 1.0f).SetEase(Ease::Linear);
    // No ease set: out-quad.
    Tween move = Tweens::MoveLocal(t, {10, 0, 0}, 1.0f);
    Frames(30);
    EXPECT_NEAR(t.localScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(t.localPosition().x, 7.5f, 1e-4f);
    EXPECT_TRUE(scale.active());
    Frames(30);
    EXPECT_EQ(t.localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(t.localPosition(), Vector3(10, 0, 0));
    EXPECT_FALSE(scale.active());
    EXPECT_FALSE(move.active());
    EXPECT_EQ(engine.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheTweenStartsUnlessGiven) {
    SceneObject& parent = scene().CreateObject("parent");
    parent.transform().SetPosition({5, 0, 0});
    t.SetParent(&parent.transform(), false);
    Tween move = Tweens::Move(t, {5, 10, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    // Moved during the delay: the tween starts from here.
    Frames(15);
    t.SetPosition({5, 4, 0});
    Frames(45);
    EXPECT_NEAR(t.position().y, 7.0f, 1e-4f);
    Frames(30);
    EXPECT_FALSE(move.active());
    EXPECT_EQ(t.position(), Vector3(5, 10, 0));
    EXPECT_EQ(t.localPosition(), Vector3(0, 10, 0));

    // A given start value is used as it stands.
    t.SetLocalScale({2, 2, 2});
    Tweens::Scale(t, Vector3::zero(), {4, 4, 4}, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(t.localScale().y, 2.0f, 1e-4f);
}

TEST_F(TweenTest, FloatTweensWriteThroughTheirSetterAndGetter) {
    Tween plain = FloatTween(1.0f);
    float read = 4.0f;
    int reads = 0;
    Tweens::To(
        [&] {
            ++reads;
            return read;
        },
        [&](float v) { read = v; }, 8.0f, 0.5f)
        .SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(value, 2.5f, 1e-4f);
    EXPECT_NEAR(read, 6.0f, 1e-4f);
    Frames(45);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(read, 8.0f);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(plain.active());
}

TEST_F(TweenTest, DelayHoldsTheTweenBack) {
    int updates = 0;
    Tween tw = FloatTween(0.5f).SetDelay(0.5f).OnUpdate([&] { ++updates; });
    Frames(15);
    EXPECT_EQ(value, -1.0f);
    EXPECT_EQ(updates, 0);
    Frames(30);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    Frames(15);
    EXPECT_EQ(value, 10.0f);
    EXPECT_FALSE(tw.active());
    // From the frame the delay ends, at the start value, to the last.
    EXPECT_EQ(updates, 31);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    struct Case {
        int loops;
        LoopType type;
        Ease ease;
        int frames;
        float want;
        bool active;
    };
    const Case cases[] = {
        {2, LoopType::Restart, Ease::Linear, 90, 5.0f, true},
        {2, LoopType::Restart, Ease::Linear, 120, 10.0f, false},
        {2, LoopType::Yoyo, Ease::Linear, 75, 7.5f, true},
        {2, LoopType::Yoyo, Ease::Linear, 120, 0.0f, false},
        // The way back retraces the curve: at a quarter of it the value is where in-quad is at 3/4.
        {2, LoopType::Yoyo, Ease::InQuad, 75, 5.625f, true},
        {3, LoopType::Yoyo, Ease::Linear, 180, 10.0f, false},
        {-1, LoopType::Yoyo, Ease::Linear, 615, 2.5f, true},
        {-1, LoopType::Restart, Ease::Linear, 615, 2.5f, true},
        {0, LoopType::Yoyo, Ease::Linear, 60, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.loops << " loops, yoyo " << (c.type == LoopType::Yoyo) << ", frames " << c.frames);
        int completions = 0;
        Tween tw =
            FloatTween(1.0f).SetEase(c.ease).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        Frames(c.frames);
        EXPECT_NEAR(value, c.want, 1e-3f);
        EXPECT_EQ(tw.active(), c.active);
        Frames(60);
        EXPECT_EQ(completions, c.active && c.loops > 0 ? 1 : (c.active ? 0 : 1));
        engine.tweens().KillAll();
    }
}

TEST_F(TweenTest, BadDurationsCompleteOnTheFirstAdvance) {
    for (float d : {0.0f, -1.0f, std::nanf(""), -INFINITY}) {
        SCOPED_TRACE(d);
        value = -1.0f;
        int completions = 0;
        Tween tw = FloatTween(d).OnComplete([&] { ++completions; });
        Frames(1);
        EXPECT_EQ(value, 10.0f);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(tw.active());
    }
    // Endless loops without a duration take one cycle per frame instead of spinning.
    Tween endless = FloatTween(0.0f).SetLoops(-1, LoopType::Yoyo);
    Frames(1);
    EXPECT_EQ(value, 10.0f);
    Frames(1);
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(endless.active());
}

TEST_F(TweenTest, TimeScaleZeroStopsTweens) {
    Tween tw = FloatTween(1.0f);
    Frames(30);
    engine.SetTimeScale(0.0f);
    Frames(120);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    engine.SetTimeScale(1.0f);
    Frames(30);
    EXPECT_EQ(value, 10.0f);
    EXPECT_FALSE(tw.active());
}

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
    SceneObject& child = scene().CreateObject("child");
    child.transform().SetParent(&t);
    bool completed = false;
    Tween own = Tweens::MoveLocal(t, {10, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
    Tween below = Tweens::Scale(child.transform(), {2, 2, 2}, 1.0f).OnComplete([&] { completed = true; });
    Frames(10);
    engine.Destroy(obj);
    Frames(1);
    EXPECT_FALSE(own.active());
    EXPECT_FALSE(below.active());
    EXPECT_EQ(engine.tweens().activeCount(), 0u);
    // Under the address sanitizer this shows that nothing touches the freed transforms.
    Frames(60);
    EXPECT_FALSE(completed);
}

// Enough tweens that they are stepped in chunks after a quick pass over each chunk's targets.
TEST_F(TweenTest, AmongTensOfThousandsTheTweensOfDestroyedTargetsTouchNothing) {
    constexpr int kCount = 20000;
    std::vector<SceneObject*> objects;
    std::vector<Tween> tweens;
    for (int i = 0; i < kCount; ++i) {
        SceneObject& o = scene().CreateObject("many");
        objects.push_back(&o);
        tweens.push_back(Tweens::MoveLocal(o.transform(), {1, 0, 0}, 1.0f));
    }
    Frames(2);
    // A hundred of them, spread over every chunk.
    for (int i = 0; i < kCount; i += kCount / 100) engine.Destroy(*objects[static_cast<std::size_t>(i)]);
    Frames(1);
    // Under the address sanitizer this shows that no pass touches the freed transforms.
    Frames(3);
    EXPECT_EQ(engine.tweens().activeCount(), static_cast<std::size_t>(kCount - 100));
    EXPECT_FALSE(tweens[0].active());
    EXPECT_TRUE(tweens[1].active());
    EXPECT_GT(objects[1]->transform().localPosition().x, 0.0f);
}

TEST_F(TweenTest, ALinkedFloatTweenDiesWithItsHost) {
    SceneObject& host = scene().CreateObject("host");
    TaskHost& component = host.AddComponent<TaskHost>();
    Tween onObject = Tweens::Float(host, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    Tween onComponent = FloatTween(1.0f).LinkTo(component);
    Frames(10);
    engine.Destroy(component);
    Frames(1);
    EXPECT_TRUE(onObject.active());
    EXPECT_FALSE(onComponent.active());
    engine.Destroy(host);
    Frames(1);
    float last = value;
    Frames(10);
    EXPECT_FALSE(onObject.active());
    EXPECT_EQ(value, last);
}

TEST_F(TweenTest, ALaterTweenOnTheSameTargetDoesNotStopTheEarlierOne) {
    int completions = 0;
    Tween first =
        Tweens::MoveLocal(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Frames(30);
    Tween second = Tweens::MoveLocal(t, {0, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_TRUE(first.active());
    EXPECT_TRUE(second.active());
    // Both write each frame; the later one writes last.
    // The second read its start after the first had written this frame: 5 + 1/6.
    EXPECT_NEAR(t.localPosition().x, (5.0f + 10.0f / 60.0f) * 0.75f, 1e-4f);
    Frames(15);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillStopsATweenAndStaleHandlesDoNothing) {
    int completions = 0;
    Tween killed = FloatTween(1.0f).OnComplete([&] { ++completions; });
    Frames(30);
    killed.Kill();
    Frames(60);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    EXPECT_EQ(completions, 0);

    // The next tween takes the freed slot; the old handle must not reach it.
    Tween next = FloatTween(1.0f);
    killed.Kill();
    killed.SetLoops(-1).OnComplete([&] { completions += 10; });
    EXPECT_FALSE(killed.active());
    EXPECT_TRUE(next.active());
    Frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(next.active());
    EXPECT_FALSE(Tween().active());
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    std::vector<Tween> started;
    std::int64_t chainEnd = -1;
    // A chain of two 0.2 s tweens: the second begins with the frame after the first completes.
    FloatTween(0.2f).OnComplete([&] {
        started.push_back(Tweens::Float(0.0f, 1.0f, 0.2f, [](float) {}).OnComplete([&] {
            chainEnd = engine.frameCount();
        }));
    });
    // Many tweens started from an update callback, so the pool grows while it is walked.
    Tween spawner = Tweens::Float(0.0f, 1.0f, 0.05f, [](float) {}).OnUpdate([&] {
        for (int i = 0; i < 300; ++i) started.push_back(Tweens::Float(0.0f, 1.0f, 1.0f, [](float) {}));
    });
    Frames(24);
    EXPECT_EQ(chainEnd, 24);
    EXPECT_FALSE(spawner.active());
    EXPECT_EQ(engine.tweens().activeCount(), 900u);

    // Killing everything from inside a callback.
    Tweens::Float(0.0f, 1.0f, 1.0f, [](float) {}).OnUpdate([&] { engine.tweens().KillAll(); });
    Frames(1);
    EXPECT_EQ(engine.tweens().activeCount(), 0u);
    for (Tween& s : started) EXPECT_FALSE(s.active());
}

TEST_F(TweenTest, AFrameTaskWaitsForATweenAsLongAsForItsDuration) {
    TaskHost& a = scene().CreateObject("a").AddComponent<TaskHost>();
    TaskHost& b = scene().CreateObject("b").AddComponent<TaskHost>();
    a.StartTask(a.WaitTween(0.3f));
    b.StartTask(b.WaitGameSeconds(0.3f));
    Frames(30);
    EXPECT_EQ(a.resumedFrame, 19);
    EXPECT_EQ(a.resumedFrame, b.resumedFrame);

    // Two waited moves of 0.1 s end 0.2 s after the start.
    TaskHost& arm = scene().CreateObject("arm").AddComponent<TaskHost>();
    arm.StartTask(arm.Swing());
    Frames(20);
    EXPECT_EQ(arm.resumedFrame - arm.begunFrame, 12);
    EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 0.21f);

    // A killed tween ends the wait on the next frame.
    Tween slow = FloatTween(5.0f);
    a.StartTask(a.WaitHandle(slow));
    Frames(5);
    slow.Kill();
    Frames(1);
    EXPECT_EQ(a.resumedFrame, engine.frameCount());
}

}  // namespace
