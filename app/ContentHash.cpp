/*
 * Reduces a content folder to one 64-bit value, so that PlayGame can warn when a replay was
 * recorded on other content.
 */
#include "app/ContentHash.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// FNV-1a, 64 bits: quick and enough to tell content apart (this is no security check).
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void Add(const char* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(data[i]);
            h *= 1099511628211ull;
        }
    }
};

}  // namespace

std::string ContentHash(const std::string& assetsDir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assetsDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), assetsDir, ec).generic_string());
    // The order of a directory walk is unspecified; sorting gives equal folders equal hashes.
    std::sort(files.begin(), files.end());
    Fnv fnv;
    std::vector<char> buffer(1 << 16);
    for (const auto& name : files) {
        // The extra byte is the terminating null, which marks where the name ends and the content
        // starts.
        fnv.Add(name.c_str(), name.size() + 1);
        std::ifstream in(fs::path(assetsDir) / name, std::ios::binary);
        // The last, short read fails but still delivers bytes: 70,000 bytes come as 65,536 and
        // then 4,464, the latter caught by gcount.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
            fnv.Add(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fnv.h));
    return text;
}
