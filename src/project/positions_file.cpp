/*
 * Turns a window placement into one comma-separated line of the positions file, and reads such a
 * line back.
 */
#include "project/positions_file.h"

#include "util/strings.h"

namespace tessix {

std::string positionsLine(const WindowPlacement& placement, int workAreaWidth, int workAreaHeight) {
    WindowPlacement bounds = placement;
    if (placement.maximised) {
        // Example: a work area of 1920 by 1040 gives left 120, top 130, width 1680 and height 780.
        bounds.left = workAreaWidth / 16;
        bounds.top = workAreaHeight / 8;
        bounds.width = workAreaWidth - 2 * (workAreaWidth / 16);
        bounds.height = workAreaHeight - 2 * (workAreaHeight / 8);
    }
    return std::to_string(bounds.left) + "," + std::to_string(bounds.top) + "," +
           std::to_string(bounds.width) + "," + std::to_string(bounds.height) + "," +
           (placement.maximised ? "Max" : "Norm");
}

WindowPlacement placementFromPositionsLine(std::string_view line, const WindowPlacement& current,
                                           int workAreaWidth, int workAreaHeight) {
    std::vector<std::string> fields = split(line, ',');
    // Padding to five fields lets a short line be read by index; fields that were missing are
    // empty and parse as 0.
    fields.resize(5);
    // A maximised line ignores the saved numbers entirely.
    if (trim(fields[4]) == "Max")
        return WindowPlacement{0, 0, workAreaWidth, workAreaHeight, true};
    auto number = [&](int index) { return int(parseInt(fields[size_t(index)]).value_or(0)); };
    WindowPlacement placement = current;
    placement.maximised = false;
    placement.left = number(0);
    placement.top = number(1);
    // A zero or negative size keeps current's, but left and top always take the parsed value, 0
    // included.
    if (number(2) > 0)
        placement.width = number(2);
    if (number(3) > 0)
        placement.height = number(3);
    return placement;
}

} // namespace tessix
