#pragma once

#include <QIcon>
#include <QPixmap>

namespace tessix {

// The 7 x 7 mark of the sorted column's header: a triangle pointing up (ascending) or down (descending).
QPixmap sortMark(bool descending);

// The header's filter button picture: a funnel, drawn brighter while the pointer is over the button.
QIcon filterButtonIcon();

} // namespace tessix
