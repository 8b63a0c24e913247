#pragma once

#include <filesystem>
#include <optional>

namespace tessix {

// The report a crash leaves in the settings folder until the next start offers it.
inline constexpr const char* kCrashReportFileName = "crash_report.txt";

// Writes a report (signal, program, backtrace) into `folder` when the program dies of a fatal signal, then
// lets the signal end the program as it would have.
void installCrashHandler(const std::filesystem::path& folder);

// The report the last run left behind, renamed with a time stamp so that it is offered once; nothing when
// the last run ended normally.
std::optional<std::filesystem::path> takeCrashReport(const std::filesystem::path& folder);

} // namespace tessix
