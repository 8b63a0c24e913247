/*
 * Tracks how many popups use each of ten screen positions and computes a popup's rectangle from
 * its slot.
 */
#include "workspace/shell/alert_slots.h"

#include "util/date_time.h"

#include <algorithm>

namespace tessix {

int AlertSlots::take() {
    for (int i = 0; i < kCount; ++i)
        if (m_users[size_t(i)] == 0) {
            m_users[size_t(i)] = 1;
            return i + 1;
        }
    // With all ten busy, slot 1 is shared: its count rises above one, so each release needs a
    // matching take.
    ++m_users[0];
    return 1;
}

void AlertSlots::release(int slot) {
    if (slot < 1 || slot > kCount)
        return;
    int& users = m_users[size_t(slot - 1)];
    users = std::max(0, users - 1);
}

ScreenRect alertPopupRect(const ScreenRect& workArea, int textWidth, int height, int slot) {
    ScreenRect rect;
    rect.width = std::max(110, textWidth + 50);
    rect.height = height;
    rect.left = workArea.left + workArea.width - 50 - rect.width;
    // Example: a work area 1040 high at top 0 puts slot 2 at y 1040 - 60 - 30 = 950.
    rect.top = workArea.top + workArea.height - 30 * slot - 30;
    return rect;
}

std::string pendingAlertLine(double now, std::string_view message) {
    return formatDateTime(now, "yyyy-mm-dd hh:nn:ss") + ": " + std::string(message);
}

} // namespace tessix
