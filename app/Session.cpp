/*
 * Runs the whole game inside one blocking call: set up, step until Step() returns false, then take
 * the code from End().
 */
#include "app/Session.h"

#include <cstdio>

#include "app/ExitCodes.h"
#include "app/Run.h"
#include "platform/core/Assets.h"

int PlayGame(const Options& options, const AssetsFolder& assets,
             const std::function<void(const std::string&)>& line) {
    try {
        Run run(options, assets, line);
        if (std::optional<int> refused = run.SetUp()) return *refused;
        while (run.Step()) {
        }
        return run.End();
    } catch (const Pelk::AssetError& e) {
        // Caught ahead of the general handler so that bad assets keep their own exit code.
        std::fprintf(stderr, "pelk-launch: %s\n", e.what());
        return kExitBadAssets;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pelk-launch: %s\n", e.what());
        return kExitFailure;
    }
}
