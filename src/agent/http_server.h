#pragma once

#include "agent/http_reply.h"
#include "agent/request_cancellation.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace tessix {

// What one connection may cost the server. A slow or idle client holds a socket and a little memory, never
// a worker: workers only run complete requests.
struct HttpLimits {
    std::uint32_t maxHeadBytes = 16 * 1024; // request line and header fields together
    std::size_t maxHeaderFields = 100;
    std::chrono::milliseconds headTimeout{10'000};  // from the first byte of a request to its head's end
    std::chrono::milliseconds bodyTimeout{60'000};  // from the head's end to the body's end
    std::chrono::milliseconds idleTimeout{15'000};  // a kept-alive connection waiting for its next request
    std::chrono::milliseconds writeTimeout{60'000}; // sending one reply
    std::size_t maxRequestsPerConnection = 1000;
    std::size_t maxConnections = 512; // well below the usual limit of 1024 descriptors
    int listenBacklog = 1024;
};

struct HttpServerOptions {
    std::string bindAddress = "0.0.0.0";
    int port = 80;                   // 0: any free port
    bool fallBackToFreePort = false; // when `port` cannot be had, take any free one
    std::string certFile;            // both set: HTTPS
    std::string keyFile;
    int workers = 16; // requests run at the same time
    HttpLimits limits;
};

// One complete request as it arrived.
struct HttpRequest {
    std::string method;
    std::string target; // path and query string
    std::string contentType;
    std::string body;
    std::string remoteAddress;
};

// What the server asks of the program it serves. Called on worker threads, several at a time.
class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    // The largest body accepted for a request to `target`.
    virtual std::uint64_t maxBodyBytes(const std::string& target) = 0;
    // The reply to a body over that limit; the connection closes after it.
    virtual HttpReply bodyTooLarge(const HttpRequest& head, std::uint64_t limit) = 0;
    // The reply to a complete request. `cancellation` is cancelled when the caller's connection closes
    // or the server stops while it runs.
    virtual HttpReply serve(const HttpRequest& request, RequestCancellation& cancellation) = 0;
};

// An HTTP/1.1 server (TLS when a certificate is given) that reads requests asynchronously within the
// limits and runs complete ones on a pool of workers. Incomplete requests never reach the handler.
class HttpServer {
public:
    HttpServer(HttpServerOptions options, HttpHandler& handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the listening socket; false when the port cannot be had. Throws Error for unusable TLS files.
    bool bind();
    // The bound port (valid after bind()).
    int port() const;
    // Serves until stop(); returns false when serving could not start.
    bool serve();
    // Cancels every running request and ends serve() from any thread (also before serve() started).
    void stop();

    // The server's state, which its connections share.
    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace tessix
