#pragma once

// What the line readers must hand out, computed from the whole file at once; shared by the property tests
// and the fuzz target.

#include "util/stream_lines.h"
#include "util/strings.h"
#include "util/text_codec.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tessix::test {

// The whole file decoded as LineReader decodes a file of that type.
inline std::string wholeTextOfType(std::string_view bytes, int fileType) {
    switch (fileType) {
    case kFileTypeUtf16Le:
        return utf16leToUtf8(bytes.substr(2));
    case kFileTypeUtf8Bom:
        return toValidUtf8(bytes.substr(3));
    case kFileTypeBinary: {
        std::string dotted(bytes);
        std::replace(dotted.begin(), dotted.end(), '\0', '.');
        return ansiToUtf8(dotted);
    }
    default:
        return ansiToUtf8(bytes);
    }
}

// Calls read() until it returns an empty list and returns all the lines in order.
template <class Read> std::vector<std::string> readAllLines(Read&& read) {
    std::vector<std::string> all;
    for (auto lines = read(); !lines.empty(); lines = read())
        all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

// What a reader must yield for a text: text readers exactly the lines of the whole text. The binary reader
// also breaks lines where a read was cut at another control character, so for it only the characters
// between the line ends must agree, and no line may hold a line end.
inline bool readerLinesAgree(const std::vector<std::string>& read, const std::string& wholeText,
                             bool binary) {
    const std::vector<std::string> expected = splitLines(wholeText);
    if (!binary)
        return read == expected;
    const bool noLineEnds = std::none_of(read.begin(), read.end(), [](const std::string& line) {
        return line.find_first_of("\r\n") != std::string::npos;
    });
    return noLineEnds && join(read, "") == join(expected, "");
}

} // namespace tessix::test
