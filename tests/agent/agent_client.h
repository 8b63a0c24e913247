#pragma once

#include "protocol/request_body.h"

#include <chrono>
#include <string>

namespace tessix::test {

// One reply as the agent sent it, and its text decoded as the client decodes it.
struct AgentReply {
    int status = 0;
    std::string contentType;
    std::string contentLength;
    std::string customContentLength;
    std::string body;
    std::string text;
};

enum class BodyEncoding { UrlEncoded, Multipart };

// Posts scrambled requests to an agent on loopback, composed the way the desktop composes them.
class AgentClient {
public:
    AgentClient(int port, std::string username, std::string password, std::string connectionString);

    // The mode with its own fields (plain values; they are scrambled here) and the common fields.
    AgentReply post(const std::string& mode, const FormFields& plainFields = {},
                    BodyEncoding encoding = BodyEncoding::UrlEncoded) const;
    // How long a reply may take before the client gives up and hangs up (60 seconds unless set).
    void setReadTimeout(std::chrono::milliseconds timeout) { m_readTimeout = timeout; }
    // A body exactly as given.
    AgentReply postRaw(const std::string& path, const std::string& body,
                       const std::string& contentType) const;

private:
    int m_port;
    std::string m_username;
    std::string m_password;
    std::string m_connectionString;
    std::chrono::milliseconds m_readTimeout{60'000};
};

} // namespace tessix::test
