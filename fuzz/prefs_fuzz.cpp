// The preferences file: whatever the file holds, the store opens (setting a damaged file aside),
// reads, writes and updates without a crash.
//
// PELK_FUZZ_MAKE_SEED=DIR writes a fresh store to DIR/prefs.sqlite3 first (tools/fuzz seeds the
// corpus with it).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

const std::string& Folder() {
    static std::string dir = [] {
        char tmpl[] = "/dev/shm/pelk-fuzz-prefs-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        return std::string(tmpl);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seed = std::getenv("PELK_FUZZ_MAKE_SEED")) {
        fs::create_directories(seed);
        auto store = Pelk::PrefsStore::Open(std::string(seed) + "/" + Pelk::PrefsStore::kFileName);
        store->SetInt("levels", 3);
        store->SetInt("coins", -2);
        store->SetInt("vibrator", 0);
        store->SetInt("priozes_1", 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& dir = Folder();
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    std::string path = dir + "/" + Pelk::PrefsStore::kFileName;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto store = Pelk::PrefsStore::Open(path, [](std::string_view) {});
    (void)store->GetInt("levels");
    (void)store->HasKey("coins");
    store->SetInt("coins", 5);
    store->Update("levels", 0, [](int v) { return v + 1; });
    (void)store->GetInt("priozes_1");
    return 0;
}
