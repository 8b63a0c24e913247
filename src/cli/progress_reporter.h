#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace tessix {

// The progress of a long command, on standard error. On a terminal one line is redrawn in place: a bar,
// the count, the rate and the time left. Elsewhere (a log file, a pipe) a plain line is written now and
// then, so the log stays readable. The last line says how many were done and how long it took.
class ProgressReporter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `unit` names what is counted ("rows"); the clock is the steady clock unless a test gives its own.
    ProgressReporter(std::ostream& out, bool terminal, std::string unit, Clock clock = &defaultClock);

    // Starts counting; a total of 0 means it is not known (no bar and no time left then).
    void start(std::string label, std::int64_t total);
    // How many are done so far; drawn when enough time passed since the last drawing.
    void advance(std::int64_t done);
    // Writes the closing line.
    void finish();

private:
    static std::chrono::steady_clock::time_point defaultClock() { return std::chrono::steady_clock::now(); }
    std::string statusText(std::chrono::steady_clock::time_point now) const;
    void draw(const std::string& text);

    std::ostream& m_out;
    bool m_terminal;
    std::string m_unit;
    Clock m_clock;
    std::string m_label;
    std::int64_t m_total = 0;
    std::int64_t m_done = 0;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_drawn;
    size_t m_drawnWidth = 0; // of the line on the terminal, to blank what a shorter line leaves
};

// True when standard error is a terminal.
bool standardErrorIsTerminal();

} // namespace tessix
