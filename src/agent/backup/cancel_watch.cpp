/*
 * Checks for the cancel file. An error while checking counts as no file, and the removal's own
 * error is ignored before RunCanceled is thrown.
 */
#include "agent/backup/cancel_watch.h"

namespace tessix {

void CancelWatch::check() const {
    std::error_code error;
    if (!std::filesystem::exists(m_cancelFile, error))
        return;
    m_progress.append("");
    m_progress.append("[finalization]");
    m_progress.append(kCanceledMarker);
    std::filesystem::remove(m_cancelFile, error);
    throw RunCanceled{};
}

} // namespace tessix
