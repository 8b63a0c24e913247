#pragma once

#include "project/project_operations.h"
#include "util/reporter.h"

#include <functional>
#include <string>

class QWidget;

namespace tessix {

// Message boxes on the GUI thread (called from a worker, the worker waits until the box is closed); notices
// go to the alert handler.
class GuiReporter : public Reporter {
public:
    // `notice` shows passing notices (showAlert); unset, notices are dropped.
    void setNoticeHandler(std::function<void(const std::string&)> notice) { m_notice = std::move(notice); }

    void showError(const std::string& text) override;
    void showInfo(const std::string& text) override;
    void showNotice(const std::string& text) override;

private:
    std::function<void(const std::string&)> m_notice;
};

// Questions to the user in modal dialogs on the GUI thread.
class GuiQuestions : public ProjectQuestions {
public:
    std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                       const std::string& proposal) override;
    bool confirm(const std::string& question) override;
};

// The window dialogs belong to: the active window, else the first visible top-level one.
QWidget* dialogOwner();

} // namespace tessix
