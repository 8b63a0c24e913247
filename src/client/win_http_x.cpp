/*
 * An HTTP client on libcurl's easy interface that keeps one handle, and with it a reusable
 * connection, until a setting that shapes the connection changes. Post, Get and ExecuteUrl set the
 * URL and call runExchange. runExchange builds the body, runs one hop per redirect through
 * performHop and configure, checks each redirect, then records an error status and decodes the
 * reply into ResponseStream and ResultSl. The static library callbacks reach the exchange's state
 * through m_transfer, which points at a stack Transfer only while curl_easy_perform runs. Failures
 * drop the handle and throw EWinHttpClientException with the URL appended; a soft cancel ends
 * quietly.
 */
#include "client/win_http_x.h"

#include "util/strings.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <exception>
#include <mutex>

namespace tessix {

namespace {

// Upper bound passed to the library as its upload buffer; a larger m_uploadBufferSize still sets
// onUpload's piece size.
constexpr size_t kMaxLibraryUploadBuffer = 2 * 1024 * 1024;
// Redirects followed before the next one fails the exchange.
constexpr long kMaxRedirects = 10;

CURL* asCurl(void* handle) {
    return static_cast<CURL*>(handle);
}

// curl_global_init must not race with other library calls, so call_once runs it on the first
// Connect of any instance.
void initialiseLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns the request header list of one hop; it lives on performHop's stack until curl_easy_perform,
// which reads it, has returned.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    void add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

// Clears WorkingStatus however the exchange ends.
struct WorkingGuard {
    std::atomic<bool>& flag;
    explicit WorkingGuard(std::atomic<bool>& f) : flag(f) { flag = true; }
    ~WorkingGuard() { flag = false; }
};

// 307 and 308 repeat the request as it was; the other redirects continue with a GET, as browsers do.
HttpRequestMethod methodAfterRedirect(int status, HttpRequestMethod method) {
    // A POST answered with 301, 302 or 303 goes on as a GET, so checkRedirect's cross-address POST
    // refusal only ever meets 307 and 308.
    return status == 307 || status == 308 ? method : HttpRequestMethod::HTTPrm_Get;
}

// Whole seconds print as seconds: 30000 gives "30 s", 1500 gives "1500 ms".
std::string durationText(std::chrono::milliseconds duration) {
    const auto count = duration.count();
    return count % 1000 == 0 ? std::to_string(count / 1000) + " s" : std::to_string(count) + " ms";
}

// A missing or unparsable Content-Length gives 0, which download progress handlers receive as the
// total.
std::int64_t contentLengthOf(const TWinHTTPResponseHeader& header) {
    return parseInt(header.value("Content-Length")).value_or(0);
}

} // namespace

// What the library's callbacks need during one exchange.
struct TWinHttpX::Transfer {
    // The request body; configure turns an empty one into a single space.
    std::string body;
    // Offset of the next body byte onUpload copies; reset before each hop and moved by
    // onSeekUpload.
    size_t uploaded = 0;
    // Most bytes one onUpload call copies; stays 0 unless the body is larger than the upload
    // buffer size.
    size_t pieceSize = 0;
    bool sendCredentials = true; // false once a redirect left the first origin
    // Set by onBody when a block would take ResponseStream past MaxReplySize.
    bool replyTooLarge = false;
    std::chrono::milliseconds silenceLimit{0}; // 0: a silence may last as long as it takes
    // When bytesMoved last changed; the silence check measures from here.
    std::chrono::steady_clock::time_point lastProgress;
    std::int64_t bytesMoved = 0; // sent and received, at lastProgress
    bool silent = false;         // ended because nothing moved for silenceLimit
    // The library writes a detailed message here; a zero first byte means there is none.
    char errorText[CURL_ERROR_SIZE] = {};
    std::exception_ptr callbackFailure; // an event handler's exception, raised again after the exchange
};

TWinHttpX::TWinHttpX() {
    // Set at construction; changing it later through SetRequestHeader drops the connection.
    m_requestHeader.set("User-Agent", kTessixUserAgent);
}

TWinHttpX::~TWinHttpX() {
    Disconnect();
}

void TWinHttpX::Post(std::string_view aUrl) {
    SetUrl(aUrl);
    // Remembered so a later ExecuteUrl uses the same method, unless MultipartPost forces POST.
    FRequestMethod = HttpRequestMethod::HTTPrm_Post;
    runExchange(HttpRequestMethod::HTTPrm_Post);
}

void TWinHttpX::Get(std::string_view aUrl) {
    SetUrl(aUrl);
    FRequestMethod = HttpRequestMethod::HTTPrm_Get;
    runExchange(HttpRequestMethod::HTTPrm_Get);
}

void TWinHttpX::ExecuteUrl(std::string_view aUrl) {
    SetUrl(aUrl);
    runExchange(MultipartPost ? HttpRequestMethod::HTTPrm_Post : FRequestMethod);
}

std::string TWinHttpX::ResponseText() const {
    // Joins the lines decodeReply split, with CR LF between them.
    return join(ResultSl, kCrLf);
}

void TWinHttpX::SetUrl(std::string_view url) {
    // An unchanged URL keeps the handle and its open connection.
    if (url == m_url)
        return;
    if (url.empty()) {
        m_url.clear();
        m_urlParts = HttpUrl{};
        return;
    }
    // The connection is dropped only when sameEndpoint says the new address differs from the
    // current one.
    std::string full = withDefaultScheme(url);
    HttpUrl parts = parseHttpUrl(full);
    dropConnectionIf(!parts.sameEndpoint(m_urlParts));
    m_url = std::move(full);
    m_urlParts = std::move(parts);
}

// The argument is ignored: every call zeroes all three time-outs, which turns off both the connect
// limit and the silence check in configure.
void TWinHttpX::SetTimeout(int /*value*/) {
    FConnectTimeout = 0;
    FSendTimeout = 0;
    FReceiveTimeout = 0;
}

// Negative sizes are ignored. With 0, every non-empty POST body fails in runExchange.
void TWinHttpX::SetUploadBufferSize(int bytes) {
    if (bytes >= 0)
        m_uploadBufferSize = bytes;
}

// Like the other setters below, this drops the handle only when the value changes, so the next
// exchange opens a new one with the new settings.
void TWinHttpX::SetAccessType(HttpAccessType accessType) {
    dropConnectionIf(accessType != m_accessType);
    m_accessType = accessType;
}

void TWinHttpX::SetProxyParams(const TWinHTTPClientProxyParams& params) {
    dropConnectionIf(!(params == m_proxyParams));
    m_proxyParams = params;
}

void TWinHttpX::SetUserName(std::string_view userName) {
    dropConnectionIf(userName != m_userName);
    m_userName = userName;
}

void TWinHttpX::SetPassword(std::string_view password) {
    dropConnectionIf(password != m_password);
    m_password = password;
}

void TWinHttpX::SetRequestHeader(std::string_view name, std::string_view value) {
    // Only a changed User-Agent drops the connection; other headers are sent anew on each hop.
    dropConnectionIf(equalsIgnoreCase(name, "User-Agent") && value != m_requestHeader.value(name));
    m_requestHeader.set(name, value);
}

void TWinHttpX::SetCaCertificateFile(std::string_view path) {
    dropConnectionIf(path != m_caCertificateFile);
    m_caCertificateFile = path;
}

// A kept handle is reused; a null from curl_easy_init is reported as out of memory.
void TWinHttpX::Connect() {
    if (m_handle)
        return;
    initialiseLibraryOnce();
    m_handle = curl_easy_init();
    if (!m_handle)
        throw EWinHttpClientException("Out of memory - URL:" + m_url);
}

void TWinHttpX::Disconnect() {
    if (!m_handle)
        return;
    // Cleanup also closes the connections the handle kept for reuse.
    curl_easy_cleanup(asCurl(m_handle));
    m_handle = nullptr;
}

void TWinHttpX::dropConnectionIf(bool changed) {
    if (changed)
        Disconnect();
}

// Called before each exchange and again before each redirect hop, so the reply fields hold only
// the last hop.
void TWinHttpX::clearReply() {
    ResponseStream.clear();
    ResultSl.clear();
    aResponseContentHeader.clear();
    errorCode = 0;
    errorMessage.clear();
}

void TWinHttpX::runExchange(HttpRequestMethod method) {
    // Checked before WorkingStatus is set, so an empty URL never flags work.
    if (m_url.empty())
        throw EWinHttpClientException("Empty URL");
    WorkingGuard working(WorkingStatus);
    clearReply();
    // ExecuteUrl always passes POST under MultipartPost, so this fires only for Get.
    if (MultipartPost && method != HttpRequestMethod::HTTPrm_Post)
        throw EWinHttpClientException("RequestMethod must be POST in MultipartPost");

    Transfer transfer;
    if (method == HttpRequestMethod::HTTPrm_Post) {
        transfer.body = MultipartPost ? multipartBody(m_fields) : urlEncodedBody(m_fields);
        m_requestHeader.set("Content-Type", MultipartPost ? kMultipartContentType : kUrlEncodedContentType);
        // Throws only when the buffer size is 0 and the body is not empty; a body larger than a
        // nonzero buffer is streamed instead.
        if (transfer.body.size() > size_t(m_uploadBufferSize) && m_uploadBufferSize == 0)
            throw EWinHttpClientException("Invalid HTTP Request: Length is 0");
    }

    Connect();
    // With automatic redirects off, a 3xx stays the final reply and becomes errorCode below.
    const bool followRedirects = !(FInternetOptions & wHttpIo_No_auto_redirect);
    std::string url = m_url;
    // Hop 0 is the first request. A redirect seen at hop 10 fails, so at most 10 redirects and 11
    // hops run.
    for (long redirects = 0;; ++redirects) {
        performHop(transfer, method, url);
        // A cancelled exchange ends quietly: whoever cancelled does not look at the reply.
        if (SoftCanceled)
            return;
        const std::string next = followRedirects ? redirectTarget() : std::string();
        if (next.empty())
            break;
        if (redirects == kMaxRedirects)
            failExchange("Maximum (" + std::to_string(kMaxRedirects) + ") redirects followed");
        // The method changes before the check, so a POST turned into a GET may go on to another
        // address.
        method = methodAfterRedirect(aResponseContentHeader.statusCode(), method);
        checkRedirect(parseHttpUrl(url), parseHttpUrl(next), method);
        if (OnRedirect)
            OnRedirect(*this, aResponseContentHeader.value("Location"));
        // Once a hop leaves the first endpoint, credentials stay off for the rest of the chain,
        // even if a later redirect comes back.
        transfer.sendCredentials = transfer.sendCredentials && parseHttpUrl(next).sameEndpoint(m_urlParts);
        url = next;
        // Drops the redirect reply, whose Location has been read, so its headers do not mix with
        // the next hop's.
        clearReply();
    }

    // Any status of 300 or more becomes errorCode and errorMessage, including an unfollowed 3xx,
    // and the body is still decoded.
    if (aResponseContentHeader.statusCode() >= 300) {
        errorCode = aResponseContentHeader.statusCode();
        errorMessage = aResponseContentHeader.reasonPhrase();
    }
    decodeReply();
}

void TWinHttpX::performHop(Transfer& transfer, HttpRequestMethod method, const std::string& url) {
    curl_easy_reset(asCurl(m_handle)); // options only: the open connection stays for reuse
    configure(transfer, method, url);
    HeaderList headers;
    for (const std::string& line : m_requestHeader.lines())
        headers.add(line);
    headers.add("Expect:"); // the body goes at once, as a browser sends it
    curl_easy_setopt(asCurl(m_handle), CURLOPT_HTTPHEADER, headers.list);

    transfer.uploaded = 0;
    // The callbacks run only inside curl_easy_perform, so m_transfer points at the live Transfer
    // whenever they use it.
    m_transfer = &transfer;
    CURLcode code = curl_easy_perform(asCurl(m_handle));
    m_transfer = nullptr;

    // A handler exception takes precedence over every other outcome; the handle is dropped because
    // the library stopped mid-transfer.
    if (transfer.callbackFailure) {
        Disconnect();
        std::rethrow_exception(transfer.callbackFailure);
    }
    // Tested before silence, size and library errors, so an aborted cancel never surfaces as an
    // error.
    if (SoftCanceled)
        return;
    if (transfer.silent)
        failExchange("Nothing was sent or received for " + durationText(transfer.silenceLimit));
    if (transfer.replyTooLarge)
        failExchange("The reply is larger than " + std::to_string(MaxReplySize) +
                     " bytes, the largest reply this client reads");
    if (code != CURLE_OK)
        failExchange(transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code));
}

