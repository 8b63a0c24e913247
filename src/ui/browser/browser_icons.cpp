/*
 * Maps the object browser's image numbers to theme icons, each with a standard style icon as the
 * fallback.
 */
#include "ui/browser/browser_icons.h"

#include "ui/widgets/icons.h"

#include <QHash>

namespace tessix {

QIcon browserIcon(int image) {
    // The table is built once, on the first call. A number with no entry, such as 6, gets a
    // default-constructed null QIcon from value().
    static const QHash<int, QIcon> icons = {
        {0, themeIcon("dialog-password", QStyle::SP_DialogApplyButton)},
        {1, themeIcon("x-office-spreadsheet", QStyle::SP_FileDialogDetailedView)},
        {2, themeIcon("document-preview", QStyle::SP_FileDialogContentsView)},
        {3, themeIcon("system-run", QStyle::SP_CommandLink)},
        {4, themeIcon("accessories-calculator", QStyle::SP_FileIcon)},
        {5, themeIcon("media-playback-start", QStyle::SP_MediaPlay)},
        {7, themeIcon("folder", QStyle::SP_DirIcon)},
    };
    return icons.value(image);
}

} // namespace tessix
