#pragma once

#include <iosfwd>
#include <string>

namespace tessix {

// The head of a local volume as the "Selected volume" memo shows it: the lines of the line reader's first
// three reads (default buffer, binary files refused), joined by CR LF. Throws Error("File does not exist: "
// + path) for a missing file.
std::string volumePreview(const std::string& path);

// The volume's "[next_session_info]" section, its lines joined by CR LF (empty when it has none). Throws
// Error when the file cannot be read.
std::string volumeNextSession(const std::string& path);

struct VolumeProblem;
struct VolumeSummary;

// Writes what examineVolume found, section by section: start time, job id, tables, line count, table
// details, ranges, the blocks with their row counts and header lines, the next-session lines.
void writeVolumeSummary(const VolumeSummary& summary, std::ostream& out);

// "line " + number + ": " + reason.
std::string volumeProblemText(const VolumeProblem& problem);

// The examine view of a volume: writeVolumeSummary, then a line for every problem; for a file that cannot
// be read, the reason.
std::string volumeExamineText(const std::string& path);

// Throws Error("File does not exist: " + path) unless the path names a file.
void requireExistingFile(const std::string& path);

} // namespace tessix
