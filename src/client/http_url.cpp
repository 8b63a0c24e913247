/*
 * Splits an absolute URL with libcurl's URL API into the scheme, host, port and path-with-query of
 * HttpUrl, throwing Error for a URL curl cannot read and for schemes other than http and https.
 * parseHttpUrl owns one CURLU handle for the call and reads each part through urlPart, which
 * copies curl's text and frees it.
 */
#include "client/http_url.h"

#include "util/error.h"
#include "util/strings.h"

#include <curl/curl.h>
#include <memory>

namespace tessix {

namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

[[noreturn]] void failToRead(CURLUcode code, const std::string& url) {
    throw Error(std::string(curl_url_strerror(code)) + " - URL:" + url);
}

// One part of the parsed URL; an absent optional part gives the empty text.
std::string urlPart(CURLU* handle, CURLUPart part, unsigned flags, const std::string& url) {
    char* text = nullptr;
    CURLUcode code = curl_url_get(handle, part, &text, flags);
    // Only a missing query or port counts as empty; any other failure code throws.
    if (code == CURLUE_NO_QUERY || code == CURLUE_NO_PORT)
        return {};
    if (code != CURLUE_OK)
        failToRead(code, url);
    std::string result(text);
    curl_free(text);
    return result;
}

} // namespace

std::string withDefaultScheme(std::string_view url) {
    if (contains(url, "://"))
        return std::string(url);
    return "http://" + std::string(url);
}

HttpUrl parseHttpUrl(const std::string& url) {
    UrlHandle handle(curl_url());
    if (!handle)
        throw Error("Out of memory - URL:" + url);
    // Other schemes are read too, so that they are refused with our own message rather than the parser's.
    if (CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
        code != CURLUE_OK)
        failToRead(code, url);
    HttpUrl parts;
    parts.scheme = toLowerAscii(urlPart(handle.get(), CURLUPART_SCHEME, 0, url));
    if (parts.scheme != "http" && parts.scheme != "https")
        throw Error("Invalid url '" + url + "' - only supports 'http' and 'https' schemes");
    parts.host = toLowerAscii(urlPart(handle.get(), CURLUPART_HOST, 0, url));
    parts.port = int(parseInt(urlPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, url)).value_or(0));
    parts.site = urlPart(handle.get(), CURLUPART_PATH, 0, url);
    if (std::string query = urlPart(handle.get(), CURLUPART_QUERY, 0, url); !query.empty())
        parts.site += "?" + query;
    return parts;
}

} // namespace tessix
