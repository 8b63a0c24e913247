/*
 * Looks up icons in the desktop theme by name, with an optional fallback to the application
 * style's standard icon.
 */
#include "ui/widgets/icons.h"

#include <QApplication>

namespace tessix {

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

QIcon themeIcon(const char* name) {
    return QIcon::fromTheme(QString::fromLatin1(name));
}

} // namespace tessix
