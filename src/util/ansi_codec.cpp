// The ANSI side of util/text_codec.h. A single-byte code page is turned into two lookup tables once, when
// it is selected, so converting needs no iconv call at all; a multi-byte page is converted by iconv.
#include "util/error.h"
#include "util/text_codec.h"
#include "util/utf8.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace tessix {

// One iconv conversion descriptor; iconv_t keeps state, so each belongs to one thread.
class IconvConverter {
public:
    // iconv_open returns iconv_t(-1) on failure and nothing throws here, so callers check isOpen()
    // before converting.
    IconvConverter(const std::string& to, const std::string& from)
        : m_handle(iconv_open(to.c_str(), from.c_str())) {}
    ~IconvConverter() {
        if (isOpen())
            iconv_close(m_handle);
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool isOpen() const { return m_handle != iconv_t(-1); }

    // Converts `input` into `out` (appended). Bytes iconv rejects are handed to onBad(rest of input, errno:
    // EILSEQ invalid, EINVAL incomplete at the end), which appends a stand-in and returns how many bytes to
    // skip.
    template <class OnBad> void convert(std::string_view input, std::string& out, OnBad&& onBad) {
        // The shift state is reset first, so nothing left from an earlier input carries into this
        // one.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        while (inLeft > 0) {
            // Output goes through a fixed buffer that is appended after each call, so a long input
            // takes several rounds of the loop.
            char buffer[4096];
            char* outPos = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(m_handle, &in, &inLeft, &outPos, &outLeft);
            // errno is saved at once, before the append below can change it.
            const int error = errno;
            out.append(buffer, size_t(outPos - buffer));
            // A successful call has consumed all the input, which ends the loop. E2BIG only means
            // the buffer filled, so the next round goes on with an emptied buffer.
            if (rc != size_t(-1) || error == E2BIG)
                continue;
            // Here `in` points at the rejected bytes, and the callback decides how many to step
            // past. It has to return at least one, or the loop would not move forward.
            const size_t skip = onBad(std::string_view(in, inLeft), error);
            in += skip;
            inLeft -= skip;
            // The state is reset after a skip, so a broken sequence's state does not reach the
            // bytes that follow.
            iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t m_handle;
};

// Conversion data of one code page. It is built once by buildCodePage and shared read-only through
// shared_ptr<const>.
struct AnsiCodePage {
    std::string name;
    bool singleByte = true;
    // UTF-8 form of every byte (single-byte pages only).
    std::array<std::string, 256> toUtf8;
    std::unordered_map<char32_t, unsigned char> fromUnicode;
};

namespace {

std::shared_ptr<const AnsiCodePage> buildCodePage(const std::string& name) {
    // Each byte is converted to UTF-8 on its own, which gives its UTF-8 form or shows that iconv
    // rejects it.
    IconvConverter decoder("UTF-8", name);
    if (!decoder.isOpen())
        throw Error("Unknown ANSI code page: " + name);
    auto page = std::make_shared<AnsiCodePage>();
    page->name = name;
    std::array<bool, 256> undefined{};
    for (int byte = 0; byte < 256; ++byte) {
        const char input = char(byte);
        std::string& utf8 = page->toUtf8[size_t(byte)];
        // A rejected byte is marked undefined. EINVAL means an incomplete sequence, and for a
        // single byte that marks a lead byte, so the page is multi-byte.
        decoder.convert(std::string_view(&input, 1), utf8, [&](std::string_view, int error) {
            // A lead byte of a multi-byte page is an incomplete sequence on its own.
            if (error == EINVAL)
                page->singleByte = false;
            undefined[size_t(byte)] = true;
            return size_t(1);
        });
        // Bytes below 0x80 must map to themselves, because appendWithTable and utf8ToAnsiWithTable
        // copy ASCII runs without any lookup.
        if (byte < 0x80 && utf8 != std::string(1, input))
            throw Error("ANSI code page is not ASCII-compatible: " + name);
    }
    // The reverse table is filled only for single-byte pages, since multi-byte pages convert back
    // through iconv. emplace keeps the first entry, so when two bytes decode to one code point the
    // lower byte wins.
    for (int byte = 0x80; byte < 256 && page->singleByte; ++byte) {
        std::string& utf8 = page->toUtf8[size_t(byte)];
        if (undefined[size_t(byte)])
            continue;
        page->fromUnicode.emplace(decodeUtf8Char(utf8).codePoint, static_cast<unsigned char>(byte));
    }
    // Undefined bytes keep their own code both ways, unless that code is taken by a defined byte.
    for (int byte = 0x80; byte < 256; ++byte) {
        if (!undefined[size_t(byte)])
            continue;
        page->toUtf8[size_t(byte)].clear();
        // An undefined byte 0x81, for example, becomes U+0081, which is two UTF-8 bytes.
        appendUtf8(page->toUtf8[size_t(byte)], char32_t(byte));
        page->fromUnicode.emplace(char32_t(byte), static_cast<unsigned char>(byte));
    }
    return page;
}

// This mutex guards g_codePage. Pages are never changed once built, so a decoder holding one keeps
// using it after setAnsiCodePage replaces the global.
std::mutex g_codePageMutex;
std::shared_ptr<const AnsiCodePage> g_codePage;

std::shared_ptr<const AnsiCodePage> currentCodePage() {
    std::lock_guard lock(g_codePageMutex);
    // The default page is built lazily, on first use.
    if (!g_codePage)
        g_codePage = buildCodePage("WINDOWS-1252");
    return g_codePage;
}

void appendWithTable(const AnsiCodePage& page, std::string& out, std::string_view bytes) {
    // This reserves the input's size plus a quarter, to leave room for high bytes that grow into
    // two or more UTF-8 bytes.
    out.reserve(out.size() + bytes.size() + bytes.size() / 4);
    while (!bytes.empty()) {
        // Each ASCII run is copied whole. Each high byte after it is replaced by its table entry
        // until the next ASCII byte.
        const size_t ascii = asciiPrefixLength(bytes);
        out.append(bytes.substr(0, ascii));
        bytes.remove_prefix(ascii);
        for (; !bytes.empty() && static_cast<unsigned char>(bytes.front()) >= 0x80; bytes.remove_prefix(1))
            out.append(page.toUtf8[static_cast<unsigned char>(bytes.front())]);
    }
}

void utf8ToAnsiWithTable(const AnsiCodePage& page, std::string& out, std::string_view utf8) {
    while (!utf8.empty()) {
        const size_t ascii = asciiPrefixLength(utf8);
        out.append(utf8.substr(0, ascii));
        utf8.remove_prefix(ascii);
        if (utf8.empty())
            return;
        const Utf8Char c = decodeUtf8Char(utf8);
        // An invalid UTF-8 sequence, or a code point the page lacks, becomes '?'. In either case
        // c.length bytes are skipped.
        const auto hit = c.valid ? page.fromUnicode.find(c.codePoint) : page.fromUnicode.end();
        out.push_back(hit == page.fromUnicode.end() ? '?' : char(hit->second));
        utf8.remove_prefix(c.length);
    }
}

} // namespace

void setAnsiCodePage(const std::string& iconvName) {
    // The page is built outside the lock. A bad name therefore throws before the current page
    // changes, and readers are not blocked during the iconv probing.
    auto page = buildCodePage(iconvName);
    std::lock_guard lock(g_codePageMutex);
    g_codePage = std::move(page);
}

std::string ansiCodePage() {
    return currentCodePage()->name;
}

std::string ansiToUtf8(std::string_view bytes) {
    // Pure ASCII text is returned unchanged, since buildCodePage rejects every page that is not
    // ASCII-compatible.
    if (isAscii(bytes))
        return std::string(bytes);
    std::string result;
    appendAnsiAsUtf8(result, bytes);
    return result;
}

void appendAnsiAsUtf8(std::string& out, std::string_view bytes) {
    // A fresh decoder on each call uses whichever page is current at that moment.
    AnsiDecoder().append(out, bytes);
}

// The decoder keeps the page that was current when it was constructed, even if setAnsiCodePage
// changes the global later.
AnsiDecoder::AnsiDecoder() : m_page(currentCodePage()) {}

AnsiDecoder::~AnsiDecoder() = default;

AnsiDecoder::AnsiDecoder(AnsiDecoder&&) noexcept = default;

AnsiDecoder& AnsiDecoder::operator=(AnsiDecoder&&) noexcept = default;

void AnsiDecoder::append(std::string& out, std::string_view bytes) {
    if (m_page->singleByte) {
        appendWithTable(*m_page, out, bytes);
        return;
    }
    // The descriptor is opened on first use, only for multi-byte pages, and later append calls on
    // the same decoder reuse it.
    if (!m_iconv)
        m_iconv = std::make_unique<IconvConverter>("UTF-8", m_page->name);
    // Each rejected byte becomes one kReplacementCharacter, and one byte is skipped. An incomplete
    // trailing sequence therefore gives one replacement per byte.
    m_iconv->convert(bytes, out, [&out](std::string_view, int) {
        appendUtf8(out, kReplacementCharacter);
        return size_t(1);
    });
}

std::string utf8ToAnsi(std::string_view utf8) {
    if (isAscii(utf8))
        return std::string(utf8);
    const auto page = currentCodePage();
    std::string result;
    if (page->singleByte) {
        utf8ToAnsiWithTable(*page, result, utf8);
        return result;
    }
    // A multi-byte page is encoded by a converter opened for this call alone.
    IconvConverter encoder(page->name, "UTF-8");
    encoder.convert(utf8, result, [&result](std::string_view rest, int) {
        result.push_back('?');
        // A character the page cannot hold becomes a single '?', and its whole UTF-8 sequence is
        // skipped.
        return decodeUtf8Char(rest).length;
    });
    return result;
}

} // namespace tessix
