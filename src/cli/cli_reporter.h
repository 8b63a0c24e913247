#pragma once

#include "util/reporter.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tessix {

// The command line's reporter: errors and notices go to standard error at once; information boxes wait,
// because on success the one a query shows is its result and belongs on standard output.
class CliReporter : public Reporter {
public:
    explicit CliReporter(std::ostream& err) : m_err(err) {}
    void showError(const std::string& text) override;
    void showInfo(const std::string& text) override { m_infos.push_back(text); }
    void showNotice(const std::string& text) override;
    // Writes the waiting information to standard error.
    void flushInfos();

private:
    std::ostream& m_err;
    std::vector<std::string> m_infos;
};

} // namespace tessix
