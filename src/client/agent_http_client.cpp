/*
 * Wraps a libcurl easy handle to send GET or POST requests to an agent, following redirects in its
 * own loop so that each hop can be checked. A setter that changes the endpoint, credentials,
 * proxy, access type, CA file or User-Agent drops the handle, so the next exchange opens a fresh
 * one; the other setters keep it for reuse. runExchange builds the body and then calls performHop
 * for each hop. Each hop resets and reconfigures the handle's options, and points m_transfer at
 * the exchange's Transfer so the static callbacks can reach it. Callback exceptions, silence,
 * oversized replies and library errors disconnect and throw, while a cancel ends the exchange
 * without an error.
 */
#include "client/agent_http_client.h"

#include "util/strings.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <exception>
#include <mutex>

namespace tessix {

namespace {

// Upper bound on the library's upload buffer; a larger piece size still streams through onUpload,
// in reads no larger than the library's buffer.
constexpr size_t kMaxLibraryUploadBuffer = 2 * 1024 * 1024;
// runExchange follows this many redirects and fails on the next one.
constexpr long kMaxRedirects = 10;

CURL* asCurl(void* handle) {
    return static_cast<CURL*>(handle);
}

void initialiseLibraryOnce() {
    // curl_global_init is not thread-safe, so call_once runs it once per process, however many
    // clients connect.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct HeaderList {
    curl_slist* list = nullptr;
    // Owns the header list, so it is freed when performHop returns or throws, after
    // curl_easy_perform has used it.
    ~HeaderList() { curl_slist_free_all(list); }
    void add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

// Clears working however the exchange ends.
struct WorkingGuard {
    std::atomic<bool>& flag;
    explicit WorkingGuard(std::atomic<bool>& f) : flag(f) { flag = true; }
    ~WorkingGuard() { flag = false; }
};

// 307 and 308 repeat the request as it was; the other redirects continue with a GET, as browsers do.
HttpRequestMethod methodAfterRedirect(int status, HttpRequestMethod method) {
    return status == 307 || status == 308 ? method : HttpRequestMethod::Get;
}

std::string durationText(std::chrono::milliseconds duration) {
    const auto count = duration.count();
    // Whole seconds print as seconds: 30000 ms gives "30 s", 1500 ms gives "1500 ms".
    return count % 1000 == 0 ? std::to_string(count / 1000) + " s" : std::to_string(count) + " ms";
}

std::int64_t contentLengthOf(const HttpResponseHeader& header) {
    // A missing or unparsable Content-Length counts as 0, which onBody treats as unknown.
    return parseInt(header.value("Content-Length")).value_or(0);
}

} // namespace

// What the library's callbacks need during one exchange.
struct AgentHttpClient::Transfer {
    std::string body;
    size_t uploaded = 0;
    // Stays 0 when the body goes in one piece through CURLOPT_POSTFIELDS; otherwise it is the
    // upload buffer size, the most onUpload hands over per call.
    size_t pieceSize = 0;
    bool sendCredentials = true; // false once a redirect left the first origin
    bool replyTooLarge = false;
    std::chrono::milliseconds silenceLimit{0}; // 0: a silence may last as long as it takes
    std::chrono::steady_clock::time_point lastProgress;
    std::int64_t bytesMoved = 0; // sent and received, at lastProgress
    bool silent = false;         // ended because nothing moved for silenceLimit
    // The library fills this through CURLOPT_ERRORBUFFER. When its first byte is still 0,
    // performHop falls back to curl_easy_strerror.
    char errorText[CURL_ERROR_SIZE] = {};
    std::exception_ptr callbackFailure; // an event handler's exception, raised again after the exchange
};

AgentHttpClient::AgentHttpClient() {
    m_requestHeader.set("User-Agent", kTessixUserAgent);
}

AgentHttpClient::~AgentHttpClient() {
    disconnect();
}

void AgentHttpClient::Post(std::string_view aUrl) {
    setUrl(aUrl);
    requestMethod = HttpRequestMethod::Post;
    runExchange(HttpRequestMethod::Post);
}

void AgentHttpClient::Get(std::string_view aUrl) {
    setUrl(aUrl);
    requestMethod = HttpRequestMethod::Get;
    runExchange(HttpRequestMethod::Get);
}

void AgentHttpClient::executeUrl(std::string_view aUrl) {
    setUrl(aUrl);
    // Uses the stored requestMethod, except that a multipart post always goes as POST.
    runExchange(multipartPost ? HttpRequestMethod::Post : requestMethod);
}

std::string AgentHttpClient::responseText() const {
    // replyLines stays empty in bodyOnly mode, because decodeReply returns before splitting, so
    // there only responseBody holds the reply.
    return join(replyLines, kCrLf);
}

void AgentHttpClient::setUrl(std::string_view url) {
    // Setting the same URL again keeps the connection. An empty URL is stored as empty, and
    // runExchange then throws "Empty URL".
    if (url == m_url)
        return;
    if (url.empty()) {
        m_url.clear();
        m_urlParts = HttpUrl{};
        return;
    }
    // The URL goes through withDefaultScheme and is then parsed. The handle is dropped only when
    // the new URL reaches another endpoint, so paths on one server share a connection.
    std::string full = withDefaultScheme(url);
    HttpUrl parts = parseHttpUrl(full);
    dropConnectionIf(!parts.sameEndpoint(m_urlParts));
    m_url = std::move(full);
    m_urlParts = std::move(parts);
}

void AgentHttpClient::setTimeout(int /*value*/) {
    connectTimeoutMs = 0;
    sendTimeoutMs = 0;
    receiveTimeoutMs = 0;
}

void AgentHttpClient::setUploadBufferSize(int bytes) {
    // A negative size is ignored and the previous one is kept.
    if (bytes >= 0)
        m_uploadBufferSize = bytes;
}

void AgentHttpClient::setAccessType(HttpAccessType accessType) {
    dropConnectionIf(accessType != m_accessType);
    m_accessType = accessType;
}

void AgentHttpClient::setProxyParams(const ProxySettings& params) {
    dropConnectionIf(!(params == m_proxyParams));
    m_proxyParams = params;
}

void AgentHttpClient::setUserName(std::string_view userName) {
    dropConnectionIf(userName != m_userName);
    m_userName = userName;
}

void AgentHttpClient::setPassword(std::string_view password) {
    dropConnectionIf(password != m_password);
    m_password = password;
}

void AgentHttpClient::setRequestHeader(std::string_view name, std::string_view value) {
    // Only a changed User-Agent drops the connection; other header changes apply on the next hop
    // without reconnecting, because headers are set again for every hop.
    dropConnectionIf(equalsIgnoreCase(name, "User-Agent") && value != m_requestHeader.value(name));
    m_requestHeader.set(name, value);
}

void AgentHttpClient::setCaCertificateFile(std::string_view path) {
    dropConnectionIf(path != m_caCertificateFile);
    m_caCertificateFile = path;
}

void AgentHttpClient::connect() {
    // An existing handle is reused; curl_easy_init returns null on failure, which is reported as
    // out of memory.
    if (m_handle)
        return;
    initialiseLibraryOnce();
    m_handle = curl_easy_init();
    if (!m_handle)
        throw AgentHttpError("Out of memory - URL:" + m_url);
}

void AgentHttpClient::disconnect() {
    if (!m_handle)
        return;
    curl_easy_cleanup(asCurl(m_handle));
    m_handle = nullptr;
}

void AgentHttpClient::dropConnectionIf(bool changed) {
    if (changed)
        disconnect();
}

void AgentHttpClient::clearReply() {
    responseBody.clear();
    replyLines.clear();
    responseHeader.clear();
    // 0 means no HTTP error; runExchange sets it only when the final status is 300 or more.
    errorCode = 0;
    errorMessage.clear();
}

void AgentHttpClient::runExchange(HttpRequestMethod method) {
    if (m_url.empty())
        throw AgentHttpError("Empty URL");
    // Declared before the checks below, so working is cleared even when one of them throws.
    WorkingGuard guard(working);
    clearReply();
    if (multipartPost && method != HttpRequestMethod::Post)
        throw AgentHttpError("RequestMethod must be POST in MultipartPost");

    Transfer transfer;
    if (method == HttpRequestMethod::Post) {
        // The body is built once per exchange and reused on every redirect hop; Content-Type goes
        // into the persistent request header.
        transfer.body = multipartPost ? multipartBody(m_fields) : urlEncodedBody(m_fields);
        m_requestHeader.set("Content-Type", multipartPost ? kMultipartContentType : kUrlEncodedContentType);
        if (transfer.body.size() > size_t(m_uploadBufferSize) && m_uploadBufferSize == 0)
            throw AgentHttpError("Invalid HTTP Request: Length is 0");
    }

    connect();
    // Redirects are followed by this loop, not by the library, so each hop can be checked and
    // credentials withheld. With kHttpNoAutoRedirect, the 3xx reply ends the loop and is reported
    // through errorCode.
    const bool followRedirects = !(options & kHttpNoAutoRedirect);
    std::string url = m_url;
    for (long redirects = 0;; ++redirects) {
        performHop(transfer, method, url);
        // A cancelled exchange ends quietly: whoever cancelled does not look at the reply.
        if (cancelled)
            return;
        const std::string next = followRedirects ? redirectTarget() : std::string();
        if (next.empty())
            break;
        if (redirects == kMaxRedirects)
            failExchange("Maximum (" + std::to_string(kMaxRedirects) + ") redirects followed");
        // The method changes before checkRedirect, so a 302 after a POST is checked as a GET and
        // may go to another address; a 307 keeps the POST and is held to the first endpoint.
        method = methodAfterRedirect(responseHeader.statusCode(), method);
        checkRedirect(parseHttpUrl(url), parseHttpUrl(next), method);
        if (onRedirect)
            onRedirect(*this, responseHeader.value("Location"));
        // Credentials stay off once any hop leaves the first endpoint, even if a later redirect
        // comes back to it.
        transfer.sendCredentials = transfer.sendCredentials && parseHttpUrl(next).sameEndpoint(m_urlParts);
        url = next;
        // The redirect reply is discarded, so only the last hop's headers and body remain.
        clearReply();
    }

    // Any final status of 300 or more fills errorCode and errorMessage, and the body is still
    // decoded.
    if (responseHeader.statusCode() >= 300) {
        errorCode = responseHeader.statusCode();
        errorMessage = responseHeader.reasonPhrase();
    }
    decodeReply();
}

void AgentHttpClient::performHop(Transfer& transfer, HttpRequestMethod method, const std::string& url) {
    // curl_easy_reset clears every option the last hop set, so configure must set all of them
    // again on each hop.
    curl_easy_reset(asCurl(m_handle)); // options only: the open connection stays for reuse
    configure(transfer, method, url);
    HeaderList headers;
    for (const std::string& line : m_requestHeader.lines())
        headers.add(line);
    headers.add("Expect:"); // the body goes at once, as a browser sends it
    curl_easy_setopt(asCurl(m_handle), CURLOPT_HTTPHEADER, headers.list);

    transfer.uploaded = 0;
    // m_transfer points at the caller's Transfer only during curl_easy_perform, which is the only
    // time the callbacks that dereference it run.
    m_transfer = &transfer;
    CURLcode code = curl_easy_perform(asCurl(m_handle));
    m_transfer = nullptr;

    // A callback failure takes precedence over every other outcome, including a cancel; the handle
    // is dropped because the transfer stopped midway.
    if (transfer.callbackFailure) {
        disconnect();
        std::rethrow_exception(transfer.callbackFailure);
    }
    // A cancel returns before silence, size and library errors are checked, because the aborting
    // callbacks also make curl_easy_perform return an error code.
    if (cancelled)
        return;
    if (transfer.silent)
        failExchange("Nothing was sent or received for " + durationText(transfer.silenceLimit));
    if (transfer.replyTooLarge)
        failExchange("The reply is larger than " + std::to_string(maxReplySize) +
                     " bytes, the largest reply this client reads");
    if (code != CURLE_OK)
        failExchange(transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code));
}

std::string AgentHttpClient::redirectTarget() const {
    const int status = responseHeader.statusCode();
    // Only 3xx replies count. CURLINFO_REDIRECT_URL gives the Location resolved against the
    // current URL, or null when the reply has none.
    if (status < 300 || status >= 400)
        return {};
    char* target = nullptr;
    curl_easy_getinfo(asCurl(m_handle), CURLINFO_REDIRECT_URL, &target);
    return target ? target : "";
}

void AgentHttpClient::checkRedirect(const HttpUrl& from, const HttpUrl& to, HttpRequestMethod method) {
    // An https-to-http hop is refused for every method.
    if (from.scheme == "https" && to.scheme == "http")
        failExchange("A redirect from https to http was refused");
    // The body carries the account: it goes to the origin it was written for, or nowhere.
    if (method == HttpRequestMethod::Post && !to.sameEndpoint(m_urlParts))
        failExchange("A redirect that posts the request again to another address was refused");
}

void AgentHttpClient::configure(Transfer& transfer, HttpRequestMethod method, const std::string& url) {
    CURL* curl = asCurl(m_handle);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
                     protocolVersion == HttpProtocolVersion::Http1_0 ? CURL_HTTP_VERSION_1_0
                                                                     : CURL_HTTP_VERSION_1_1);

    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &AgentHttpClient::onHeader);
    // The callbacks receive the client through these data pointers and reach the hop's Transfer
    // through m_transfer.
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AgentHttpClient::onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    // The progress callback runs at least once a second even while the server is silent, so a cancel is
    // seen between blocks and during a stall.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AgentHttpClient::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    if (connectTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs));
    // The send and receive time-outs bound a silence, not the whole exchange (the progress callback
    // watches it: the library's low-speed check averages over several seconds and so waits longer).
    transfer.silenceLimit = std::chrono::milliseconds(std::max(sendTimeoutMs, receiveTimeoutMs));
    transfer.lastProgress = std::chrono::steady_clock::now();
    transfer.bytesMoved = 0;

    // Without kHttpKeepConnection, the library closes the connection after each hop.
    if (!(options & kHttpKeepConnection))
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    // An empty cookie line starts the cookie engine and adds nothing. An empty cookie file would do the
    // same, but the library keeps that file name in a list that curl_easy_reset drops without freeing.
    if (!(options & kHttpNoCookies))
        curl_easy_setopt(curl, CURLOPT_COOKIELIST, "");

    if (!m_caCertificateFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_caCertificateFile.c_str());
    // Credentials go to the library only while sendCredentials holds and a user name or password
    // is set; CURLAUTH_ANY lets the library pick a scheme the server offers.
    if (transfer.sendCredentials && (!m_userName.empty() || !m_password.empty())) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_userName.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }

    switch (m_accessType) {
    case HttpAccessType::NoProxy:
        curl_easy_setopt(curl, CURLOPT_PROXY, ""); // also ignores the proxy variables of the environment
        break;
    case HttpAccessType::DefaultProxy:
        break; // the library follows http_proxy, https_proxy and no_proxy
    case HttpAccessType::NamedProxy: {
        // A server "proxy" with port 8080 gives "proxy:8080"; port 0 leaves the server text as
        // given.
        std::string proxy = m_proxyParams.proxyServer;
        if (m_proxyParams.proxyPort > 0)
            proxy += ":" + std::to_string(m_proxyParams.proxyPort);
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
        // The bypass list is separated by semicolons, while the library wants commas: "a;b"
        // becomes "a,b".
        std::string bypass = replaceAll(m_proxyParams.proxyBypass, ";", ",");
        curl_easy_setopt(curl, CURLOPT_NOPROXY, bypass.c_str());
        if (!m_proxyParams.proxyUserName.empty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, m_proxyParams.proxyUserName.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, m_proxyParams.proxyPassword.c_str());
        }
        break;
    }
    }

    if (method == HttpRequestMethod::Get) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        return;
    }
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // A body no larger than the upload buffer size is sent in one piece straight from
    // transfer.body, which the library does not copy, so it must outlive the hop. Larger bodies
    // stream through onUpload in pieceSize chunks.
    if (transfer.body.size() <= size_t(m_uploadBufferSize)) {
        if (transfer.body.empty())
            transfer.body = " "; // the server always gets a body to read
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, transfer.body.data());
        return;
    }
    transfer.pieceSize = size_t(m_uploadBufferSize);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.body.size()));
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE,
                     long(std::min(transfer.pieceSize, kMaxLibraryUploadBuffer)));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &AgentHttpClient::onUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, this);
    // The seek callback lets the library rewind the upload when it has to send the body again.
    curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, &AgentHttpClient::onSeekUpload);
    curl_easy_setopt(curl, CURLOPT_SEEKDATA, this);
}

