/*
 * Runs an HTTP/1.1 server on Boost.Asio and Beast, with TLS when certificate files are given. Impl
 * owns the I/O context, the acceptor, the worker pool and the set of cancellations for requests
 * that are running. accept makes one Connection per socket, each on its own strand, and refuses
 * sockets beyond the connection cap. A Connection loops through waitForRequest, readHead, onHead,
 * an optional sendContinue, readBody and onBody. run then hands the request to a worker, and the
 * reply returns to the strand in onServed before send writes it. stop cancels running requests and
 * ends the I/O loop; serve then joins its threads and stops the workers.
 */
#include "agent/http_server.h"

#include "agent/http_request_head.h"
#include "util/error.h"

#include <array>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <mutex>
#include <optional>
#include <poll.h>
#include <set>
#include <thread>
#include <vector>

namespace tessix {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// How often a running request looks whether its caller has hung up.
constexpr auto kHangUpPollInterval = std::chrono::milliseconds(100);
// After a refusal the rest of the request is read and dropped for a while, so closing does not reset the
// connection before the caller has read the reply.
constexpr auto kLingerTime = std::chrono::seconds(2);
// The first read of an idle connection takes up to this many bytes, only to learn that a request
// has begun.
constexpr std::size_t kFirstReadBytes = 4096;
// serve runs the I/O context on its calling thread plus this count minus one extra threads, so 2
// means one extra thread.
constexpr int kIoThreads = 2;

// True when the peer has closed or reset the connection, without reading what it may have sent.
bool peerHungUp(int descriptor) {
    // A timeout of zero makes poll only look at the socket, never wait. POLLRDHUP reports that the
    // peer has shut down its sending side.
    pollfd watched{descriptor, POLLRDHUP, 0};
    if (poll(&watched, 1, 0) <= 0)
        return false;
    // POLLHUP and POLLERR are reported even though only POLLRDHUP was requested.
    return watched.revents & (POLLRDHUP | POLLHUP | POLLERR);
}

// end_of_stream and partial_message share Beast's HTTP error category but only mean that the peer
// closed the connection. They end the connection quietly, while other errors in the category get a
// 400 reply.
bool isProtocolError(const beast::error_code& error) {
    return error.category() == http::make_error_code(http::error::bad_target).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

HttpReply plainReply(int status, const char* text) {
    return {status, "text/plain; charset=utf-8", text};
}

} // namespace

class HttpServer::Impl {
public:
    // A workers setting of 0 or less still gives a pool of one thread.
    Impl(HttpServerOptions options, HttpHandler& handler)
        : m_options(std::move(options)), m_handler(handler),
          m_workers(static_cast<std::size_t>(std::max(1, m_options.workers))) {}
    // Joining the workers first means no worker job is left touching members while they are
    // destroyed.
    ~Impl() { stopWorkers(); }

    bool bind();
    int port() const { return m_port; }
    bool serve();
    void stop();

    const HttpLimits& limits() const { return m_options.limits; }
    HttpHandler& handler() { return m_handler; }
    asio::thread_pool& workers() { return m_workers; }
    asio::ssl::context* tls() { return m_tls ? &*m_tls : nullptr; }

    // Registers a running request so stop() can cancel it; cancels it at once when stopping.
    void started(const std::shared_ptr<RequestCancellation>& cancellation);
    void finished(const std::shared_ptr<RequestCancellation>& cancellation);
    // Called from each Connection's destructor; it pairs with the increment in accept.
    void connectionClosed() { --m_connections; }

private:
    void accept();
    void stopWorkers();
    bool bindTo(const tcp::endpoint& endpoint);

