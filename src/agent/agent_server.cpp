/*
 * Serves the agent's HTTP requests as the handler of its own HttpServer. Each request is matched
 * to the main or compact page by path, checked for method, parsed into fields and run through
 * servePage, and then logged with its mode, status and elapsed time. A parse Error becomes a 400
 * reply. The largest allowed body is read from the web config on each request, with a default when
 * the config cannot be read.
 */
#include "agent/agent_server.h"

#include "agent/agent_site.h"
#include "agent/request_log.h"
#include "protocol/reply_framing.h"
#include "util/error.h"
#include "util/strings.h"

#include <exception>

namespace tessix {

namespace {

bool isLoopback(const std::string& address) {
    return startsWith(address, "127.") || address == "::1" || startsWith(address, "::ffff:127.");
}

// The braces fill HttpServerOptions by position, so their order must follow that type's member
// order.
HttpServerOptions serverOptions(const AgentServerOptions& options) {
    return {options.bindAddress, options.port,  options.fallBackToFreePort, options.certFile, options.keyFile,
            options.threads,     options.limits};
}

// "/Tessix.aspx?mode=x" gives "/Tessix.aspx"; without a '?', find returns npos and substr keeps
// the whole target.
std::string_view pathOf(std::string_view target) {
    return target.substr(0, target.find('?'));
}

HttpReply malformedBodyReply(const std::string& message) {
    return {400, "text/plain; charset=utf-8", errorReply(message)};
}

} // namespace

// m_server is declared after m_options, so serverOptions reads options that are already moved in;
// the server gets this object as its handler.
AgentServer::AgentServer(AgentServerOptions options, PageKind mainPage, PageKind compactPage)
    : m_options(std::move(options)), m_mainPage(std::move(mainPage)), m_compactPage(std::move(compactPage)),
      m_server(serverOptions(m_options), *this) {}

AgentServer::~AgentServer() = default;

const PageKind* AgentServer::pageOf(std::string_view target) const {
    // IIS matches page names without regard to case.
    std::string path = toLowerAscii(pathOf(target));
    if (path == "/tessix.aspx")
        return &m_mainPage;
    if (path == "/tessixce.aspx")
        return &m_compactPage;
    // A null result makes serve answer 404.
    return nullptr;
}

// The target is ignored: every page shares the limit, and reading the config on each call makes
// the limit follow the file's current content.
std::uint64_t AgentServer::maxBodyBytes(const std::string&) {
    try {
        return readWebConfig(m_options.root).maxRequestBytes;
    } catch (const std::exception&) {
        // The page reports the broken configuration on its error page.
        return kDefaultMaxRequestBytes;
    }
}

// Logged with an empty mode and a start of now, so the logged duration is about zero.
HttpReply AgentServer::bodyTooLarge(const HttpRequest& head, std::uint64_t limit) {
    HttpReply reply = requestTooLargeReply(limit);
    log(head, {}, reply.status, std::chrono::steady_clock::now());
    return reply;
}

HttpReply AgentServer::serve(const HttpRequest& request, RequestCancellation& cancellation) {
    auto started = std::chrono::steady_clock::now();
    const PageKind* page = pageOf(request.target);
    // The path is checked before the method, so an unknown path gets 404 whatever its method.
    if (!page)
        return {404, "text/plain; charset=utf-8", "Not found"};
    if (request.method != "GET" && request.method != "POST")
        return {405, "text/plain; charset=utf-8", "Method not allowed"};
    ServedRequest served;
    // Only Error is caught here, so a field that cannot be parsed becomes a 400 reply with the
    // mode left empty.
    try {
        RequestFields fields = requestFields(request.target, request.contentType, request.body);
        served = servePage(*page, m_options.root, fields, isLoopback(request.remoteAddress), cancellation);
    } catch (const Error& error) {
        served.reply = malformedBodyReply(error.what());
    }
    // Runs for every reply that reached a page, error replies included.
    log(request, served.mode, served.reply.status, started);
    return std::move(served.reply);
}

void AgentServer::log(const HttpRequest& request, const std::string& mode, int status,
                      std::chrono::steady_clock::time_point started) const {
    if (m_options.logRequests)
        logRequest(std::string(pathOf(request.target)), mode, status,
                   std::chrono::steady_clock::now() - started);
}

} // namespace tessix
