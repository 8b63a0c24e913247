/*
 * Builds the query page's window-wide commands as QAction objects parented to the page. Each
 * action gets window shortcut context and a handler connected with the page as context object. At
 * trigger time each handler checks some of: whether this page is the host's current page, whether
 * a project is active, and which SqlEditor has focus. It then calls into QueryPage, its QueryPages
 * or its result views. The returned list is what the window uses for shortcuts and help, while the
 * page owns the actions.
 */
#include "ui/query/query_window_actions.h"

#include "ui/query/query_page.h"
#include "ui/query/query_search_panel.h"
#include "ui/query/sql_editor.h"
#include "ui/results/result_views.h"
#include "ui/shell/workspace_page.h"
#include "ui/shell/workspace_services.h"
#include "workspace/query/query_pages.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

namespace tessix {

namespace {

// Returns null both when nothing has focus and when the focused widget is not a SqlEditor, so
// callers test one pointer for both cases.
SqlEditor* focusedEditor() {
    return qobject_cast<SqlEditor*>(QApplication::focusWidget());
}

} // namespace

QList<QAction*> makeQueryWindowActions(QueryPage& page, WorkspacePage& self, const PageContext& context) {
    WorkspaceServices& services = context.services;
    PageHost& host = context.host;
    QList<QAction*> made;
    // Shared maker: window shortcut context lets a key fire while any widget in the page's window
    // has focus. Using the page as the connection context drops the handler along with the page.
    auto action = [&](const char* objectName, const QString& text, QList<QKeySequence> keys, auto handler) {
        auto* created = new QAction(text, &page);
        created->setObjectName(objectName);
        created->setShortcuts(keys);
        created->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(created, &QAction::triggered, &page, handler);
        made << created;
    };
    // Both checks run when the action fires, not when it is made, so they follow later page
    // switches and project openings.
    auto current = [&host, &self] { return host.isCurrentPage(self); };
    auto active = [&services] { return services.projectActive(); };

    // F5 does nothing off the current page or while typing in the search panel's text box.
    action("ActionExecuteSql", QObject::tr("Execute selected query text"), {Qt::Key_F5},
           [&page, &services, current] {
               QWidget* focus = QApplication::focusWidget();
               if (!current() || focus == static_cast<QWidget*>(page.searchPanel()->searchEdit()))
                   return;
               // In the search preview only that preview's selection runs, appended at the end of
               // the query editor; a blank or whitespace-only selection runs nothing.
               if (focusedEditor() == page.searchPanel()->preview()) {
                   const QString selected = page.searchPanel()->preview()->selectedText();
                   if (!selected.trimmed().isEmpty())
                       page.appendStatementAndExecute(selected);
                   return;
               }
               // Otherwise the main query runs only if the services report a project open after
               // being asked to ensure one.
               if (services.ensureProjectOpen())
                   page.bExecuteSqlClick();
           });
    action("ActionFocusSql", QObject::tr("Focus SQL view"), {QKeySequence("Ctrl+Tab")},
           [&host, &self, active] {
               if (active())
                   host.showPage(self);
           });
    action("ActionShowTab_QueryView", QObject::tr("DB view"), {QKeySequence("Ctrl+Q")}, [&page, active] {
        if (!active())
            return;
        page.results()->showGridView();
        page.editor()->setFocus();
    });
    action("ActionShowTab_HTMLView", QObject::tr("HTML view"), {QKeySequence("Ctrl+W")}, [&page, active] {
        if (active())
            page.results()->showHtmlView();
    });
    action("ActionResizeUp", QObject::tr("Editor shorter"), {QKeySequence("Ctrl+Up")}, [&page, active] {
        if (active())
            page.resizeEditor(-1);
    });
    action("ActionResizeDown", QObject::tr("Editor taller"), {QKeySequence("Ctrl+Down")}, [&page, active] {
        if (active())
            page.resizeEditor(1);
    });
    // Wraps a command so that it acts on whichever SqlEditor holds focus, whether the main editor
    // or another one, and only while a project is active. With no focused SqlEditor, the key does
    // nothing.
    auto onFocusedEditor = [active](auto command) {
        return [active, command] {
            if (SqlEditor* editor = focusedEditor(); editor && active())
                command(*editor);
        };
    };
    action("Action_Search", QObject::tr("Find"), {QKeySequence("Ctrl+F")},
           onFocusedEditor([&page](SqlEditor& editor) { page.searchDialog(editor, false); }));
    action("Action_Find_Next", QObject::tr("Find next"), {Qt::Key_F3},
           onFocusedEditor([&page](SqlEditor& editor) { page.searchAgain(editor, false); }));
    action("Action_Find_Prev", QObject::tr("Find previous"), {QKeySequence("Shift+F3")},
           onFocusedEditor([&page](SqlEditor& editor) { page.searchAgain(editor, true); }));
    action("Action_Replace", QObject::tr("Replace"), {QKeySequence("Ctrl+R"), QKeySequence("Ctrl+H")},
           onFocusedEditor([&page](SqlEditor& editor) { page.searchDialog(editor, true); }));
    action("ActionPreviousEditor", QObject::tr("Previous query page"), {QKeySequence("Alt+Left")},
           [&page, current] {
               if (current())
                   page.pages().previousPage();
           });
    action("ActionNextEditor", QObject::tr("Next query page"), {QKeySequence("Alt+Right")}, [&page, current] {
        if (current())
            page.pages().nextPage();
    });
    // Only the page's own editor having focus allows Ctrl+Del. A focused preview or batch editor
    // leaves the page alone, and no current-page or project check applies.
    action("ActionDeletePage", QObject::tr("Delete the query page"), {QKeySequence("Ctrl+Del")}, [&page] {
        if (focusedEditor() == page.editor())
            page.pages().deletePage(page.pages().currentPath());
    });
    action("ActionFindQuery", QObject::tr("Search the query pages"), {QKeySequence("Ctrl+Shift+F")},
           [&page, current, active] {
               if (current() && active())
                   page.showSearchPanel();
           });
    // The actions' lifetime belongs to their parent page; the list only gathers them.
    return made;
}

} // namespace tessix