    // Declared so that the workers go first and the I/O context (with the connections its pending handlers
    // hold) before the state those connections report to.
    HttpServerOptions m_options;
    HttpHandler& m_handler;
    // Atomic because Connection destructors run on whichever I/O thread drops the last reference.
    std::atomic<std::size_t> m_connections{0};
    // Guards m_stopping and m_running, which stop (on any thread), started (on a strand) and
    // finished (on workers) all touch.
    std::mutex m_mutex;
    bool m_stopping = false;
    std::set<std::shared_ptr<RequestCancellation>> m_running;
    int m_port = 0;
    // Left empty for plain HTTP; tls() then returns null.
    std::optional<asio::ssl::context> m_tls;
    asio::io_context m_io;
    tcp::acceptor m_acceptor{m_io};
    // Re-arms accepting after a failed accept, so the loop does not spin.
    asio::steady_timer m_acceptRetry{m_io};
    asio::thread_pool m_workers;
};

namespace {

// One client connection: reads requests one after another within the limits, hands complete ones to a
// worker and, while that runs, watches for the caller hanging up. Every handler runs on the connection's
// strand.
template <class Stream> class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    // The stream was accepted on a strand, so the hang-up timer built on the stream's executor
    // shares that strand with every other handler of the connection.
    template <class... StreamArguments>
    Connection(HttpServer::Impl& server, std::string remoteAddress, StreamArguments&&... arguments)
        : m_server(server), m_stream(std::forward<StreamArguments>(arguments)...),
          m_remoteAddress(std::move(remoteAddress)), m_hangUpPoll(m_stream.get_executor()) {}
    // Runs once no pending handler holds the connection any more, so the server's count drops only
    // when the socket is really released.
    ~Connection() { m_server.connectionClosed(); }

