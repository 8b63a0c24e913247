#pragma once

#include "agent/http_server.h"
#include "agent/page.h"

#include <filesystem>
#include <memory>
#include <string>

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
    HttpLimits limits;
};

// The agent's HTTP server: "/Tessix.aspx" and "/TessixCe.aspx" (any letter case) over the agent folder.
class AgentServer : private HttpHandler {
public:
    AgentServer(AgentServerOptions options, PageKind mainPage, PageKind compactPage);
    ~AgentServer() override;

    // Binds the listening socket; false when the port cannot be had. Throws Error for unusable TLS files.
    bool bind() { return m_server.bind(); }
    // The bound port (valid after bind()).
    int port() const { return m_server.port(); }
    // Serves until stop(); returns false when serving could not start.
    bool serve() { return m_server.serve(); }
    // Cancels the running requests and ends serve() from any thread.
    void stop() { m_server.stop(); }

private:
    std::uint64_t maxBodyBytes(const std::string& target) override;
    HttpReply bodyTooLarge(const HttpRequest& head, std::uint64_t limit) override;
    HttpReply serve(const HttpRequest& request, RequestCancellation& cancellation) override;

    // The page a request path names (letter case ignored), or null.
    const PageKind* pageOf(std::string_view target) const;
    void log(const HttpRequest& request, const std::string& mode, int status,
             std::chrono::steady_clock::time_point started) const;

    AgentServerOptions m_options;
    PageKind m_mainPage;
    PageKind m_compactPage;
    HttpServer m_server;
};

} // namespace tessix