std::string TWinHttpX::redirectTarget() const {
    const int status = aResponseContentHeader.statusCode();
    // Only 3xx statuses count; CURLINFO_REDIRECT_URL gives the target the library would follow, or
    // null when there is none.
    if (status < 300 || status >= 400)
        return {};
    char* target = nullptr;
    curl_easy_getinfo(asCurl(m_handle), CURLINFO_REDIRECT_URL, &target);
    return target ? target : "";
}

void TWinHttpX::checkRedirect(const HttpUrl& from, const HttpUrl& to, HttpRequestMethod method) {
    // The downgrade check compares this hop with the next one, while the POST check compares the
    // target with the first URL.
    if (from.scheme == "https" && to.scheme == "http")
        failExchange("A redirect from https to http was refused");
    // The body carries the account: it goes to the origin it was written for, or nowhere.
    if (method == HttpRequestMethod::HTTPrm_Post && !to.sameEndpoint(m_urlParts))
        failExchange("A redirect that posts the request again to another address was refused");
}

// curl_easy_reset cleared every option, so each hop sets all of them again.
void TWinHttpX::configure(Transfer& transfer, HttpRequestMethod method, const std::string& url) {
    CURL* curl = asCurl(m_handle);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps the library from using signals for its time-outs, as needed when transfers run on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Redirects are followed here hop by hop, so this limits every target, redirect ones included,
    // to http and https.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
                     FProtocolVersion == HttpProtocolVersion::HTTPpv_1_0 ? CURL_HTTP_VERSION_1_0
                                                                         : CURL_HTTP_VERSION_1_1);

    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TWinHttpX::onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TWinHttpX::onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    // The progress callback runs at least once a second even while the server is silent, so a cancel is
    // seen between blocks and during a stall.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TWinHttpX::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    if (FConnectTimeout > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(FConnectTimeout));
    // The send and receive time-outs bound a silence, not the whole exchange (the progress callback
    // watches it: the library's low-speed check averages over several seconds and so waits longer).
    transfer.silenceLimit = std::chrono::milliseconds(std::max(FSendTimeout, FReceiveTimeout));
    transfer.lastProgress = std::chrono::steady_clock::now();
    transfer.bytesMoved = 0;

    // Without keep-connection, the library closes each hop's connection after use.
    if (!(FInternetOptions & wHttpIo_Keep_connection))
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    // An empty cookie line starts the cookie engine and adds nothing. An empty cookie file would do the
    // same, but the library keeps that file name in a list that curl_easy_reset drops without freeing.
    if (!(FInternetOptions & wHttpIo_No_cookies))
        curl_easy_setopt(curl, CURLOPT_COOKIELIST, "");

    if (!m_caCertificateFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_caCertificateFile.c_str());
    // Credentials go to every hop that has kept them; CURLAUTH_ANY lets the library pick a scheme
    // the server offers.
    if (transfer.sendCredentials && (!m_userName.empty() || !m_password.empty())) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_userName.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }

    switch (m_accessType) {
    case HttpAccessType::wHttpAt_NO_PROXY:
        curl_easy_setopt(curl, CURLOPT_PROXY, ""); // also ignores the proxy variables of the environment
        break;
    case HttpAccessType::wHttpAt_DEFAULT_PROXY:
        break; // the library follows http_proxy, https_proxy and no_proxy
    case HttpAccessType::wHttpAt_NAMED_PROXY: {
        std::string proxy = m_proxyParams.ProxyServer;
        if (m_proxyParams.ProxyPort > 0)
            proxy += ":" + std::to_string(m_proxyParams.ProxyPort);
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
        // The semicolon-separated bypass list becomes the comma-separated list the library reads.
        std::string bypass = replaceAll(m_proxyParams.ProxyBypass, ";", ",");
        curl_easy_setopt(curl, CURLOPT_NOPROXY, bypass.c_str());
        if (!m_proxyParams.ProxyUserName.empty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, m_proxyParams.ProxyUserName.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, m_proxyParams.ProxyPassword.c_str());
        }
        break;
    }
    }

    if (method == HttpRequestMethod::HTTPrm_Get) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        return;
    }
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // CURLOPT_POSTFIELDS does not copy, so the body in Transfer must stay alive until perform
    // returns, which it does.
    if (transfer.body.size() <= size_t(m_uploadBufferSize)) {
        if (transfer.body.empty())
            transfer.body = " "; // the server always gets a body to read
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, transfer.body.data());
        return;
    }
    // Larger bodies are streamed through onUpload. With a 3 MiB buffer size each piece may be 3
    // MiB, but the library buffer stays at 2 MiB, so each read is at most 2 MiB.
    transfer.pieceSize = size_t(m_uploadBufferSize);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.body.size()));
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE,
                     long(std::min(transfer.pieceSize, kMaxLibraryUploadBuffer)));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &TWinHttpX::onUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, this);
    // Lets the library rewind the body when it must send it again, as in some authentication
    // rounds.
    curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, &TWinHttpX::onSeekUpload);
    curl_easy_setopt(curl, CURLOPT_SEEKDATA, this);
}

