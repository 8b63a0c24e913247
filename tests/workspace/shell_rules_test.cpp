// The desktop's command line and the places of its alert popups.

#include "workspace/shell/alert_slots.h"
#include "workspace/shell/command_line.h"

#include <gtest/gtest.h>

namespace tessix {

// Switches match with case and may start with "/". A value follows the first "=" or ":", whichever
// comes first, so the value may itself hold the other sign. A bare name gives no value.
TEST(CommandLine, SwitchesAndValues) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool hasDebug;
        const char* project;
    };
    const Case cases[] = {
        {"plain", {"debug", "project=Sales"}, true, "Sales"},
        {"slashes and colon", {"/debug", "/project:Sales=2"}, true, "Sales=2"},
        {"equals before colon", {"project=a:b"}, false, "a:b"},
        {"case counts", {"Debug", "Project=x"}, false, ""},
        {"a switch is not a value", {"project"}, false, ""},
    };
    for (const Case& c : cases) {
        const CommandLine commandLine(c.arguments);
        EXPECT_EQ(commandLine.hasSwitch("debug"), c.hasDebug) << c.name;
        EXPECT_EQ(commandLine.switchValue("project"), c.project) << c.name;
    }
}

TEST(AlertSlots, PopupsStandInTheirSlots) {
    const ScreenRect work{0, 0, 1000, 700};
    // Slot 1 is 110 wide, its right edge 50 inside the work area and its top at 640. A text width
    // of 200 widens the popup to 250, and slot 3 stands 60 higher.
    const ScreenRect first = alertPopupRect(work, 20, 26, 1);
    EXPECT_EQ(first.width, 110);
    EXPECT_EQ(first.left + first.width, 950);
    EXPECT_EQ(first.top, 640);
    EXPECT_EQ(alertPopupRect(work, 200, 26, 3).width, 250);
    EXPECT_EQ(alertPopupRect(work, 200, 26, 3).top, 580);
    AlertSlots alertSlots;
    // Slots are handed out from 1 up to kCount. Once all are taken, take gives 1 again, and a
    // released slot is the next one given.
    for (int expected = 1; expected <= AlertSlots::kCount; ++expected)
        EXPECT_EQ(alertSlots.take(), expected);
    EXPECT_EQ(alertSlots.take(), 1);
    alertSlots.release(4);
    EXPECT_EQ(alertSlots.take(), 4);
}

} // namespace tessix
