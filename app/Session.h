#pragma once

#include <functional>
#include <string>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"

/// Plays the game as the options ask: a window or headless, one level or a row of them, a
/// recorded run or a new one (written with --record). Each summary line goes to `line`
/// ("level=... result=... score=... frames=... wall=...s"); returns the exit code.
int PlayGame(const Options& options, const AssetsFolder& assets,
             const std::function<void(const std::string&)>& line);