void TWinHttpX::decodeReply() {
    // Decompression is bounded by MaxReplySize as well.
    ResponseStream = decompressReply(ResponseStream, unzip_method, MaxReplySize);
    std::string text = decodeReplyText(ResponseStream, aResponseContentHeader.value("Content-Type"),
                                       aResponseContentHeader.value("Content-Encoding"));
    ResultSl = splitLines(text);
}

void TWinHttpX::failExchange(const std::string& systemText) {
    std::string text = systemText;
    // Strips trailing line ends so the message runs straight into " - URL:".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // Drops the handle, since the exchange stopped in an unknown state.
    Disconnect();
    throw EWinHttpClientException(text + " - URL:" + m_url);
}

size_t TWinHttpX::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* transport = static_cast<TWinHttpX*>(self);
    std::string_view line(data, size * count);
    try {
        // An exception is stored instead of crossing the library; returning 0 makes the library
        // abort, and performHop raises it again.
        transport->aResponseContentHeader.addLine(line);
    } catch (...) {
        transport->m_transfer->callbackFailure = std::current_exception();
        return 0;
    }
    return size * count;
}

size_t TWinHttpX::onBody(char* data, size_t size, size_t count, void* self) {
    auto* transport = static_cast<TWinHttpX*>(self);
    // Returning less than the block aborts the transfer; performHop then sees SoftCanceled and
    // returns.
    if (transport->SoftCanceled)
        return 0;
    // The min keeps the room left from going below zero. With MaxReplySize 100 and 90 bytes held,
    // a 20-byte block exceeds the 10 bytes left and stops the transfer.
    if (size * count >
        transport->MaxReplySize - std::min(transport->MaxReplySize, transport->ResponseStream.size())) {
        transport->m_transfer->replyTooLarge = true;
        return 0;
    }
    try {
        transport->ResponseStream.append(data, size * count);
        if (transport->OnDownloadProgress)
            transport->OnDownloadProgress(*transport, std::int64_t(transport->ResponseStream.size()),
                                          contentLengthOf(transport->aResponseContentHeader));
    } catch (...) {
        transport->m_transfer->callbackFailure = std::current_exception();
        return 0;
    }
    return size * count;
}

