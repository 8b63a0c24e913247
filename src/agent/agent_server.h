#pragma once

#include "agent/page.h"

#include <filesystem>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace tessix {

struct AgentServerOptions {
    std::filesystem::path root;
    std::string bindAddress = "0.0.0.0";
    int port = 80;                   // 0: any free port
    bool fallBackToFreePort = false; // when `port` cannot be had, take any free one
    std::string certFile;            // both set: HTTPS
    std::string keyFile;
    int threads = 16;
    bool logRequests = true;
};

// The agent's HTTP server: "/Tessix.aspx" and "/TessixCe.aspx" (any letter case) over the agent folder.
class AgentServer {
public:
    AgentServer(AgentServerOptions options, PageKind mainPage, PageKind compactPage);
    ~AgentServer();

    // Binds the listening socket; false when the port cannot be had. Throws Error for unusable TLS files.
    bool bind();
    // The bound port (valid after bind()).
    int port() const { return m_port; }
    // Serves until stop(); returns false when serving could not start.
    bool serve();
    // Ends serve() from any thread.
    void stop();

private:
    AgentServerOptions m_options;
    PageKind m_mainPage;
    PageKind m_compactPage;
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
};

} // namespace tessix
