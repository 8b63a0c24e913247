#pragma once

#include <string>

namespace tessix {

// What `tessix --help` prints: every argument the desktop program acts on.
std::string desktopUsage();

} // namespace tessix
