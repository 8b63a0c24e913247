#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whole text files as the desktop keeps them: written as UTF-8 with byte-order mark and CR LF line ends,
// replaced in one step, and tried again when another process holds them for a moment (11 attempts, 200 ms
// apart). Every failure ends as an Error naming the file.

namespace tessix {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// File bytes as UTF-8 text by their byte-order mark: EF BB BF UTF-8, FF FE UTF-16 LE; without one, UTF-8
// when the bytes are valid UTF-8, else ANSI.
std::string decodeTextBytes(std::string_view bytes);

// The whole file's bytes. Throws Error "Cannot open file "<path>". <reason>".
std::string readFileBytes(const std::filesystem::path& path);

// The whole file as UTF-8 text (decodeTextBytes).
std::string readTextFile(const std::filesystem::path& path);

// splitLines of readTextFile.
std::vector<std::string> readTextFileLines(const std::filesystem::path& path);

// Replaces the file by the byte-order mark and the text, through a temporary file in the same folder, so
// readers see the old or the new file but never a part. Throws Error "Cannot create file "<path>". <reason>".
void writeTextFileUtf8(const std::filesystem::path& path, std::string_view text);

// Writes a new file under the first free name for `path` (freeFileName) and returns that name. `fill`
// writes the content into the temporary file it is given, in the same folder; that file then takes the free
// name without replacing anything, also what another writer put there meanwhile. When `fill` throws or the
// file cannot take its name, the temporary file is removed and nothing appears under the name. The file
// is not flushed to the disk (exports are made again more cheaply than waited for). Throws what `fill`
// throws, or Error "Cannot create file "<path>". <reason>".
std::string writeNewFile(const std::filesystem::path& path,
                         const std::function<void(const std::filesystem::path& temporary)>& fill);

// writeNewFile of a file holding `head` and then `body`.
std::string writeNewFileBytes(const std::filesystem::path& path, std::string_view head,
                              std::string_view body);

// writeNewFile of a file holding the bytes that `produce` hands, piece by piece, to the sink it is given
// (a write that fails throws Error "Cannot create file "<path>". <reason>").
std::string
writeNewFileStreamed(const std::filesystem::path& path,
                     const std::function<void(const std::function<void(std::string_view)>& sink)>& produce);

// writeTextFileUtf8 of the lines, each ended by CR LF.
void writeTextFileLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Gives the file `from` the name `to` unless something is there already. Returns 0 or the errno (EEXIST
// when the name is taken).
int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Appends the bytes to the file, which is created when missing. Throws Error "Cannot write file "<path>".
// <reason>".
void appendFileBytes(const std::filesystem::path& path, std::string_view bytes);

// Appends the line and CR LF; a new file starts with the UTF-8 byte-order mark. Appends from several
// processes do not interleave.
void appendLineToLog(const std::filesystem::path& path, std::string_view line);

} // namespace tessix

namespace tessix {

// A file written piece by piece under a temporary name in its folder. It appears under its name only when
// it is complete (replaceTarget or keepUnderFreeName); dropped before, it leaves nothing behind.
class PendingFile {
public:
    // Creates the temporary file. Throws Error "Cannot create file "<path>". <reason>".
    explicit PendingFile(std::filesystem::path path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Appends the bytes (gathered into large writes). Throws Error "Cannot create file ...".
    void write(std::string_view bytes);
    // Gives the file its name, replacing what was there.
    void replaceTarget();
    // Gives the file the first free name for its path (freeFileName) without replacing anything; returns it.
    std::string keepUnderFreeName();

private:
    void finishWriting();

    std::filesystem::path m_path;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    std::string m_buffer;
    bool m_kept = false;
};

} // namespace tessix
