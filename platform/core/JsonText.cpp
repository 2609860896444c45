#include "platform/core/JsonText.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Pelk {

namespace {

using Document = std::shared_ptr<const nlohmann::json>;

// Past this much text the documents that are done are let go, so a long run that edits files
// (live reload) or loads many made-up texts (tests) does not keep every version.
constexpr std::size_t kKeptText = 32u << 20;
#if defined(__EMSCRIPTEN__)
constexpr bool kWorkerThreads = false;
#else
constexpr bool kWorkerThreads = true;
#endif

class ParsedDocuments {
  public:
    static ParsedDocuments& Get() {
        static ParsedDocuments documents;
        return documents;
    }

    // The workers finish what is queued; the documents are left to the end of the process rather
    // than freed node by node on the way out.
    ~ParsedDocuments() {
        std::vector<std::future<void>> workers;
        {
            std::lock_guard lock(_mutex);
            workers = std::move(_workers);
            _closing = true;
        }
        _queued.notify_all();
        workers.clear();
        sAtExit = new std::unordered_map<std::string, Entry>(std::move(_entries));
    }

    Document Parse(const std::string& text, const std::string& file) {
        std::shared_future<Document> pending;
        {
            std::lock_guard lock(_mutex);
            auto it = _entries.find(file);
            if (it != _entries.end() && it->second.text == text) pending = it->second.document;
        }
        if (pending.valid()) return pending.get();
        auto document = std::make_shared<const nlohmann::json>(ParseAssetJson(text, file));
        std::promise<Document> done;
        done.set_value(document);
        std::lock_guard lock(_mutex);
        Keep(file, text, done.get_future().share());
        return document;
    }