void AgentHttpClient::decodeReply() {
    // In bodyOnly mode the body is decompressed only when it carries the gzip marker, and it is
    // never split into lines. Otherwise it always goes through decompressReply and then
    // decodeReplyText, with the Content-Type and Content-Encoding headers.
    if (bodyOnly) {
        if (hasGzipMarker(responseBody))
            responseBody = decompressReply(responseBody, unzipMethod, maxReplySize);
        return;
    }
    responseBody = decompressReply(responseBody, unzipMethod, maxReplySize);
    std::string text = decodeReplyText(responseBody, responseHeader.value("Content-Type"),
                                       responseHeader.value("Content-Encoding"));
    replyLines = splitLines(text);
}

void AgentHttpClient::failExchange(const std::string& systemText) {
    std::string text = systemText;
    // Trailing line breaks in library texts are cut, so the message runs straight into " - URL:"
    // and the URL.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // The handle is dropped, so the next exchange starts on a new connection.
    disconnect();
    throw AgentHttpError(text + " - URL:" + m_url);
}

size_t AgentHttpClient::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* transport = static_cast<AgentHttpClient*>(self);
    // Returning anything but size * count makes the library abort the transfer. 0 is returned
    // after the exception is stored, since a C++ exception must not pass through the library's C
    // frames.
    std::string_view line(data, size * count);
    try {
        transport->responseHeader.addLine(line);
    } catch (...) {
        transport->m_transfer->callbackFailure = std::current_exception();
        return 0;
    }
    return size * count;
}

