#pragma once

#include <string>

/// A hash of every file under the assets folder (names and bytes) but the recorded runs in inputs/,
/// as 16 hex digits: two runs with the same hash played the same content.
[[nodiscard]] std::string ContentHash(const std::string& assetsDir);
