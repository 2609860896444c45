// Outbox rows: whatever an outbox file holds (torn lines, odd bytes, huge numbers), every line
// becomes a store row or is refused without a crash, and a report appended after it is a line of
// its own that becomes a row.
//
// PELK_FUZZ_MAKE_SEED=DIR writes an outbox of a few sessions to DIR/analytics.ndjson first
// (tools/fuzz seeds the corpus with it).

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsUploader.h"

namespace {

const std::string& OutboxPath() {
    static std::string path = [] {
        char tmpl[] = "/dev/shm/pelk-fuzz-outbox-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        return std::string(tmpl) + "/" + Pelk::AnalyticsOutbox::kFileName;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seed = std::getenv("PELK_FUZZ_MAKE_SEED")) {
        std::string path = std::string(seed) + "/" + Pelk::AnalyticsOutbox::kFileName;
        for (int session = 0; session < 2; ++session) {
            auto outbox = Pelk::AnalyticsOutbox::ToFile(path);
            outbox->SetConsent(Pelk::AnalyticsConsent::Granted);
            outbox->LevelStarted("1");
            outbox->LevelFinished(session == 0, 12.5f, "1", {{"coins", std::int64_t{3}}, {"k", 0.5}});
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) (void)Pelk::AnalyticsUploader::StoreRow(line);

    const std::string& path = OutboxPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // An outbox writes nothing before the player says yes.
    auto outbox = Pelk::AnalyticsOutbox::ToFile(path, [](std::string_view) {});
    outbox->SetConsent(Pelk::AnalyticsConsent::Granted);
    outbox->LevelStarted("7");
    outbox.reset();
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.size() < 2 || all.back() != '\n') std::abort();
    std::size_t start = all.rfind('\n', all.size() - 2);
    start = start == std::string::npos ? 0 : start + 1;
    if (!Pelk::AnalyticsUploader::StoreRow(std::string_view(all).substr(start, all.size() - 1 - start)))
        std::abort();
    return 0;
}