size_t AgentHttpClient::onBody(char* data, size_t size, size_t count, void* self) {
    auto* transport = static_cast<AgentHttpClient*>(self);
    if (transport->cancelled)
        return 0;
    // The room left is computed without underflow: maxReplySize minus the smaller of maxReplySize
    // and the current size. With a maximum of 100, a body of 90 and a piece of 20, 20 > 10, so the
    // reply is flagged and the transfer aborted.
    if (size * count >
        transport->maxReplySize - std::min(transport->maxReplySize, transport->responseBody.size())) {
        transport->m_transfer->replyTooLarge = true;
        return 0;
    }
    try {
        // The whole body at once: growing a large reply step by step copies it several times.
        if (transport->responseBody.empty()) {
            const std::int64_t announced = contentLengthOf(transport->responseHeader);
            // Reserves once, on the first piece, and only when Content-Length is positive and
            // within maxReplySize, so an inflated length cannot force a huge allocation.
            if (announced > 0 && std::uint64_t(announced) <= transport->maxReplySize)
                transport->responseBody.reserve(size_t(announced));
        }
        transport->responseBody.append(data, size * count);
        if (transport->onDownloadProgress)
            transport->onDownloadProgress(*transport, std::int64_t(transport->responseBody.size()),
                                          contentLengthOf(transport->responseHeader));
    } catch (...) {
        transport->m_transfer->callbackFailure = std::current_exception();
        return 0;
    }
    return size * count;
}

