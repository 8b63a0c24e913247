#pragma once

#include "client/loopback_server.h"
#include "protocol/reply_framing.h"
#include "protocol/scramble.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tessix::test {

// A fake agent page that answers each request with the next canned reply (the last one repeats) and keeps
// the unscrambled fields of every request it saw.
class CannedAgent {
public:
    struct Request {
        std::string path;
        std::string contentType;
        std::string mode, sql, username, password, connectionMethod, connectionString;
        std::string field(const std::string& name) const;
        std::map<std::string, std::string> raw;
    };

    CannedAgent() {
        // Bodies are read through a content reader, as the real agent reads them, so that no size limit of
        // the server's form parsing applies.
        auto answer = [this](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) {
            Request request = read(req, reader);
            std::lock_guard lock(m_mutex);
            m_requests.push_back(std::move(request));
            std::string reply = m_replies.empty() ? std::string() : m_replies.front();
            if (m_replies.size() > 1)
                m_replies.pop_front();
            res.set_content(reply, "text/plain; charset=utf-8");
        };
        m_server.server().Post("/Tessix.aspx", answer);
        m_server.server().Post("/TessixCe.aspx", answer);
        m_server.start();
    }

    // The standard header of a good reply, followed by the body.
    static std::string goodReply(const std::string& body = {}) {
        return versionSection("tessix_ASPX_1.0.0.64") +
               standardHeaderRest("SQL 16", "2024-01-02 03:04:05.006", "main") + body;
    }

    void reply(std::vector<std::string> replies) {
        std::lock_guard lock(m_mutex);
        m_replies.assign(replies.begin(), replies.end());
    }
    std::vector<Request> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::string url() const { return m_server.url("/Tessix.aspx"); }

private:
    static Request read(const httplib::Request& req, const httplib::ContentReader& reader) {
        Request request;
        request.path = req.path;
        request.contentType = req.get_header_value("Content-Type");
        if (req.is_multipart_form_data()) {
            std::string part;
            reader(
                [&](const httplib::MultipartFormData& file) {
                    part = file.name;
                    request.raw[part];
                    return true;
                },
                [&](const char* data, size_t size) {
                    request.raw[part].append(data, size);
                    return true;
                });
        } else {
            std::string body;
            reader([&](const char* data, size_t size) {
                body.append(data, size);
                return true;
            });
            httplib::Params params;
            httplib::detail::parse_query_text(body, params);
            for (const auto& [name, value] : params)
                request.raw[name] = value;
        }
        request.mode = request.field("mode");
        request.sql = request.field("sql");
        request.username = request.field("username");
        request.password = request.field("password");
        request.connectionString = request.field("connection_string");
        auto method = request.raw.find("connection_method");
        request.connectionMethod = method == request.raw.end() ? "" : method->second;
        return request;
    }

    mutable std::mutex m_mutex;
    std::deque<std::string> m_replies;
    std::vector<Request> m_requests;
    LoopbackServer m_server; // last, so that it stops before what its handler uses goes away
};

inline std::string CannedAgent::Request::field(const std::string& name) const {
    auto found = raw.find(name);
    return found == raw.end() ? std::string() : decryptX(found->second);
}

} // namespace tessix::test