size_t TWinHttpX::onUpload(char* buffer, size_t size, size_t count, void* self) {
    auto* transport = static_cast<TWinHttpX*>(self);
    Transfer& transfer = *transport->m_transfer;
    if (transport->SoftCanceled)
        return CURL_READFUNC_ABORT;
    // Bounded by pieceSize, the library's buffer and the bytes left; once the whole body is sent
    // the piece is 0, which tells the library the body is complete.
    size_t piece = std::min({transfer.pieceSize, size * count, transfer.body.size() - transfer.uploaded});
    std::memcpy(buffer, transfer.body.data() + transfer.uploaded, piece);
    transfer.uploaded += piece;
    try {
        if (piece > 0 && transport->OnUploadProgress)
            transport->OnUploadProgress(*transport, std::int64_t(transfer.uploaded),
                                        std::int64_t(transfer.body.size()));
    } catch (...) {
        transfer.callbackFailure = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
    return piece;
}

int TWinHttpX::onSeekUpload(void* self, std::int64_t offset, int origin) {
    Transfer& transfer = *static_cast<TWinHttpX*>(self)->m_transfer;
    // Only absolute offsets within the body are accepted; an offset equal to its size makes the
    // next read return 0.
    if (origin != SEEK_SET || offset < 0 || size_t(offset) > transfer.body.size())
        return CURL_SEEKFUNC_FAIL;
    transfer.uploaded = size_t(offset);
    return CURL_SEEKFUNC_OK;
}

int TWinHttpX::onProgress(void* self, std::int64_t, std::int64_t received, std::int64_t, std::int64_t sent) {
    auto* transport = static_cast<TWinHttpX*>(self);
    // A nonzero return aborts the transfer, and performHop then returns quietly.
    if (transport->SoftCanceled)
        return 1;
    Transfer& transfer = *transport->m_transfer;
    if (transfer.silenceLimit.count() == 0)
        return 0;
    const auto now = std::chrono::steady_clock::now();
    // Any change in the total restarts the clock. With a 30 s limit and nothing moving, the
    // callback returns 1 on the first call 30 s after lastProgress.
    if (received + sent != transfer.bytesMoved) {
        transfer.bytesMoved = received + sent;
        transfer.lastProgress = now;
        return 0;
    }
    transfer.silent = now - transfer.lastProgress >= transfer.silenceLimit;
    return transfer.silent ? 1 : 0;
}

} // namespace tessix
