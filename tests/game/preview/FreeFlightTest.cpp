// A ghost that flies clear of every copy skips collision detection and the solver for that step;
// its path must be the path of a world stepped in full, bit for bit. Both previews are run both
// ways on the same input: the cannon scene's preview through a run of aiming and firing, and the
// aim guide through every level's recorded input.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoadManager.h"
#include "game/preview/AimGuide.h"
#include "game/preview/Projection.h"
#include "game/preview/ProjectionLine.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/Recording.h"
#include "platform/loop/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"

namespace {

using namespace Pelk;

/// Every point of every path, as bits, and the steps that went free.
struct Paths {
    std::vector<std::uint32_t> bits;
    std::int64_t freeSteps = 0;
    int paths = 0;

    void Add(Vector3 v) {
        bits.push_back(std::bit_cast<std::uint32_t>(v.x));
        bits.push_back(std::bit_cast<std::uint32_t>(v.y));
        bits.push_back(std::bit_cast<std::uint32_t>(v.z));
    }
};

void Expect(const Paths& free, const Paths& full) {
    EXPECT_EQ(full.freeSteps, 0);
    ASSERT_EQ(free.paths, full.paths);
    ASSERT_EQ(free.bits.size(), full.bits.size());
    for (std::size_t i = 0; i < free.bits.size(); ++i)
        ASSERT_EQ(free.bits[i], full.bits[i]) << "coordinate " << i % 3 << " of point " << i / 3;
}

void Key(Engine& engine, int code, bool down) {
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = code;
    engine.input().Push(e);
}

// The cannon scene for eight seconds: the barrel lowered and raised, the cannon turned both ways
// and a ball fired now and then (a real ball may break the crate, whose copy then goes).
Paths CannonPreviews(bool freeFlight) {
    Engine engine(EngineOptions::Headless());
    InstallDefaultModules(engine);
    RegisterGameComponents();
    const_cast<ProjectSettings&>(engine.settings()).switches["previewFreeFlight"] = freeFlight;
    engine.LoadSceneNow("Cannon");
    Projection& projection = *engine.activeScene().Find("Preview")->GetComponent<Projection>();
    const int keys[] = {Keys::S, Keys::A, Keys::W, Keys::D, Keys::W, Keys::A};
    Paths out;
    for (int frame = 0; frame < 480; ++frame) {
        if (frame % 80 == 0) {
            if (frame > 0) Key(engine, keys[frame / 80 - 1], false);
            Key(engine, keys[frame / 80], true);
        }
        Key(engine, Keys::Space, frame % 50 == 10);
        engine.RunFrames(1, 1.0f / 60.0f);
        const LineRenderer& line = *projection.line();
        for (int i = 0; i < line.positionCount(); ++i) out.Add(line.GetPosition(i));
        ++out.paths;
    }
    out.freeSteps = projection.physicsScene()->freeSteps();
    return out;
}

TEST(FreeFlightTest, TheCannonPreviewFliesTheSamePathEitherWay) {
    Paths free = CannonPreviews(true);
    Paths full = CannonPreviews(false);
    EXPECT_GT(free.freeSteps, 480 * 20) << "most of a flight is clear of the copies";
    Expect(free, full);
}

// A level played from its recorded input while its row is held and aimed; the guide's path is
// taken whenever it simulates anew.
Paths AimGuidePaths(int level, bool freeFlight) {
    Engine engine(EngineOptions::Headless());
    InstallDefaultModules(engine);
    RegisterGameComponents();
    const_cast<ProjectSettings&>(engine.settings()).switches["previewFreeFlight"] = freeFlight;
    for (int i = 1; i < level; ++i) SaveLoadManager::IncreaseLevel();
    engine.LoadSceneNow("Game");
    std::ifstream in(engine.assets().Resolve("inputs/level" + std::to_string(level) + ".rec"));
    std::stringstream text;
    text << in.rdbuf();
    engine.input().AddSource(MakeInputSource(Recording::Parse(text.str())));
    AimGuide& guide = *engine.activeScene().Find("Aim Guide")->GetComponent<AimGuide>();
    Paths out;
    int seen = 0;
    for (int frame = 0; frame < 60 * 30 && !CurrentGameStatus().finished; ++frame) {
        engine.RunFrames(1, 1.0f / 60.0f);
        // Once the hold has ended the guide is gone.
        if (seen > 0 && !engine.input().pointerHeld()) break;
        if (guide.simulations() == seen) continue;
        seen = guide.simulations();
        for (Vector3 v : guide.path()) out.Add(v);
        ++out.paths;
    }
    std::vector<ProjectionLine*> lines;
    for (auto& root : engine.activeScene().roots()) root->GetComponentsInChildren(lines, true);
    for (ProjectionLine* l : lines)
        if (l->physicsScene()) out.freeSteps += l->physicsScene()->freeSteps();
    return out;
}

TEST(FreeFlightTest, TheAimGuideFliesTheSamePathsEitherWayOnEveryLevel) {
    for (int level = 1; level <= 30; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Paths free = AimGuidePaths(level, true);
        Paths full = AimGuidePaths(level, false);
        EXPECT_GT(free.paths, 0);
        Expect(free, full);
    }
}

}  // namespace