    void start() {
        // Plain connections start waiting at once. TLS connections first complete the handshake
        // within headTimeout; a failed handshake leaves no handler, and the connection is
        // released.
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            waitForRequest();
        } else {
            lowest().expires_after(limits().headTimeout);
            m_stream.async_handshake(asio::ssl::stream_base::server,
                                     [self = this->shared_from_this()](beast::error_code error) {
                                         if (!error)
                                             self->waitForRequest();
                                     });
        }
    }

private:
    const HttpLimits& limits() const { return m_server.limits(); }
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(m_stream); }

    // Idle time runs until the first byte of the next request; the head's own time starts there.
    void waitForRequest() {
        // Guards against further reads once the per-connection request limit has been reached.
        if (m_served >= limits().maxRequestsPerConnection)
            return;
        // Bytes left over from the previous read belong to a pipelined next request, so the head
        // is read at once without an idle wait.
        if (m_buffer.size() > 0)
            return readHead();
        lowest().expires_after(limits().idleTimeout);
        m_stream.async_read_some(
            m_buffer.prepare(kFirstReadBytes),
            [self = this->shared_from_this()](beast::error_code error, std::size_t read) {
                if (error)
                    return;
                self->m_buffer.commit(read);
                self->readHead();
            });
    }

    void readHead() {
        // Each request gets a fresh parser, since a parser cannot read a second message.
        m_parser.emplace();
        limitRequestHead(*m_parser, limits());
        lowest().expires_after(limits().headTimeout);
        http::async_read_header(
            m_stream, m_buffer, *m_parser,
            [self = this->shared_from_this()](beast::error_code error, std::size_t) { self->onHead(error); });
    }

    void onHead(beast::error_code error) {
        if (error == http::error::header_limit)
            return refuse(plainReply(431, "The request head is too large"));
        if (isProtocolError(error))
            return refuse(plainReply(400, "Bad request"));
        if (error)
            return;
        // The field count can only be checked once the whole head has been parsed.
        if (int status = headRefusal(*m_parser, limits()))
            return refuse(plainReply(status, "The request head has too many fields"));
        // Only the head has been read here, so this copy serves to choose the body limit for its
        // target. run takes the full request again later.
        HttpRequest head = takeRequest(*m_parser, m_remoteAddress);
        m_bodyLimit = m_server.handler().maxBodyBytes(head.target);
        if (!limitRequestBody(*m_parser, m_bodyLimit))
            return refuse(m_server.handler().bodyTooLarge(head, m_bodyLimit));
        // A client that sends "Expect: 100-continue" holds back its body until it sees the interim
        // 100 reply.
        if (beast::iequals(m_parser->get()[http::field::expect], "100-continue"))
            return sendContinue();
        readBody();
    }

    void sendContinue() {
        // The second argument, 11, is the HTTP version 1.1.
        m_continue.emplace(http::status::continue_, 11);
        lowest().expires_after(limits().writeTimeout);
        http::async_write(m_stream, *m_continue,
                          [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                              if (!error)
                                  self->readBody();
                          });
    }

    void readBody() {
        lowest().expires_after(limits().bodyTimeout);
        http::async_read(
            m_stream, m_buffer, *m_parser,
            [self = this->shared_from_this()](beast::error_code error, std::size_t) { self->onBody(error); });
    }

    // A cut, stalled or malformed body ends here: the handler never sees it.
    void onBody(beast::error_code error) {
        // body_limit is raised when a chunked body, or a body with no declared length, grows past
        // the limit.
        if (error == http::error::body_limit)
            return refuse(
                m_server.handler().bodyTooLarge(takeRequest(*m_parser, m_remoteAddress), m_bodyLimit));
        if (isProtocolError(error))
            return refuse(plainReply(400, "Bad request"));
        if (error)
            return;
        run();
    }

    void run() {
        // keep-alive is turned off on the last allowed request. With a limit of 1000, the 1000th
        // reply closes the connection.
        ++m_served;
        m_keepAlive = m_parser->keep_alive() && m_served < limits().maxRequestsPerConnection;
        auto request = std::make_shared<HttpRequest>(takeRequest(*m_parser, m_remoteAddress));
        // Dropping the parser after the request was moved out leaves the next readHead to make a
        // new one.
        m_parser.reset();
        // Each request gets its own cancellation, registered with the server so that stop() can
        // reach it.
        m_cancellation = std::make_shared<RequestCancellation>();
        m_server.started(m_cancellation);
        // A worker may take any time, so the stream timeout is turned off while it runs; otherwise
        // it would close the socket under a long request.
        lowest().expires_never();
        watchForHangUp();
        // The captured self keeps the connection alive until the worker is done, even if the
        // caller hangs up.
        asio::post(
            m_server.workers(), [self = this->shared_from_this(), request, cancellation = m_cancellation] {
                // This default reply is what goes back when the request was already cancelled
                // before the worker began.
                HttpReply reply = plainReply(503, "The server is stopping");
                try {
                    if (!cancellation->cancelled())
                        reply = self->m_server.handler().serve(*request, *cancellation);
                } catch (const std::exception&) {
                    reply = plainReply(500, "Internal server error");
                }
                // The request is deregistered before its reply is posted back to the connection's
                // strand.
                self->m_server.finished(cancellation);
                asio::post(self->m_stream.get_executor(),
                           [self, reply = std::move(reply)]() mutable { self->onServed(std::move(reply)); });
            });
    }

    void watchForHangUp() {
        m_hangUpPoll.expires_after(kHangUpPollInterval);
        m_hangUpPoll.async_wait([self = this->shared_from_this()](beast::error_code error) {
            // An error means onServed cancelled the timer; a null cancellation means no request is
            // running. Either ends the polling loop.
            if (error || !self->m_cancellation)
                return;
            // A hang-up cancels the request and stops polling. The worker still finishes, and
            // onServed then drops its reply.
            if (peerHungUp(self->lowest().socket().native_handle()))
                return self->m_cancellation->cancel();
            self->watchForHangUp();
        });
    }

    void onServed(HttpReply reply) {
        m_hangUpPoll.cancel();
        // When the caller left, nothing is sent and no new operation starts, so the connection is
        // released once the last handler ends.
        bool callerLeft = m_cancellation->cancelled();
        m_cancellation.reset();
        if (callerLeft)
            return;
        send(std::move(reply), m_keepAlive);
    }

    // Refusals always close the connection, since the rest of the rejected request may still be
    // arriving.
    void refuse(HttpReply reply) { send(std::move(reply), false); }

    void send(HttpReply reply, bool keepAlive) {
        auto& response = m_response.emplace(static_cast<http::status>(reply.status), 11);
        response.set(http::field::content_type, reply.contentType);
        response.set(http::field::cache_control, "no-store, no-cache");
        // The client checks a reply's length against this field, which proxies leave alone.
        response.set("Custom-Content-Length", std::to_string(reply.body.size()));
        response.body() = std::move(reply.body);
        response.keep_alive(keepAlive);
        // Sets Content-Length from the body and a Connection header that matches keep_alive.
        response.prepare_payload();
        lowest().expires_after(limits().writeTimeout);
        http::async_write(m_stream, response,
                          [self = this->shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                              // The response is released after each write, so a kept-alive
                              // connection does not hold the last reply's body.
                              self->m_response.reset();
                              if (error)
                                  return;
                              if (!keepAlive)
                                  return self->lingerAndClose();
                              self->waitForRequest();
                          });
    }

    void lingerAndClose() {
        beast::error_code ignored;
        // Shutting down only the sending side tells the client that the reply is complete, while
        // its remaining bytes can still be read.
        lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        // When the linger time runs out, the pending read fails and draining stops, which releases
        // the connection.
        lowest().expires_after(kLingerTime);
        drain();
    }

    // Reads into m_drain and discards the data, again and again until the peer closes, an error
    // occurs or the linger timer fires.
    void drain() {
        lowest().async_read_some(asio::buffer(m_drain),
                                 [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                                     if (!error)
                                         self->drain();
                                 });
    }

    HttpServer::Impl& m_server;
    Stream m_stream;
    std::string m_remoteAddress;
    beast::flat_buffer m_buffer;
    std::optional<HttpRequestParser> m_parser;
    std::optional<http::response<http::empty_body>> m_continue;
    std::optional<http::response<http::string_body>> m_response;
    std::shared_ptr<RequestCancellation> m_cancellation; // set while a worker runs the request
    asio::steady_timer m_hangUpPoll;
    std::uint64_t m_bodyLimit = 0;
    std::size_t m_served = 0;
    bool m_keepAlive = false;
    std::array<char, 4096> m_drain;
};

} // namespace

