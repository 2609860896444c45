#pragma once

// A local analytics store for tests: tools/analytics starts a ClickHouse server in a scratch
// folder of its own (loopback only, free ports) and stops it when the store goes.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace PelkTest {

inline std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

/// Runs a command; its standard output, and its exit status in `status`.
inline std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = ::pclose(p);
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

class LocalStore {
  public:
    /// A running store, or null with the reason in `why` (no clickhouse-server, it did not start).
    static std::unique_ptr<LocalStore> Start(const std::string& repo, std::string& why) {
        char dir[] = "/tmp/pelk-store-XXXXXX";
        if (!::mkdtemp(dir)) {
            why = "no scratch folder";
            return nullptr;
        }
        std::unique_ptr<LocalStore> s(new LocalStore(repo, dir));
        int status = 0;
        std::string out = RunCommand(s->Tool("start") + " 2>&1", status);
        if (status != 0) {
            why = "the local analytics store does not start: " + out;
            return nullptr;
        }
        auto j = State(out);
        if (!j.is_object() || !j.contains("ingest_url")) {
            why = "tools/analytics start printed " + out;
            return nullptr;
        }
        s->Read(j);
        return s;
    }

    ~LocalStore() {
        int status = 0;
        (void)RunCommand(Tool("stop") + " --now >/dev/null 2>&1", status);
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    /// The answer of a query, without its last newline; throws when the store refuses it.
    std::string Query(const std::string& sql) const {
        int status = 0;
        std::string out = RunCommand(Tool("query") + " " + Quoted(sql), status);
        if (status != 0) throw std::runtime_error("query failed: " + sql);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    long long Count(const std::string& sql) const { return std::stoll(Query(sql)); }

    /// Runs `tools/analytics COMMAND --dir` of this store; its output, and its exit status in `status`.
    std::string Run(const std::string& command, int& status) const {
        return RunCommand(Tool(command) + " 2>&1", status);
    }
    /// Stops the server (killing it when `kill`) and starts it again; false when it does not start.
    bool Restart(bool kill) {
        int status = 0;
        (void)Run(kill ? "stop --now" : "stop", status);
        std::string out = Run("start", status);
        if (status != 0) return false;
        auto j = State(out);
        if (!j.is_object() || !j.contains("ingest_url")) return false;
        Read(j);
        return true;
    }

    /// Where the game writes: HTTPS, as the insert-only user, with the store's certificate and
    /// that user's password file.
    std::string ingestUrl;
    std::string caFile;
    std::string passwordFile;
    int httpPort = 0;
    int httpsPort = 0;

  private:
    /// The state `start` prints as its last line (what the server logged may come before it).
    static nlohmann::json State(std::string out) {
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return nlohmann::json::parse(out.substr(out.rfind('\n') + 1), nullptr, false);
    }
    void Read(const nlohmann::json& j) {
        ingestUrl = j["ingest_url"].get<std::string>();
        caFile = j["ca_file"].get<std::string>();
        passwordFile = j["password_file"].get<std::string>();
        httpPort = j["http_port"].get<int>();
        httpsPort = j["https_port"].get<int>();
    }
    LocalStore(std::string repo, std::string dir) : _repo(std::move(repo)), _dir(std::move(dir)) {}
    std::string Tool(const std::string& command) const {
        return Quoted(_repo + "/tools/analytics") + " " + command + " --dir " + Quoted(_dir);
    }
    std::string _repo;
    std::string _dir;
};

}  // namespace PelkTest
