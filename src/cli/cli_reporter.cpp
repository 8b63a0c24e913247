/*
 * Sends errors and notices to the error stream at once; flushInfos writes the held information
 * texts there, then clears them.
 */
#include "cli/cli_reporter.h"

#include <ostream>

namespace tessix {

void CliReporter::showError(const std::string& text) {
    m_err << text << '\n';
}

void CliReporter::showNotice(const std::string& text) {
    m_err << text << '\n';
}

void CliReporter::flushInfos() {
    for (const std::string& text : m_infos)
        m_err << text << '\n';
    m_infos.clear();
}

} // namespace tessix
