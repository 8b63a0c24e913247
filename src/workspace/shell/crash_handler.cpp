/*
 * Leaves a crash report for the next start. installCrashHandler stores the report path and
 * installs a handler for five fatal signals. The handler writes the signal name and a backtrace to
 * that path through a raw file descriptor, then re-raises the signal. takeCrashReport later
 * renames the report, so the start after that does not find it again.
 */
#include "workspace/shell/crash_handler.h"

#include "util/file_names.h"

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace tessix {

namespace fs = std::filesystem;

namespace {

// The handler may not allocate, so the report's path is prepared in advance.
char g_reportPath[4096];

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void writeText(int fd, const char* text) {
    ssize_t ignored = write(fd, text, strlen(text));
    (void)ignored;
}

void onFatalSignal(int signalNumber) {
    int fd = open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, "Tessix Studio ended unexpectedly.\nSignal: ");
        writeText(fd, strsignal(signalNumber));
        writeText(fd, "\n\nBacktrace:\n");
        void* frames[64];
        int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    // Restoring the default action before raising lets the signal end the process as it would
    // have, instead of calling this handler again.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

} // namespace

void installCrashHandler(const fs::path& folder) {
    std::string path = (folder / kCrashReportFileName).string();
    // A path that does not fit along with its terminator installs no handler at all.
    if (path.size() >= sizeof(g_reportPath))
        return;
    std::memcpy(g_reportPath, path.c_str(), path.size() + 1);
    // The first backtrace loads the unwinder, which must not happen inside the handler.
    void* frame[1];
    backtrace(frame, 1);
    for (int signalNumber : kFatalSignals)
        signal(signalNumber, onFatalSignal);
}

std::optional<fs::path> takeCrashReport(const fs::path& folder) {
    fs::path report = folder / kCrashReportFileName;
    std::error_code error;
    if (!fs::is_regular_file(report, error))
        return std::nullopt;
    fs::path kept = timeStampedFileName(report.string());
    fs::rename(report, kept, error);
    if (error)
        return std::nullopt;
    return kept;
}

} // namespace tessix
