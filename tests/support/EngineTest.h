#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/loop/Engine.h"
#include "platform/loop/Objects.h"
#include "platform/loop/Time.h"

namespace Pelk::Testing {

/// A fresh headless engine per test: in-memory preferences, captured log, no modules unless a
/// test adds them. Step it with a fixed frame time: `Frames(18)` or `RunFor(0.3f)`.
class EngineTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    EngineTest() : engine(EngineOptions::Headless()) {}

    void Frames(int n, float dt = kFrame) { engine.RunFrames(n, dt); }
    void RunFor(float seconds, float dt = kFrame) { engine.RunFor(seconds, dt); }
    Scene& scene() { return engine.activeScene(); }

    Engine engine;
};

/// The folder of test data files (tests/).
inline const char* TestsDir() {
    return PELK_TESTS_DIR;
}

}  // namespace Pelk::Testing
