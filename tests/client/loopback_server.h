#pragma once

#include <httplib.h>
#include <memory>
#include <string>
#include <thread>

namespace tessix::test {

// A small HTTP(S) server on 127.0.0.1 with canned replies: register handlers on server(), then start().
class LoopbackServer {
public:
    LoopbackServer() : m_server(std::make_unique<httplib::Server>()) {}
    // An https server presenting the certificate and key of the given files.
    LoopbackServer(const std::string& certFile, const std::string& keyFile)
        : m_server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), m_secure(true) {}
    ~LoopbackServer() {
        m_server->stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    httplib::Server& server() { return *m_server; }

    // Binds a free port and serves on a thread of its own until destroyed.
    void start() {
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        while (!m_server->is_running())
            std::this_thread::yield();
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const {
        return std::string(m_secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    std::unique_ptr<httplib::Server> m_server;
    bool m_secure = false;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace tessix::test