size_t AgentHttpClient::onUpload(char* buffer, size_t size, size_t count, void* self) {
    auto* transport = static_cast<AgentHttpClient*>(self);
    Transfer& transfer = *transport->m_transfer;
    if (transport->cancelled)
        return CURL_READFUNC_ABORT;
    // Each call hands over the smallest of the piece size, the library's buffer and what remains
    // of the body; returning 0 at the end tells the library the upload is done.
    size_t piece = std::min({transfer.pieceSize, size * count, transfer.body.size() - transfer.uploaded});
    std::memcpy(buffer, transfer.body.data() + transfer.uploaded, piece);
    transfer.uploaded += piece;
    try {
        if (piece > 0 && transport->onUploadProgress)
            transport->onUploadProgress(*transport, std::int64_t(transfer.uploaded),
                                        std::int64_t(transfer.body.size()));
    } catch (...) {
        transfer.callbackFailure = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
    return piece;
}

int AgentHttpClient::onSeekUpload(void* self, std::int64_t offset, int origin) {
    Transfer& transfer = *static_cast<AgentHttpClient*>(self)->m_transfer;
    // Only absolute seeks within the body are accepted; anything else makes the library's rewind
    // fail.
    if (origin != SEEK_SET || offset < 0 || size_t(offset) > transfer.body.size())
        return CURL_SEEKFUNC_FAIL;
    transfer.uploaded = size_t(offset);
    return CURL_SEEKFUNC_OK;
}

int AgentHttpClient::onProgress(void* self, std::int64_t, std::int64_t received, std::int64_t,
                                std::int64_t sent) {
    auto* transport = static_cast<AgentHttpClient*>(self);
    if (transport->cancelled)
        return 1;
    Transfer& transfer = *transport->m_transfer;
    // A zero limit turns the silence watch off; a cancel is still checked before this point.
    if (transfer.silenceLimit.count() == 0)
        return 0;
    const auto now = std::chrono::steady_clock::now();
    // Any change in the combined sent and received total restarts the silence clock. With a 30 s
    // limit and the total stuck at 5000 bytes, the first call 30 s after the last change returns
    // 1, which aborts the hop with transfer.silent set.
    if (received + sent != transfer.bytesMoved) {
        transfer.bytesMoved = received + sent;
        transfer.lastProgress = now;
        return 0;
    }
    transfer.silent = now - transfer.lastProgress >= transfer.silenceLimit;
    return transfer.silent ? 1 : 0;
}

} // namespace tessix
