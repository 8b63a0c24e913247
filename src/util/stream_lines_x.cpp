/*
 * Chooses how to read a file's lines from its first 1000 bytes. A byte-order mark, or failing that
 * a byte pattern, sets the file type. LineReader then builds at most one of its four readers for
 * that type. It builds none when the file cannot be read, when the type falls to the default case,
 * or when the file is binary and binary was not allowed; m_exitCode records the refused and
 * unreadable cases. getStreamLines passes the call on to whichever reader exists.
 */
#include "util/error.h"
#include "util/stream_lines.h"

#include <cstdio>

namespace tessix {

namespace {

constexpr size_t kDetectionBytes = 1000;

} // namespace

// Two bytes 'M', 'Z' at the start mark binary at once. NUL, TAB, LF and CR are skipped. Each other
// byte below 32 counts, and the fourth such byte decides binary. Bytes above 240 only count toward
// the share: with n = 10 and five of them, 5/10 = 0.5 > 0.4 gives binary. Empty input is not
// binary.
bool looksBinary(const unsigned char* bytes, size_t n) {
    if (n >= 2 && bytes[0] == 'M' && bytes[1] == 'Z')
        return true;
    size_t controls = 0;
    size_t suspects = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char byte = bytes[i];
        if (byte == 0 || byte == '\t' || byte == '\n' || byte == '\r')
            continue;
        if (byte < 32) {
            ++suspects;
            if (++controls >= 4)
                return true;
        } else if (byte > 240) {
            ++suspects;
        }
    }
    return n > 0 && double(suspects) / double(n) > 0.4;
}

// A file that cannot be opened or read is unreadable. The marks are checked as FF FE, then EF BB
// BF, then FE FF, which is treated as binary. An empty file falls to the byte test and comes out
// ANSI.
int detectFileType(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        return kFileTypeUnreadable;
    unsigned char head[kDetectionBytes];
    // At most kDetectionBytes bytes are read; n is smaller for a short file, and only those n
    // bytes are looked at.
    const size_t n = std::fread(head, 1, sizeof head, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return kFileTypeUnreadable;
    if (n >= 2 && head[0] == 0xFF && head[1] == 0xFE)
        return kFileTypeUtf16Le;
    if (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        return kFileTypeUtf8Bom;
    const bool bigEndianBom = n >= 2 && head[0] == 0xFE && head[1] == 0xFF;
    return (bigEndianBom || looksBinary(head, n)) ? kFileTypeBinary : kFileTypeAnsi;
}

LineReader::LineReader(const std::string& fileName, bool allowBinary, size_t bufferSize)
    : m_fileType(detectFileType(fileName)), m_allowBinary(allowBinary) {
    // A refused binary file gets no reader, so getStreamLines returns no lines for it rather than
    // throwing.
    if (m_fileType == kFileTypeBinary && !allowBinary) {
        m_exitCode = kExitBinaryRefused;
        return;
    }
    try {
        switch (m_fileType) {
        case kFileTypeAnsi:
            sln1 = std::make_unique<AnsiLineReader>(fileName, bufferSize);
            break;
        case kFileTypeUtf16Le:
            sln2 = std::make_unique<WideLineReader>(fileName, bufferSize);
            break;
        case kFileTypeBinary:
            sln3 = std::make_unique<BinaryLineReader>(fileName, bufferSize);
            break;
        case kFileTypeUtf8Bom:
            sln4 = std::make_unique<Utf8LineReader>(fileName, bufferSize);
            break;
        default:
            break;
        }
    } catch (const Error&) {
        // The file went away between detection and opening.
        m_fileType = kFileTypeUnreadable;
    }
    // Covers both cases: an unreadable detection, which reaches the default case, and a failed
    // open caught above.
    if (m_fileType == kFileTypeUnreadable)
        m_exitCode = kExitUnreadable;
}

LineReader::~LineReader() = default;

std::vector<std::string> LineReader::getStreamLines() {
    // Only an unreadable file throws. The readers are tried in order, and at most one of them was
    // built.
    if (m_fileType == kFileTypeUnreadable)
        throw Error("x");
    if (sln1)
        return sln1->getStreamLinesWide();
    if (sln2)
        return sln2->getStreamLines();
    if (sln3)
        return sln3->getStreamLinesWide();
    if (sln4)
        return sln4->getStreamLinesWide();
    return {};
}

} // namespace tessix
