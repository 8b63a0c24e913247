#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tessix {

// Selects the code page of ANSI text by its iconv name (default "WINDOWS-1252"); the page must keep ASCII as
// it is. Throws Error for a name iconv does not know or a page that is not ASCII-compatible.
void setAnsiCodePage(const std::string& iconvName);

// The iconv name of the ANSI code page in use.
std::string ansiCodePage();

// ANSI bytes as UTF-8; every byte maps (bytes the code page leaves undefined keep their own code, so
// 0x81 becomes U+0081). Pure ASCII passes through unchanged.
std::string ansiToUtf8(std::string_view bytes);

// ansiToUtf8, appended to `out`.
void appendAnsiAsUtf8(std::string& out, std::string_view bytes);

struct AnsiCodePage;
class IconvConverter;

// Converts ANSI text with the code page in use when it was made, keeping what it needs between calls, so
// that converting many small pieces (lines) costs no more than one large one. Belongs to one thread.
class AnsiDecoder {
public:
    AnsiDecoder();
    ~AnsiDecoder();
    AnsiDecoder(AnsiDecoder&&) noexcept;
    AnsiDecoder& operator=(AnsiDecoder&&) noexcept;

    // Appends ansiToUtf8(bytes) to `out`.
    void append(std::string& out, std::string_view bytes);

private:
    std::shared_ptr<const AnsiCodePage> m_page;
    std::unique_ptr<IconvConverter> m_iconv; // multi-byte pages only
};

// UTF-8 as ANSI bytes; characters the code page cannot hold, and invalid UTF-8, become '?'.
std::string utf8ToAnsi(std::string_view utf8);

// UTF-16 little-endian bytes as UTF-8; an odd trailing byte is ignored, unpaired surrogates become U+FFFD.
std::string utf16leToUtf8(std::string_view bytes);

// utf16leToUtf8, appended to `out`.
void appendUtf16leAsUtf8(std::string& out, std::string_view bytes);

// UTF-8 as UTF-16 little-endian bytes (no byte-order mark); invalid UTF-8 becomes U+FFFD.
std::string utf8ToUtf16le(std::string_view utf8);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The bytes with every invalid UTF-8 sequence replaced by U+FFFD; valid input comes back unchanged.
std::string toValidUtf8(std::string_view bytes);

// toValidUtf8, appended to `out`.
void appendValidUtf8(std::string& out, std::string_view bytes);

} // namespace tessix
