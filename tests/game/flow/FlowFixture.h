#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Objects.h"
#include "platform/loop/Time.h"
#include "platform/services/DeviceServices.h"
#include "tests/support/EngineTest.h"

namespace FlowTesting {

/// A fresh headless engine with every module, reading the small scenes and templates under
/// tests/game/flow/assets/; its run state starts Idle, as every engine's does.
class FlowTest : public ::testing::Test {
  protected:
    // A binary fraction, so waits and tweens end on exact frames.
    static constexpr float kFrame = 1.0f / 64.0f;

    static Pelk::EngineOptions Options() {
        Pelk::EngineOptions o = Pelk::EngineOptions::Headless();
        o.assetsDir = std::string(Pelk::Testing::TestsDir()) + "/game/flow/assets";
        return o;
    }

    FlowTest() : engine(Options()) {
        Pelk::InstallDefaultModules(engine);
        RegisterGameComponents();
    }

    /// Builds objects from scene JSON into the active scene (life events run as they arrive).
    void Build(const std::string& json) {
        engine.assets().BuildFromText(json, "test.json", engine.activeScene());
    }
    void Frames(int n, float dt = kFrame) { engine.RunFrames(n, dt); }
    void RunFor(float seconds, float dt = kFrame) { engine.RunFor(seconds, dt); }
    /// Loads a scene of the test assets and runs the frame in which its components start.
    void Load(const std::string& scene) {
        engine.LoadSceneNow(scene);
        Frames(1);
    }
    Pelk::DeviceServices& services() { return Pelk::DeviceServices::Current(); }
    const std::vector<Pelk::AnalyticsReport>& reports() { return services().analytics().reports(); }
    Pelk::Log& log() { return engine.log(); }

    Pelk::Engine engine;
};

}  // namespace FlowTesting
