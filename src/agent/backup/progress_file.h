#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tessix {

// The progress file of a run, to which lines are appended while desktops read it. Each append opens the
// file, writes one line with CR LF and closes it; a failed append is tried again up to 20 times in all and
// then dropped, since progress must never stop a run. Without a file (a read-only run) nothing is written.
class ProgressFile {
public:
    explicit ProgressFile(std::optional<std::filesystem::path> file) : m_file(std::move(file)) {}

    void append(std::string_view line) const;
    // Appends every line of `text` (CR LF, CR or LF separated).
    void appendLines(std::string_view text) const;

private:
    std::optional<std::filesystem::path> m_file;
};

// Appends `text` to `file` in one write, creating the file; 0, or the errno value of the failure.
int appendToFile(const std::filesystem::path& file, std::string_view text);

// The markers a finished run leaves as the progress file's last line.
inline constexpr std::string_view kCompletedMarker = "<completed>";
inline constexpr std::string_view kCanceledMarker = "<canceled>";

} // namespace tessix
