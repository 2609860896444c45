#pragma once

// A TCP server on 127.0.0.1 for the tests and benchmarks of code that talks to one.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

namespace PelkTest {

/// A free port on 127.0.0.1, bound at once. From Start() on, a thread of its own hands each
/// connection to `serve` in turn and closes it after; until then the port refuses connections.
class LoopbackServer {
  public:
    explicit LoopbackServer(std::function<void(int connection)> serve) : _serve(std::move(serve)) {
        _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = Address(0);
        socklen_t len = sizeof a;
        // A port that could not be bound stays 0: connecting to it fails.
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~LoopbackServer() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        ::close(_listen);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// Starts taking connections; once started, does nothing.
    void Start() {
        if (_thread.joinable()) return;
        ::listen(_listen, 16);
        _thread = std::thread([this] { Serve(); });
    }

    /// A new connection to `port` on 127.0.0.1, or -1.
    static int Connect(int port) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = Address(port);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
        if (fd >= 0) ::close(fd);
        return -1;
    }

    int port = 0;

  private:
    static sockaddr_in Address(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        return a;
    }
    void Serve() {
        while (!_stop) {
            pollfd p{_listen, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            int connection = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            _serve(connection);
            ::close(connection);
        }
    }

    std::function<void(int)> _serve;
    int _listen = -1;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

}  // namespace PelkTest