// TLS is set up when either file is named, and only TLS 1.2 and newer are allowed. Any failure
// while loading the files becomes an Error. With port 80 taken: fallBackToFreePort false returns
// false, and true binds to port 0 instead. Port 0 binds to any free port straight away.
bool HttpServer::Impl::bind() {
    if (!m_options.certFile.empty() || !m_options.keyFile.empty()) {
        try {
            m_tls.emplace(asio::ssl::context::tls_server);
            m_tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                               asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                               asio::ssl::context::no_tlsv1_1);
            m_tls->use_certificate_chain_file(m_options.certFile);
            m_tls->use_private_key_file(m_options.keyFile, asio::ssl::context::pem);
        } catch (const std::exception&) {
            throw Error("Could not use the certificate and key files for HTTPS");
        }
    }
    beast::error_code error;
    // A bind address that cannot be parsed gives false, with no attempt to bind.
    auto address = asio::ip::make_address(m_options.bindAddress, error);
    if (error)
        return false;
    if (m_options.port != 0 && bindTo({address, static_cast<unsigned short>(m_options.port)}))
        return true;
    if (m_options.port != 0 && !m_options.fallBackToFreePort)
        return false;
    return bindTo({address, 0});
}

bool HttpServer::Impl::bindTo(const tcp::endpoint& endpoint) {
    beast::error_code error;
    // A failed first attempt may leave the acceptor open, so it is closed before a second endpoint
    // is tried.
    if (m_acceptor.is_open())
        m_acceptor.close(error);
    m_acceptor.open(endpoint.protocol(), error);
    // Address reuse keeps quick restarts working; port reuse is left off so a second agent cannot bind the
    // same port and take requests meant for the first one.
    m_acceptor.set_option(asio::socket_base::reuse_address(true), error);
    m_acceptor.bind(endpoint, error);
    if (!error)
        m_acceptor.listen(m_options.limits.listenBacklog, error);
    if (error) {
        m_acceptor.close(error);
        return false;
    }
    // Read back from the socket, so that a bind to port 0 reports the port the system chose.
    m_port = m_acceptor.local_endpoint().port();
    return true;
}

