#pragma once

#include "client/http_headers.h"
#include "client/http_url.h"
#include "protocol/reply_decode.h"
#include "protocol/request_body.h"
#include "util/error.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

enum class HttpRequestMethod { Get, Post };
enum class HttpProtocolVersion { Http1_0, Http1_1 };
enum class HttpAccessType { NoProxy, DefaultProxy, NamedProxy };

// Request options of a transport (a bit set).
enum HttpInternetOption : unsigned {
    kHttpKeepConnection = 1u << 0, // keep the connection open for the next request
    kHttpNoCookies = 1u << 1,      // neither keep nor send cookies
    kHttpNoAutoRedirect = 1u << 2  // report a redirect reply instead of following it
};

// The named proxy of NamedProxy.
struct ProxySettings {
    std::string proxyServer;
    int proxyPort = 0;
    std::string proxyBypass; // host names separated by "," or ";"
    std::string proxyUserName;
    std::string proxyPassword;

    bool operator==(const ProxySettings&) const = default;
};

// A failure of the transport itself (no reply could be read), with the text the user sees.
class AgentHttpError : public Error {
public:
    explicit AgentHttpError(const std::string& message, int statusCode = 0)
        : Error(message), m_statusCode(statusCode) {}
    int statusCode() const { return m_statusCode; }

private:
    int m_statusCode;
};

// The largest reply body read by default: parsing a reply takes several times its size in memory, so an
// endless or huge reply stops here, well before memory runs out.
inline constexpr std::size_t kDefaultMaxReplySize = std::size_t(256) << 20;

