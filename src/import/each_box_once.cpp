/*
 * Passes an error or notice on only the first time its first line appears, and records every error
 * as the last.
 */
#include "import/each_box_once.h"

namespace tessix {

bool EachBoxOnce::firstOfItsKind(const std::string& text) {
    // The text before the first CR is the key (npos keeps the whole text); insert's second is
    // false for a repeat.
    return m_shown.insert(text.substr(0, text.find('\r'))).second;
}

void EachBoxOnce::showError(const std::string& text) {
    // Recorded before the check, so a repeated error still counts as the last.
    m_lastError = text;
    if (firstOfItsKind(text))
        m_target.showError(text);
}

void EachBoxOnce::showNotice(const std::string& text) {
    if (firstOfItsKind(text))
        m_target.showNotice(text);
}

} // namespace tessix
