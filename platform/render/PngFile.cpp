/*
 * Encodes an RGBA picture as PNG in memory, then writes it to a temporary file and renames that
 * over the target, so a failed write leaves the old picture intact. WritePngFile returns an empty
 * string on success and otherwise a message.
 */
#include "platform/render/PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace Pelk {

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::string Reason(const std::string& what) {
    // Must run before another system call can overwrite errno.
    return what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for Reason to report.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string WritePngFile(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    std::vector<std::uint8_t> png;
    if (width <= 0 || height <= 0 ||
        stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba, width * 4) == 0 || png.empty())
        return "cannot encode a " + std::to_string(width) + " x " + std::to_string(height) + " picture";

    // Only a regular file is replaced: a device or a folder of that name stays as it is.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return path + " is not a regular file";

    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // Placed beside the target because rename cannot cross file systems; "shots/a.png" gives
    // "shots/.a.png.XXXXXX", whose X's mkstemp replaces in place.
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return Reason("cannot create a file in " + dir.string());
    std::string error;
    if (!WriteAll(fd, png))
        error = Reason("cannot write " + path);
    else if (::fsync(fd) != 0)
        error = Reason("cannot write " + path);
    // mkstemp creates the file for its owner alone; this lets others read it. Here and below, the
    // first error is the one kept.
    if (::fchmod(fd, 0644) != 0 && error.empty()) error = Reason("cannot write " + path);
    if (::close(fd) != 0 && error.empty()) error = Reason("cannot write " + path);
    if (error.empty() && std::rename(temp.c_str(), path.c_str()) != 0)
        error = Reason("cannot replace " + path);
    if (!error.empty()) ::unlink(temp.c_str());
    return error;
}

}  // namespace Pelk
