#pragma once

#include "util/reporter.h"

#include <set>
#include <string>

namespace tessix {

// A file read in pieces loads every piece on its own, so the boxes a load shows once (a short line, a long
// column name) would come again with every piece; this passes each kind of box on once for the whole file
// and remembers the last error passed on.
class EachBoxOnce : public Reporter {
public:
    explicit EachBoxOnce(Reporter& target) : m_target(target) {}
    void showError(const std::string& text) override;
    void showInfo(const std::string& text) override { m_target.showInfo(text); }
    void showNotice(const std::string& text) override;

    // The last error shown; empty when there was none.
    const std::string& lastError() const { return m_lastError; }

private:
    bool firstOfItsKind(const std::string& text);

    Reporter& m_target;
    std::set<std::string> m_shown; // the first line of every box shown
    std::string m_lastError;
};

} // namespace tessix
