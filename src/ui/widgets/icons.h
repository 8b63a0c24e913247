#pragma once

#include <QIcon>
#include <QStyle>

namespace tessix {

// The desktop theme's icon of this name, or the style's standard icon when the theme has none.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback);

// The theme's icon, or no icon (the control then shows its text alone).
QIcon themeIcon(const char* name);

} // namespace tessix
