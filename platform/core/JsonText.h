#pragma once

// For the engine layer's own sources only: it brings in the JSON library.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Assets.h"

namespace Pelk {

/// Parses the JSON text of an asset file; a syntax error is an AssetError naming the file and the
/// byte where reading stopped.
inline nlohmann::json ParseAssetJson(const std::string& text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(file + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    }
}

}  // namespace Pelk
