#pragma once

#include <string>
#include <string_view>

namespace tessix {

// Thrown by finalizing to end all processing of a request. It deliberately derives from nothing, so that a
// mode's `catch (const std::exception&)` can never swallow it; only the page catches it.
struct ReplyFinished {};

// The whole reply of one request, built in memory and sent once.
class ReplyBuffer {
public:
    // Appends s.
    void writeX(std::string_view s) { m_text += s; }
    // Appends s and ends the request: no code after the call runs.
    [[noreturn]] void finalizeX(std::string_view s = {});
    // Replaces everything written so far by s (the error reply) and ends the request.
    [[noreturn]] void finalizeX2(std::string_view s);
    // Appends CR LF "[table1]" CR LF and the one-row table holding s.
    void writeTable1(std::string_view s);
    // Appends the one-row table holding s in a column "computed:String".
    void writeTable1NoHeader(std::string_view s);

    // Lengthens the reply by `bytes` and returns where they start, for writers that fill the space in place
    // (valid until the next write).
    char* extend(std::size_t bytes);

    const std::string& text() const { return m_text; }
    // Hands the reply over, leaving the buffer empty.
    std::string takeText() { return std::move(m_text); }

private:
    std::string m_text;
};

} // namespace tessix
