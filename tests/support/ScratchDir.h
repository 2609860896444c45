#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Pelk::Testing {

/// A folder of its own under the system's temporary folder (mkdtemp), removed with everything in
/// it when the object goes. Test cases run in processes of their own, and the default and
/// sanitizer builds run at the same time, so a fixed or pid-named folder can be another run's.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& prefix = "pelk-test") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed for " + tmpl);
        dir_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    std::string str() const { return dir_.string(); }
    /// `name` inside the folder.
    std::string operator/(const std::string& name) const { return (dir_ / name).string(); }

  private:
    std::filesystem::path dir_;
};

}  // namespace Pelk::Testing
