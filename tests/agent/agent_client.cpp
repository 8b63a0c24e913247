/*
 * Sends scrambled requests to a local agent the way the desktop client builds them. post scrambles
 * the mode and each plain field into a fresh FormFields. It composes the URL from a loopback
 * connection with this client's credentials and keeps only the path. The body is then encoded as
 * URL-encoded or multipart and handed to postRaw. postRaw opens a new cpp-httplib client for each
 * call, copies the status and the length headers into AgentReply, and decodes the body, after
 * decompressing it, the same way replies are decoded in the client.
 */
#include "agent/agent_client.h"

#include "protocol/agent_request.h"
#include "protocol/reply_decode.h"

#include <httplib.h>
#include <stdexcept>

namespace tessix::test {

AgentClient::AgentClient(int port, std::string username, std::string password, std::string connectionString)
    : m_port(port), m_username(std::move(username)), m_password(std::move(password)),
      m_connectionString(std::move(connectionString)) {}

AgentReply AgentClient::post(const std::string& mode, const FormFields& plainFields,
                             BodyEncoding encoding) const {
    FormFields fields;
    // The mode is set first, and each plain field is then scrambled under its own name.
    setScrambledField(fields, "mode", mode);
    for (const FormField& field : plainFields.fields())
        setScrambledField(fields, field.name, field.value);
    AgentConnection connection{"http://127.0.0.1:" + std::to_string(m_port) + "/Tessix.aspx", m_username,
                               m_password, m_connectionString};
    std::string url = composeAgentRequest(fields, connection);
    std::string path = url.substr(url.find('/', std::string("http://").size()));
    if (encoding == BodyEncoding::Multipart)
        return postRaw(path, multipartBody(fields), std::string(kMultipartContentType));
    return postRaw(path, urlEncodedBody(fields), std::string(kUrlEncodedContentType));
}

AgentReply AgentClient::postRaw(const std::string& path, const std::string& body,
                                const std::string& contentType) const {
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(m_readTimeout);
    auto result = client.Post(path.c_str(), body, contentType.c_str());
    // A failed connection or a read timeout yields an empty result, which becomes an exception
    // naming the httplib error. An HTTP error status, such as 500 or 413, still returns a reply.
    if (!result)
        throw std::runtime_error("request to the agent failed: " + httplib::to_string(result.error()));
    AgentReply reply;
    reply.status = result->status;
    reply.contentType = result->get_header_value("Content-Type");
    reply.contentLength = result->get_header_value("Content-Length");
    reply.customContentLength = result->get_header_value("Custom-Content-Length");
    reply.body = result->body;
    // Both the raw body and the decoded text are kept, so tests can check gzip bytes and header
    // lengths as well as the text.
    reply.text = decodeReplyText(decompressReply(reply.body), reply.contentType, "");
    return reply;
}

} // namespace tessix::test
