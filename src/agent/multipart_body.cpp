/*
 * Parses a complete multipart/form-data body into request fields. The boundary comes from the
 * content type's parameters, and the parser then walks from delimiter to delimiter. For each part
 * it reads the headers up to the blank line to find the Content-Disposition name, and takes
 * everything up to the next CRLF-prefixed delimiter as the content. Any structural defect throws
 * Error through malformed; fields added before that point stay added.
 */
#include "agent/multipart_body.h"

#include "util/error.h"
#include "util/strings.h"

namespace tessix {

namespace {

// The value of `name=` in a header's parameters (after the first ";"), quotes removed.
std::string headerParameter(std::string_view header, std::string_view name) {
    // The first piece is the header's own value (such as "form-data"), which has no "=" and is
    // skipped. Names are compared lowercased, so `name` must be passed in lowercase; for example `
    // form-data; Name="sql"` gives "sql".
    for (std::string_view piece : splitView(header, ";")) {
        std::string_view trimmed = trimView(piece);
        std::size_t equals = trimmed.find('=');
        if (equals == std::string_view::npos || toLowerAscii(trimView(trimmed.substr(0, equals))) != name)
            continue;
        std::string_view value = trimView(trimmed.substr(equals + 1));
        // Quotes come off only when they stand at both ends of the value.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}

// The field name a part's headers give in Content-Disposition.
std::string partName(std::string_view headers) {
    // Header names match whatever their case, and the first Content-Disposition line decides the
    // name.
    for (std::string_view line : splitView(headers, kCrLf)) {
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos &&
            toLowerAscii(trimView(line.substr(0, colon))) == "content-disposition")
            return headerParameter(line.substr(colon + 1), "name");
    }
    return {};
}

[[noreturn]] void malformed(const char* what) {
    throw Error(std::string("incomplete or malformed multipart body: ") + what);
}

} // namespace

bool isMultipartForm(std::string_view contentType) {
    // Only the part before the first ";" counts, compared lowercased: "Multipart/Form-Data;
    // boundary=x" is true.
    return toLowerAscii(trimView(contentType.substr(0, contentType.find(';')))) == "multipart/form-data";
}

void addMultipartFields(RequestFields& fields, std::string_view contentType, std::string_view body) {
    std::string boundary = headerParameter(contentType, "boundary");
    if (boundary.empty())
        malformed("no boundary");
    std::string delimiter = "--" + boundary;
    // A preamble may stand before the first delimiter; every later delimiter starts a line.
    std::size_t at = startsWith(body, delimiter) ? 0 : body.find(std::string(kCrLf) + delimiter);
    if (at == std::string_view::npos)
        malformed("no delimiter");
    at += startsWith(body, delimiter) ? delimiter.size() : kCrLf.size() + delimiter.size();
    std::string nextDelimiter = std::string(kCrLf) + delimiter;
    while (true) {
        // "--" right after a delimiter marks the closing delimiter; anything after it is ignored.
        if (body.substr(at, 2) == "--")
            return;
        // Any other delimiter line must end with CRLF at once; blanks after the boundary are
        // rejected.
        if (body.substr(at, 2) != kCrLf)
            malformed("a delimiter line is not ended");
        at += 2;
        std::size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string_view::npos)
            malformed("a part's headers are not ended");
        std::string name = partName(body.substr(at, headersEnd - at));
        if (name.empty())
            malformed("a part has no name");
        // The content runs from after the blank line to just before the CRLF that opens the next
        // delimiter. That CRLF belongs to the delimiter: "--b\r\nContent-Disposition: form-data;
        // name=\"a\"\r\n\r\nxyz\r\n--b--" gives a = "xyz".
        std::size_t contentStart = headersEnd + 4;
        std::size_t contentEnd = body.find(nextDelimiter, contentStart);
        if (contentEnd == std::string_view::npos)
            malformed("no closing delimiter");
        fields.add(name, std::string(body.substr(contentStart, contentEnd - contentStart)));
        // Moves just past the next boundary, where the loop expects either "--" or CRLF.
        at = contentEnd + nextDelimiter.size();
    }
}

} // namespace tessix
