#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tessix {

// A rectangle in screen pixels.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The ten places where alert popups stand, one above the other.
class AlertSlots {
public:
    static constexpr int kCount = 10;

    // The first free slot (1 to 10), now taken; slot 1 when all are busy.
    int take();
    // Frees a slot taken before.
    void release(int slot);

private:
    std::array<int, kCount> m_users{};
};

// Where an alert popup of slot `slot` stands: right edge 50 pixels in from the work area's right edge, at
// least 110 pixels wide (the text's width plus 50), at y = work-area height - 30 * slot - 30.
ScreenRect alertPopupRect(const ScreenRect& workArea, int textWidth, int height, int slot);

// The line an alert leaves in "pending_alerts.log": "yyyy-mm-dd hh:nn:ss" + ": " + the message.
std::string pendingAlertLine(double now, std::string_view message);

inline constexpr const char* kPendingAlertsFileName = "pending_alerts.log";

} // namespace tessix
