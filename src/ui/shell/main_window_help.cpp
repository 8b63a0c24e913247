// The Help menu's commands: the shortcuts help built from the window's actions, and the about box.

#include "ui/shell/about_dialog.h"
#include "ui/shell/main_window.h"
#include "ui/shell/shortcut_help.h"
#include "ui/shell/shortcuts_panel.h"

#include <QAction>
#include <QSet>

namespace tessix {

QString MainWindow::shortcutsText() const {
    QSet<const QAction*> pageActions;
    QList<std::pair<QString, ShortcutHelp>> pages;
    m_registry.forEach([&pageActions, &pages](WorkspacePage& page) {
        for (const QAction* action : page.windowActions())
            pageActions.insert(action);
        pages.append({page.caption(), page.shortcutHelp()});
    });
    // Every other action whose keys work window-wide is the window's own, wherever it was made (a menu, the
    // tool bar, a page button); keys of a single widget are its page's to describe.
    QList<QAction*> global;
    for (QAction* action : findChildren<QAction*>()) {
        const Qt::ShortcutContext context = action->shortcutContext();
        if (!pageActions.contains(action) &&
            (context == Qt::WindowShortcut || context == Qt::ApplicationShortcut))
            global << action;
    }
    return shortcutsHelpText(shortcutLines(global), pages);
}

void MainWindow::showShortcuts() {
    m_shortcutsPanel->setHelpText(shortcutsText());
    showPanelCentered(m_shortcutsPanel);
}

void MainWindow::showAbout() {
    auto* about = new AboutDialog(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

} // namespace tessix
