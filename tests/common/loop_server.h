/*
 * Runs a small HTTP server on a background thread, so that a test can point client code at base()
 * and afterwards look at what was sent. The constructor binds and listens before it starts the
 * thread, so a client may connect as soon as the object exists. The thread takes one connection at
 * a time: read_request() collects the request, run() stores it and picks the reply, sends it and
 * closes. The test's thread and the server's share the request list and the responder under one
 * mutex, the stop flag and the connection count as atomics.
 */
#pragma once

// A loopback HTTP server for tests, started by the test itself.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testhttp {

// A one-thread HTTP server on 127.0.0.1: each connection's request is read whole
// (headers and Content-Length bytes) and kept; then the scripted reply is sent and the
// connection closed, or, when silent, nothing is sent until the server stops.
class LoopServer {
public:
    explicit LoopServer(std::string reply, bool silent = false) : reply_(std::move(reply)), silent_(silent) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname() reads back below; port_
        // stays 0 when bind or listen fails, and no thread starts.
        a.sin_port = 0;
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~LoopServer() {
        stop_ = true;
        // Joined before the listening socket is closed, as run() still polls it; its 20 ms polls
        // are what let it notice stop_ without traffic.
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // Counted before the request is read, so it can be ahead of requests().size().
    int accepted() const { return accepted_; }
    // Answers each request by this function (set before the first request) instead of
    // the scripted reply.
    void respond(std::function<std::string(const std::string& request)> f) {
        std::lock_guard<std::mutex> lock(mutex_);
        responder_ = std::move(f);
    }

private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            ++accepted_;
            std::string req = read_request(c);
            std::string reply = reply_;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(req);
                // Called with mutex_ held: a responder that calls requests() or respond() would
                // deadlock.
                if (responder_) reply = responder_(req);
            }
            if (silent_) {
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } else {
                size_t sent = 0;
                while (sent < reply.size()) {
                    // MSG_NOSIGNAL makes a client that hung up early a failed send instead of a
                    // SIGPIPE, which would end the test process.
                    const ssize_t n = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += size_t(n);
                }
            }
            ::close(c);
        }
    }
    std::string read_request(int c) {
        std::string req;
        char buf[4096];
        size_t need = std::string::npos;
        while (!stop_) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, size_t(n));
            const size_t end = req.find("\r\n\r\n");
            if (end != std::string::npos && need == std::string::npos) {
                size_t length = 0;
                const size_t at = req.find("Content-Length: ");
                if (at != std::string::npos && at < end) length = std::stoul(req.substr(at + 16));
                // Worked out once, when the blank line arrives: with it at offset 60 and a
                // Content-Length of 5, need is 60 + 4 + 5 = 69 bytes. Without the header, the
                // request ends at the blank line.
                need = end + 4 + length;
            }
            if (need != std::string::npos && req.size() >= need) break;
        }
        return req;
    }
    std::string reply_;
    std::function<std::string(const std::string&)> responder_;
    bool silent_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

// A reply with a status line, a content type and a length.
inline std::string page(const char* status, const std::string& body) {
    return std::string("HTTP/1.0 ") + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace testhttp