inline constexpr std::string_view kTessixUserAgent =
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; Mozilla/4.0 (compatible; MSIE 6.0; "
    "Windows NT 5.1; SV1) ; InfoPath.2; .NET CLR 3.0.04506.648; .NET CLR 2.0.50727; .NET CLR 3.0.4506.2152; "
    ".NET CLR 3.5.30729; WWTClient2; .NET4.0C; .NET4.0E)";

// The HTTP client of one client object: collects form fields, posts them as one body, reads the whole
// reply whatever its status, undoes compression and keeps the reply as text lines. One connection is kept
// open between exchanges with the same endpoint and settings. Redirects are followed by hand: a body is
// posted again only to the same origin (scheme, host and port), credentials go to the first origin only,
// and an https exchange never continues over http. Used by one thread at a time, except
// cancelled, which any thread may set.
class AgentHttpClient {
public:
    using ProgressEvent = std::function<void(AgentHttpClient& sender, std::int64_t done, std::int64_t total)>;
    using RedirectEvent = std::function<void(AgentHttpClient& sender, const std::string& newUrl)>;

    AgentHttpClient();
    ~AgentHttpClient();
    AgentHttpClient(const AgentHttpClient&) = delete;
    AgentHttpClient& operator=(const AgentHttpClient&) = delete;

    // --- fields of the next body (kept across exchanges; a field set again gets the new value) ---
    // Adds a text field or replaces the value of the field with that name.
    void addMultipartVar(std::string_view field, std::string_view value) { m_fields.set(field, value); }
    void addVariable(std::string_view field, std::string_view value) { m_fields.set(field, value); }
    const FormFields& postVariables() const { return m_fields; }
    FormFields& postVariables() { return m_fields; }

    // --- exchanges; each throws AgentHttpError (or Error) when no reply could be read ---
    // POSTs the fields to the URL with the body encoding of multipartPost.
    void Post(std::string_view aUrl);
    // GETs the URL (fields are not sent).
    void Get(std::string_view aUrl);
    // POST or GET by requestMethod, POST whenever multipartPost is set.
    void executeUrl(std::string_view aUrl);
    void execute() { executeUrl(m_url); }
    // The reply lines joined with CR LF.
    std::string responseText() const;

    // --- settings ---
    // Sets the target; a URL without "://" is taken as http. A new host or port drops the connection.
    void setUrl(std::string_view url);
    const std::string& url() const { return m_url; }
    const HttpUrl& urlParts() const { return m_urlParts; }
    // Sets the connect, send and receive time-outs all to 0 (none), whatever the value.
    void setTimeout(int value);
    // Refuses negative sizes (the size stays as it was).
    void setUploadBufferSize(int bytes);
    int uploadBufferSize() const { return m_uploadBufferSize; }
    // The following drop the open connection when they change anything.
    void setAccessType(HttpAccessType accessType);
    void setProxyParams(const ProxySettings& params);
    void setUserName(std::string_view userName);
    void setPassword(std::string_view password);
    void setRequestHeader(std::string_view name, std::string_view value);
    // A file of trusted certificates to check https servers against, in place of the system's.
    void setCaCertificateFile(std::string_view path);
    std::string requestHeader(std::string_view name) const { return m_requestHeader.value(name); }

    // Opens the connection state now (it also opens on the first exchange); Disconnect closes it.
    void connect();
    void disconnect();
    bool connected() const { return m_handle != nullptr; }

    // --- public state, as the client object reads and sets it ---
    HttpRequestMethod requestMethod = HttpRequestMethod::Get;
    HttpProtocolVersion protocolVersion = HttpProtocolVersion::Http1_1;
    int connectTimeoutMs = 0; // milliseconds; 0 = the library's default
    int sendTimeoutMs = 0;    // milliseconds without progress; 0 = wait as long as it takes
    int receiveTimeoutMs = 0;
    unsigned options = kHttpKeepConnection;
    bool multipartPost = false;
    std::size_t maxReplySize = kDefaultMaxReplySize; // bytes of the body as read and as decompressed
    UnzipMethod unzipMethod = UnzipMethod::Zlib;
    // Keeps the reply only as responseBody (decompressed), without charset decoding or lines: for replies
    // that the caller reads as ASCII, where those passes change nothing.
    bool bodyOnly = false;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> working{false};

    ProgressEvent onUploadProgress;   // after each piece of a body sent in pieces: (sent so far, total)
    ProgressEvent onDownloadProgress; // after each block read: (read so far, Content-Length or 0)
    RedirectEvent onRedirect;         // a redirect reply is being followed

    // --- the last reply ---
    std::string responseBody;            // the body, decompressed
    std::vector<std::string> replyLines; // the decoded body, one entry per line
    HttpResponseHeader responseHeader;
    int errorCode = 0;        // the HTTP status when it is 300 or more
    std::string errorMessage; // its reason phrase

private:
    struct Transfer;

    void runExchange(HttpRequestMethod method);
    void performHop(Transfer& transfer, HttpRequestMethod method, const std::string& url);
    void configure(Transfer& transfer, HttpRequestMethod method, const std::string& url);
    void clearReply();
    std::string redirectTarget() const;
    void checkRedirect(const HttpUrl& from, const HttpUrl& to, HttpRequestMethod method);
    void decodeReply();
    [[noreturn]] void failExchange(const std::string& systemText);
    void dropConnectionIf(bool changed);

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static size_t onUpload(char* buffer, size_t size, size_t count, void* self);
    static int onSeekUpload(void* self, std::int64_t offset, int origin);
    static int onProgress(void* self, std::int64_t, std::int64_t, std::int64_t, std::int64_t);

    void* m_handle = nullptr; // CURL*, kept between exchanges
    std::string m_url;
    HttpUrl m_urlParts;
    int m_uploadBufferSize = 32768;
    HttpAccessType m_accessType = HttpAccessType::NoProxy;
    ProxySettings m_proxyParams;
    std::string m_userName;
    std::string m_password;
    std::string m_caCertificateFile;
    HttpRequestHeader m_requestHeader;
    FormFields m_fields;
    Transfer* m_transfer = nullptr; // the exchange in progress, for the library's callbacks
};

} // namespace tessix
