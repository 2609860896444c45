#include "platform/Install.h"

namespace Pelk {

void InstallDefaultModules(Engine& engine) {
    // Services first (prefs, culture), then physics, then what reads poses: UI (with audio), the
    // window and drawing.
    InstallServices(engine);
    InstallPhysics(engine);
    InstallUi(engine);
    InstallAudio(engine);
    InstallRender(engine);
}

}  // namespace Pelk
