#include "agent/agent_server.h"

#include "agent/agent_site.h"
#include "agent/request_log.h"
#include "util/error.h"
#include "util/strings.h"

#include <chrono>
#include <exception>
#include <httplib.h>

namespace tessix {

namespace {

// IIS matches page names without regard to case; the router matches with a regular expression.
std::string caseInsensitivePattern(std::string_view path) {
    std::string pattern;
    for (char c : path) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            pattern += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            pattern += ']';
        } else if (c == '.') {
            pattern += "\\.";
        } else {
            pattern += c;
        }
    }
    return pattern;
}

bool isLoopback(const std::string& address) {
    return startsWith(address, "127.") || address == "::1" || address == "::ffff:127.0.0.1";
}

void addQueryFields(RequestFields& fields, const httplib::Request& request) {
    for (const auto& [name, value] : request.params)
        fields.add(name, value);
}

void sendReply(httplib::Response& response, const HttpReply& reply) {
    response.status = reply.status;
    response.set_header("Cache-Control", "no-store, no-cache");
    response.set_header("Custom-Content-Length", std::to_string(reply.body.size()));
    response.set_content(reply.body, reply.contentType.c_str());
}

// Reads the body into fields; false when it grew past the limit.
bool readBodyFields(const httplib::Request& request, const httplib::ContentReader& reader,
                    std::uint64_t limit, RequestFields& fields) {
    std::uint64_t total = 0;
    auto counted = [&total, limit](std::size_t length) {
        total += length;
        return total <= limit;
    };
    if (request.is_multipart_form_data()) {
        std::vector<std::pair<std::string, std::string>> parts;
        reader(
            [&parts](const httplib::MultipartFormData& part) {
                parts.emplace_back(part.name, std::string());
                return true;
            },
            [&parts, &counted](const char* data, std::size_t length) {
                if (!counted(length) || parts.empty())
                    return false;
                parts.back().second.append(data, length);
                return true;
            });
        for (auto& [name, value] : parts)
            fields.add(name, std::move(value));
        return total <= limit;
    }
    std::string body;
    reader([&body, &counted](const char* data, std::size_t length) {
        if (!counted(length))
            return false;
        body.append(data, length);
        return true;
    });
    if (total > limit)
        return false;
    addUrlEncodedFields(fields, body);
    return true;
}

std::uint64_t declaredLength(const httplib::Request& request) {
    if (!request.has_header("Content-Length"))
        return 0;
    return std::strtoull(request.get_header_value("Content-Length").c_str(), nullptr, 10);
}

} // namespace

AgentServer::AgentServer(AgentServerOptions options, PageKind mainPage, PageKind compactPage)
    : m_options(std::move(options)), m_mainPage(std::move(mainPage)), m_compactPage(std::move(compactPage)) {}

AgentServer::~AgentServer() = default;

bool AgentServer::bind() {
    if (!m_options.certFile.empty() || !m_options.keyFile.empty()) {
        auto secure =
            std::make_unique<httplib::SSLServer>(m_options.certFile.c_str(), m_options.keyFile.c_str());
        if (!secure->is_valid())
            throw Error("Could not use the certificate and key files for HTTPS");
        m_server = std::move(secure);
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    int threads = m_options.threads;
    m_server->new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<std::size_t>(threads));
    };
    m_server->set_keep_alive_max_count(100000);
    m_server->set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which lets a second agent bind the same port and take
    // requests meant for the first one; address reuse alone keeps quick restarts working.
    m_server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });

    for (const PageKind* kind : {&m_mainPage, &m_compactPage}) {
        std::string pattern = caseInsensitivePattern(kind == &m_mainPage ? "/Tessix.aspx" : "/TessixCe.aspx");
        m_server->Post(pattern, [this, kind](const httplib::Request& request, httplib::Response& response,
                                             const httplib::ContentReader& reader) {
            auto started = std::chrono::steady_clock::now();
            RequestFields fields;
            addQueryFields(fields, request);
            ServedRequest served;
            std::uint64_t limit = kDefaultMaxRequestBytes;
            try {
                limit = readWebConfig(m_options.root).maxRequestBytes;
            } catch (const std::exception&) {
                // servePage reports the broken configuration on its error page.
            }
            if (declaredLength(request) > limit || !readBodyFields(request, reader, limit, fields)) {
                served.reply = requestTooLargeReply(limit);
                response.set_header("Connection", "close");
            } else {
                RequestCancellation cancellation;
                served = servePage(*kind, m_options.root, fields, isLoopback(request.remote_addr), cancellation);
            }
            sendReply(response, served.reply);
            if (m_options.logRequests)
                logRequest(request.path, served.mode, served.reply.status,
                           std::chrono::steady_clock::now() - started);
        });
        m_server->Get(pattern, [this, kind](const httplib::Request& request, httplib::Response& response) {
            auto started = std::chrono::steady_clock::now();
            RequestFields fields;
            addQueryFields(fields, request);
            RequestCancellation cancellation;
            ServedRequest served =
                servePage(*kind, m_options.root, fields, isLoopback(request.remote_addr), cancellation);
            sendReply(response, served.reply);
            if (m_options.logRequests)
                logRequest(request.path, served.mode, served.reply.status,
                           std::chrono::steady_clock::now() - started);
        });
    }
    m_server->set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
            std::string message = "Unknown failure";
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                message = error.what();
            } catch (...) {
            }
            sendReply(response, serverErrorPage(message, false));
        });

    if (m_options.port == 0) {
        m_port = m_server->bind_to_any_port(m_options.bindAddress);
        return m_port > 0;
    }
    if (m_server->bind_to_port(m_options.bindAddress, m_options.port)) {
        m_port = m_options.port;
        return true;
    }
    if (!m_options.fallBackToFreePort)
        return false;
    m_port = m_server->bind_to_any_port(m_options.bindAddress);
    return m_port > 0;
}

bool AgentServer::serve() {
    return m_server && m_server->listen_after_bind();
}

void AgentServer::stop() {
    if (m_server)
        m_server->stop();
}

} // namespace tessix
