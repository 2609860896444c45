/*
 * Gathers a recording in memory, its start in the constructor, then frame times and input events
 * while the run plays, and writes it to disk only in End.
 */
#include "app/RunRecorder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/RunPlan.h"
#include "game/flow/SaveLoadManager.h"
#include "game/flow/WrappingAdd.h"
#include "platform/loop/Engine.h"

namespace {

/// Writes `text` to `path` through a file beside it and a rename, so that a full disk or a crash
/// leaves the old file whole. Empty when written, else why not.
std::string WriteWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the last buffered bytes, so a full disk may show only here; a test made
        // earlier would miss it.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return "the disk refused the file";
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return "cannot replace it";
    }
    return {};
}

}  // namespace

RunRecorder::RunRecorder(Pelk::Engine& engine, const RunPlan& plan, std::string path, std::string contentHash)
    : _path(std::move(path)) {
    Pelk::Recording& r = _recording;
    r.contentHash = std::move(contentHash);
    r.seed = plan.seed;
    r.scene = plan.scene;
    // The store counts from 0 and a recording from 1: a stored 4 is written as level 5.
    // WrappingAdd is used instead of a plain + because signed overflow is undefined.
    r.level = WrappingAdd(SaveLoadManager::GetLevel(), 1);
    r.screenWidth = plan.width;
    r.screenHeight = plan.height;
    r.autoplay = plan.autoplay;
    if (!plan.autoplay)
        engine.input().SetRecorder([this, &engine](const Pelk::InputEvent& e) {
            // The event is filed one below the engine's count: at a frameCount() of 12 it gets 11.
            _recording.events.push_back({engine.frameCount() - 1, e});
        });
}

bool RunRecorder::End(const std::string& summary) {
    _recording.result = summary;
    std::string why = WriteWhole(_path, _recording.Write());
    if (why.empty()) return true;
    std::fprintf(stderr, "pelk-launch: cannot write the recording %s: %s\n", _path.c_str(), why.c_str());
    return false;
}
