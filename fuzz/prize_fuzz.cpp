// The prize track: any template file either loads, and then gives its current prize for any saved
// level, or is an asset error.

#include "fuzz/FuzzEngine.h"
#include "game/screens/PrizeRule.h"
#include "platform/core/Assets.h"
#include "platform/core/internal/SceneLoader.h"
#include "platform/services/PrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Pelk::Engine& engine = Fuzzing::GameEngine();
    std::unique_ptr<Pelk::SceneObject> track;
    try {
        Pelk::SceneLoader loader(engine.assets(), "assets/templates/PrizeTrack.json");
        track = loader.LoadTemplate(Fuzzing::Text(data, size));
    } catch (const Pelk::AssetError&) {
        return 0;
    }
    auto* rule = track->GetComponent<PrizeRule>();
    if (!rule) return 0;
    for (int level : {0, 1, 7, 1000, 2147483647}) {
        Pelk::Prefs::SetInt("levels", level);
        if (PrizeRule::Prize* p = rule->GetCurrentRule()) (void)rule->IndexOf(*p);
    }
    return 0;
}