bool HttpServer::Impl::serve() {
    // Serving needs a successful bind() first.
    if (!m_acceptor.is_open())
        return false;
    accept();
    std::vector<std::thread> ioThreads;
    for (int i = 1; i < kIoThreads; ++i)
        ioThreads.emplace_back([this] { m_io.run(); });
    // Returns after stop() calls m_io.stop(); the pending accept keeps it running until then.
    m_io.run();
    for (std::thread& thread : ioThreads)
        thread.join();
    // Runs only after the I/O threads have ended, so no further work can be posted to the pool.
    stopWorkers();
    return true;
}

void HttpServer::Impl::accept() {
    // Each accepted socket gets its own strand, which its Connection's handlers then share.
    m_acceptor.async_accept(asio::make_strand(m_io), [this](beast::error_code error, tcp::socket socket) {
        // Aborted means the acceptor was closed or cancelled, so accepting stops for good.
        if (error == asio::error::operation_aborted)
            return;
        if (error) {
            // Out of descriptors, for instance: try again shortly instead of spinning.
            m_acceptRetry.expires_after(std::chrono::milliseconds(100));
            m_acceptRetry.async_wait([this](beast::error_code waitError) {
                if (!waitError)
                    accept();
            });
            return;
        }
        beast::error_code ignored;
        std::string remote = socket.remote_endpoint(ignored).address().to_string();
        // The counter is raised before the check. With the cap at 512, the 513th open connection
        // is closed at once, without a reply.
        if (++m_connections > m_options.limits.maxConnections) {
            --m_connections;
            socket.close(ignored);
        } else if (m_tls) {
            std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(*this, remote,
                                                                               std::move(socket), *m_tls)
                ->start();
        } else {
            std::make_shared<Connection<beast::tcp_stream>>(*this, remote, std::move(socket))->start();
        }
        // Accepting is re-armed for the next connection after each socket is handled.
        accept();
    });
}

// The flag and the cancellations are set under the lock, so a request that starts later is
// cancelled in started() and never slips through.
void HttpServer::Impl::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (const auto& cancellation : m_running)
            cancellation->cancel();
    }
    // Makes every m_io.run() return, which lets serve() go on to join its threads.
    m_io.stop();
}

void HttpServer::Impl::stopWorkers() {
    // Running requests were cancelled, so their workers end soon; queued ones are dropped.
    m_workers.stop();
    m_workers.join();
}

// A request registered after stop() is cancelled at once, so its worker replies 503 without
// calling the handler. It is still inserted so that finished() finds it.
void HttpServer::Impl::started(const std::shared_ptr<RequestCancellation>& cancellation) {
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        cancellation->cancel();
    m_running.insert(cancellation);
}

void HttpServer::Impl::finished(const std::shared_ptr<RequestCancellation>& cancellation) {
    std::lock_guard lock(m_mutex);
    m_running.erase(cancellation);
}

// Each public method forwards to Impl, which the connections also reach directly.
HttpServer::HttpServer(HttpServerOptions options, HttpHandler& handler)
    : m_impl(std::make_unique<Impl>(std::move(options), handler)) {}

HttpServer::~HttpServer() = default;

bool HttpServer::bind() {
    return m_impl->bind();
}

int HttpServer::port() const {
    return m_impl->port();
}

bool HttpServer::serve() {
    return m_impl->serve();
}

void HttpServer::stop() {
    m_impl->stop();
}

} // namespace tessix
