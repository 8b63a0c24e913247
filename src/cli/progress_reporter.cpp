/*
 * Formats and writes the progress lines for ProgressReporter. start resets the count and the
 * clock. advance stores the count and redraws only once the interval since the last drawing has
 * passed, and finish always writes the closing line. On a terminal each drawing returns to the
 * line start and pads over what a longer earlier line left; elsewhere each drawing is a line of
 * its own.
 */
#include "cli/progress_reporter.h"

#include <algorithm>
#include <ostream>
#include <unistd.h>

namespace tessix {

namespace {

using std::chrono::duration;
using std::chrono::steady_clock;

// A terminal line redrawn more often only flickers; a log line more often only fills the log.
constexpr auto kTerminalInterval = std::chrono::milliseconds(100);
constexpr auto kPlainInterval = std::chrono::seconds(5);
constexpr int kBarWidth = 20;

// For 3725 s: hours 1, minutes 2, seconds "05" gives "2:05". With hours shown it is padded to
// "02:05", giving "1:02:05"; 125 s stays "2:05".
std::string clockText(std::int64_t seconds) {
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 % 60;
    std::string text = std::to_string(seconds % 60);
    text.insert(0, 2 - text.size(), '0');
    text = std::to_string(minutes) + ":" + text;
    if (hours == 0)
        return text;
    text.insert(0, text.size() < 5 ? 1 : 0, '0');
    return std::to_string(hours) + ":" + text;
}

// Whole numbers from 10 a second up; below that one decimal, so a slow count does not read as "0/s".
std::string rateText(double rate) {
    if (rate >= 10)
        return std::to_string(std::int64_t(rate));
    // Rounds to tenths: 3.46 gives 35 tenths, shown as "3.5".
    const auto tenths = std::int64_t(rate * 10 + 0.5);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string bar(std::int64_t done, std::int64_t total) {
    // Clamped so a count past the total fills at most 20 cells; 7 of 20 gives 7 '#' and 13 '.'. It
    // is drawn only when the total is above 0, so the division is by a positive number.
    const auto filled = int(std::clamp<std::int64_t>(done * kBarWidth / total, 0, kBarWidth));
    return "[" + std::string(size_t(filled), '#') + std::string(size_t(kBarWidth - filled), '.') + "]";
}

} // namespace

ProgressReporter::ProgressReporter(std::ostream& out, bool terminal, std::string unit, Clock clock)
    : m_out(out), m_terminal(terminal), m_unit(std::move(unit)), m_clock(std::move(clock)) {}

void ProgressReporter::start(std::string label, std::int64_t total) {
    m_label = std::move(label);
    m_total = std::max<std::int64_t>(total, 0);
    m_done = 0;
    m_started = m_clock();
    m_drawn = m_started;
    m_drawnWidth = 0;
}

void ProgressReporter::advance(std::int64_t done) {
    m_done = done;
    const steady_clock::time_point now = m_clock();
    // m_drawn starts at the start time, so nothing is drawn until one full interval after start().
    if (now - m_drawn < (m_terminal ? steady_clock::duration(kTerminalInterval) : kPlainInterval))
        return;
    m_drawn = now;
    draw(statusText(now));
}

void ProgressReporter::finish() {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_clock() - m_started).count();
    draw(m_label + ": " + std::to_string(m_done) + " " + m_unit + " in " + clockText(seconds));
    if (m_terminal)
        m_out << '\n';
    m_out.flush();
}

std::string ProgressReporter::statusText(steady_clock::time_point now) const {
    const double seconds = duration<double>(now - m_started).count();
    const double rate = seconds > 0 ? double(m_done) / seconds : 0;
    std::string text = m_label + ": ";
    if (m_terminal && m_total > 0)
        text += bar(m_done, m_total) + " ";
    text += std::to_string(m_done);
    if (m_total > 0)
        text += "/" + std::to_string(m_total);
    text += " " + m_unit;
    if (m_total > 0)
        text += " (" + std::to_string(m_done * 100 / m_total) + "%)";
    text += ", " + rateText(rate) + "/s";
    // Time left is the remaining count over the average rate so far, rounded to seconds: 600 left
    // at 20/s gives "0:30 left".
    if (m_total > 0 && rate > 0 && m_done < m_total)
        text += ", " + clockText(std::int64_t(double(m_total - m_done) / rate + 0.5)) + " left";
    return text;
}

void ProgressReporter::draw(const std::string& text) {
    if (!m_terminal) {
        m_out << text << '\n';
        return;
    }
    // For example, a 30-character line followed by a 25-character one gets 5 trailing spaces.
    m_out << '\r' << text << std::string(m_drawnWidth > text.size() ? m_drawnWidth - text.size() : 0, ' ');
    m_drawnWidth = text.size();
    m_out.flush();
}

bool standardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

} // namespace tessix
