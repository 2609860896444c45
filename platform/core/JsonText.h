#pragma once

// For the engine layer's own sources only: it brings in the JSON library.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Assets.h"

namespace Pelk {

/// Refuses what the JSON library would take quietly or recurse on: a NUL byte (the library stops
/// reading there and ignores the rest) and nesting deeper than kMaxAssetNesting. One pass over the
/// text, before it is parsed.
inline void CheckAssetText(const std::string& text, const std::string& file) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0') throw AssetError(file + ": a NUL byte at byte " + std::to_string(i));
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxAssetNesting)
                throw AssetError(file + ": nested deeper than " + std::to_string(kMaxAssetNesting) +
                                 " levels at byte " + std::to_string(i));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

namespace detail {
// The library's own tree builder, with the byte where any of its errors happened (a number out
// of range has none of its own).
struct AssetJsonBuilder : nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using json_sax_dom_parser::json_sax_dom_parser;
    std::size_t errorByte = 0;
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& /*token*/, const Exception& e) {
        errorByte = position;
        throw e;
    }
};
}  // namespace detail

/// Parses the JSON text of an asset file; a syntax error, a number out of range, trailing content
/// or a NUL byte is an AssetError naming the file and the byte where reading stopped.
inline nlohmann::json ParseAssetJson(const std::string& text, const std::string& file) {
    CheckAssetText(text, file);
    nlohmann::json doc;
    detail::AssetJsonBuilder builder(doc);
    try {
        nlohmann::json::sax_parse(text, &builder);
    } catch (const nlohmann::json::exception& e) {
        throw AssetError(file + ": not valid JSON at byte " + std::to_string(builder.errorByte) + ": " +
                         e.what());
    }
    return doc;
}

/// ParseAssetJson, once per file for the whole process: every engine (and every load of one) that
/// reads the same text under the same name shares one parsed document. The whole text is the
/// key, so an edited file (a live reload) is parsed afresh. Waits for a parse PrefetchAssetJson
/// started; throws what ParseAssetJson throws.
std::shared_ptr<const nlohmann::json> ParseAssetJsonShared(const std::string& text, const std::string& file);

/// Starts parsing `text` on a worker thread for a ParseAssetJsonShared of the same name and text
/// to come; one already parsed or under way is left alone. Errors wait for that call.
void PrefetchAssetJson(std::string text, std::string file);

/// Prefetches, on worker threads, the asset files that a scene or template text names and that
/// their own texts name in turn: templates ({"template": "Name"}) and JSON assets by path
/// ("meshes/hair_bun.json"). Names that are not there are skipped: the loader reports them. The
/// entries of a list of templates ([{"template": "Level1"}, ...]) are not followed: such a list
/// (a TemplateRef list) is built entry by entry when asked for.
void PrefetchNamedAssets(const AssetStore& store, const std::string& text);

}  // namespace Pelk
