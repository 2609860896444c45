// A drawn frame written to a PNG: a headless engine draws into an offscreen GL context (no window,
// no display needed) the frame that a screenshot asks for. The scene is a camera, a light and a
// box with one of the game's materials.

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/loop/Engine.h"

using namespace Pelk;

const char* kScene = R"({
  "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -5], "rotation": [15, 0, 0],
      "components": [ {"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.55, 0.82, 1.0, 1]} ] },
    { "name": "Sun", "rotation": [50, -30, 0], "components": [ {"type": "Light", "intensity": 0.9} ] },
    { "name": "Crate", "position": [0, 0.5, 0], "rotation": [0, 30, 0],
      "components": [ {"type": "MeshRenderer", "mesh": "builtin/box", "material": "materials/crate.json"} ] }
  ]
})";

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "frame.png";
    Engine engine(EngineOptions::Headless());
    try {
        // Drawing with no window: only the frames screenshots ask for are drawn.
        InstallOffscreenRender(engine);
    } catch (const std::runtime_error& e) {
        std::printf("no offscreen drawing here: %s\n", e.what());
        return 1;
    }
    engine.assets().BuildFromText(kScene, "crate.json", engine.activeScene());

    std::filesystem::remove(path);
    RequestScreenshot(engine, path);
    // The next drawn frame is written.
    engine.Advance(1.0f / 60.0f);
    const bool written = std::filesystem::exists(path) && std::filesystem::file_size(path) > 1000;
    std::printf("%s %s\n", path.c_str(), written ? "written" : "not written");
    return written ? 0 : 1;
}