    void Prefetch(std::string text, std::string file) {
        // The web build has no threads: each text is parsed when a load asks for it.
        if constexpr (!kWorkerThreads) return;
        std::lock_guard lock(_mutex);
        if (auto it = _entries.find(file); it != _entries.end() && it->second.text == text) return;
        auto job = std::make_shared<std::packaged_task<Document()>>(
            [text, file] { return std::make_shared<const nlohmann::json>(ParseAssetJson(text, file)); });
        Keep(file, text, job->get_future().share());
        _jobs.push_back(std::move(job));
        // A waiting worker takes it; one more starts (up to a few) when the queue outgrows them.
        if (_waiting > 0) _queued.notify_one();
        if (_waiting >= _jobs.size()) return;
        std::erase_if(_workers, [](const std::future<void>& w) {
            return w.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        if (_running < std::min<std::size_t>(_jobs.size(), WorkerCount())) {
            ++_running;
            _workers.push_back(std::async(std::launch::async, [this] { Drain(); }));
        }
    }

  private:
    struct Entry {
        std::string text;
        std::shared_future<Document> document;
    };

    static std::size_t WorkerCount() {
        unsigned cores = std::thread::hardware_concurrency();
        return cores <= 1 ? 1 : std::min<std::size_t>(cores - 1, 4);
    }

    void Keep(const std::string& file, const std::string& text, std::shared_future<Document> document) {
        auto& entry = _entries[file];
        _textBytes -= entry.text.size();
        entry.text = text;
        entry.document = std::move(document);
        _textBytes += text.size();
        if (_textBytes <= kKeptText) return;
        for (auto it = _entries.begin(); it != _entries.end();) {
            bool done = it->second.document.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            if (done && it->first != file) {
                _textBytes -= it->second.text.size();
                it = _entries.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Drain() {
        std::unique_lock lock(_mutex);
        for (;;) {
            while (!_jobs.empty()) {
                auto job = std::move(_jobs.front());
                _jobs.pop_front();
                lock.unlock();
                (*job)();  // an error is kept in the job's future, for the load that asks
                lock.lock();
            }
            // A load queues its files in bursts (a template's texts name more): the worker waits
            // for the next rather than ending and being started again for it. Idle this long, it
            // ends, so none is left running once a load is done (a process that forks later has
            // no threads it does not know of).
            ++_waiting;
            const bool more = _queued.wait_for(lock, kIdle, [this] { return !_jobs.empty() || _closing; });
            --_waiting;
            if (!more || _jobs.empty()) break;
        }
        --_running;
    }

    std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
    std::size_t _textBytes = 0;
    std::deque<std::shared_ptr<std::packaged_task<Document()>>> _jobs;
    std::vector<std::future<void>> _workers;
    std::size_t _running = 0;
    std::size_t _waiting = 0;
    bool _closing = false;
    std::condition_variable _queued;
    static constexpr std::chrono::milliseconds kIdle{100};
    // Still reachable, so no leak check counts it.
    static inline std::unordered_map<std::string, Entry>* sAtExit = nullptr;
};

// What a quoted string of a JSON text is to the prefetch.
enum class StringRole { Value, Template, ListedTemplate };

// The quoted strings of a JSON text that are values, with whether each is the value of a
// "template" key, and whether that reference is itself an entry of a list ([{"template": ...}]).
template <class Visit>
void ForEachString(const std::string& text, Visit visit) {
    bool afterTemplateKey = false;
    // Open brackets, innermost last: true for a list. Deeper than this is not followed.
    constexpr std::size_t kDeepest = 256;
    bool lists[kDeepest];
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[' || c == '{') {
            if (depth < kDeepest) lists[depth] = c == '[';
            ++depth;
            continue;
        }
        if (c == ']' || c == '}') {
            if (depth > 0) --depth;
            continue;
        }
        if (c != '"') continue;
        std::size_t start = ++i;
        bool escaped = false;
        while (i < text.size() && text[i] != '"') {
            if (text[i] == '\\') {
                escaped = true;
                ++i;
            }
            ++i;
        }
        if (i >= text.size()) return;
        std::string_view value(text.data() + start, i - start);
        std::size_t next = text.find_first_not_of(" \t\r\n", i + 1);
        bool isKey = next != std::string::npos && text[next] == ':';
        if (isKey) {
            afterTemplateKey = value == "template";
            continue;
        }
        StringRole role = StringRole::Value;
        if (afterTemplateKey)
            role = depth >= 2 && depth <= kDeepest && lists[depth - 2] ? StringRole::ListedTemplate
                                                                       : StringRole::Template;
        if (!escaped) visit(value, role);
        afterTemplateKey = false;
    }
}

}  // namespace

std::shared_ptr<const nlohmann::json> ParseAssetJsonShared(const std::string& text, const std::string& file) {
    return ParsedDocuments::Get().Parse(text, file);
}

void PrefetchAssetJson(std::string text, std::string file) {
    ParsedDocuments::Get().Prefetch(std::move(text), std::move(file));
}

void PrefetchNamedAssets(const AssetStore& store, const std::string& text) {
    std::unordered_set<std::string> seen;
    std::vector<std::string> texts{text};
    // Breadth first, so the workers take the files in about the order the loader reaches them.
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::vector<std::pair<std::string, std::string>> found;  // relative path, name the loader gives
        ForEachString(texts[k], [&](std::string_view value, StringRole role) {
            std::string rel;
            // A list of templates (the levels) is built entry by entry when each is first
            // asked for: parsing all of it ahead would read what a run never builds.
            if (role == StringRole::ListedTemplate) return;
            if (role == StringRole::Template) {
                if (value.empty() || value.find_first_of("/\\.") != std::string_view::npos) return;
                rel = "templates/" + std::string(value) + ".json";
                found.emplace_back(rel, "assets/" + rel);
            } else if (value.size() > 5 && value.ends_with(".json")) {
                rel = std::string(value);
                found.emplace_back(rel, rel);
            }
        });
        for (auto& [rel, file] : found) {
            if (!seen.insert(rel).second) continue;
            std::string body;
            try {
                body = store.ReadText(rel);
            } catch (const AssetError&) {
                continue;  // missing or unreadable: the loader finds that out again and reports it
            }
            texts.push_back(body);
            PrefetchAssetJson(std::move(body), file);
        }
    }
}

}  // namespace Pelk
