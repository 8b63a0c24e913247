#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace tessix {

// Where an operation shows what the desktop would put in a message box or a passing notice.
// The desktop shows boxes on its GUI thread, the command line prints, tests record.
class Reporter {
public:
    virtual ~Reporter() = default;
    // A modal error box; returns once the user has seen it.
    virtual void showError(const std::string& text) = 0;
    // A modal information box.
    virtual void showInfo(const std::string& text) = 0;
    // A transient, non-blocking notice.
    virtual void showNotice(const std::string& text) = 0;
};

// Writes every message to standard error, one line each.
class StderrReporter : public Reporter {
public:
    void showError(const std::string& text) override;
    void showInfo(const std::string& text) override;
    void showNotice(const std::string& text) override;
};

// Drops every message (background work whose messages nobody reads).
class SilentReporter : public Reporter {
public:
    void showError(const std::string&) override {}
    void showInfo(const std::string&) override {}
    void showNotice(const std::string&) override {}
};

// Keeps every message in order; safe to use from several threads.
class RecordingReporter : public Reporter {
public:
    enum class Kind { Error, Info, Notice };
    struct Message {
        Kind kind;
        std::string text;
    };

    void showError(const std::string& text) override { record(Kind::Error, text); }
    void showInfo(const std::string& text) override { record(Kind::Info, text); }
    void showNotice(const std::string& text) override { record(Kind::Notice, text); }

    std::vector<Message> messages() const;
    std::vector<std::string> texts(Kind kind) const;

private:
    void record(Kind kind, const std::string& text);

    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
};

} // namespace tessix
