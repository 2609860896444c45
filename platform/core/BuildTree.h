#pragma once

#include <optional>
#include <string>

namespace Pelk {

/// The file a build of this project writes at the top of its build folder, holding the path of the
/// checkout's assets folder. Only a program that runs from inside such a folder finds it.
inline constexpr const char* BuildTreeMarker = "pelk-build-tree.txt";

/// The checkout's assets folder when the running program lies inside a build folder of this
/// project (tests, benchmarks, the game as built); nullopt anywhere else, as for an installed
/// program. Looked up once a process.
[[nodiscard]] std::optional<std::string> BuildTreeAssetsFolder();

}  // namespace Pelk
