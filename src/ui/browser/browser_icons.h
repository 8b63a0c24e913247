#pragma once

#include <QIcon>

namespace tessix {

// The object browser's images by index: 0 key column, 1 table (and other objects), 2 view, 3 procedure,
// 4 function, 5 trigger, 7 group.
QIcon browserIcon(int image);

} // namespace tessix
