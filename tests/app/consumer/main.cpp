// Steps a headless engine with every module and reads its clock through a toolkit helper; prints
// "consumer ok".

#include <cstdio>

#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "toolkit/extentions/numbers/NumberExtentions.h"

int main() {
    Pelk::Engine engine(Pelk::EngineOptions::Headless());
    Pelk::InstallDefaultModules(engine);
    engine.RunFrames(30, 1.0f / 60.0f);
    bool ok = engine.frameCount() == 30 && Pelk::Extentions::Numbers::NumberExtentions::Between(
                                               static_cast<float>(engine.time()), 0.4f, 0.6f, true);
    std::printf("consumer %s\n", ok ? "ok" : "wrong");
    return ok ? 0 : 1;
}
