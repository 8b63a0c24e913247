#pragma once

#include "project/property_host.h"

#include <string>
#include <string_view>

namespace tessix {

// The positions file's line: left, top, width and height, then "Norm", or for a maximised window "Max"
// with the bounds it gets when restored (a sixteenth of the work area's width and an eighth of its height
// from each edge).
std::string positionsLine(const WindowPlacement& placement, int workAreaWidth, int workAreaHeight);

// The placement a positions line gives: a "Max" window fills the work area maximised; otherwise left and
// top are taken, and width and height when positive (else `current`'s stay). Missing or odd numbers are 0.
WindowPlacement placementFromPositionsLine(std::string_view line, const WindowPlacement& current,
                                           int workAreaWidth, int workAreaHeight);

} // namespace tessix
