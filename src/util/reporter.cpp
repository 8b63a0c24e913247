/*
 * StderrReporter prints every kind of message the same way, one line on standard error.
 * RecordingReporter guards its list with a mutex, so several threads can record and read.
 */
#include "util/reporter.h"

#include <iostream>

namespace tessix {

void StderrReporter::showError(const std::string& text) { std::cerr << text << '\n'; }

void StderrReporter::showInfo(const std::string& text) { std::cerr << text << '\n'; }

void StderrReporter::showNotice(const std::string& text) { std::cerr << text << '\n'; }

std::vector<RecordingReporter::Message> RecordingReporter::messages() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can use it after the lock is released while other threads go
    // on recording.
    return m_messages;
}

std::vector<std::string> RecordingReporter::texts(Kind kind) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> result;
    for (const auto& message : m_messages)
        if (message.kind == kind)
            result.push_back(message.text);
    return result;
}

void RecordingReporter::record(Kind kind, const std::string& text) {
    std::lock_guard lock(m_mutex);
    m_messages.push_back({kind, text});
}

} // namespace tessix
