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

SqlEditor* focusedEditor() {
    return qobject_cast<SqlEditor*>(QApplication::focusWidget());
}

} // namespace

QList<QAction*> makeQueryWindowActions(QueryPage& page, WorkspacePage& self, const PageContext& context) {
    WorkspaceServices& services = context.services;
    PageHost& host = context.host;
    QList<QAction*> made;
    auto action = [&](const char* objectName, QList<QKeySequence> keys, auto handler) {
        auto* created = new QAction(&page);
        created->setObjectName(objectName);
        created->setShortcuts(keys);
        created->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(created, &QAction::triggered, &page, handler);
        made << created;
    };
    auto current = [&host, &self] { return host.isCurrentPage(self); };
    auto active = [&services] { return services.projectActive(); };

    action("ActionExecuteSql", {Qt::Key_F5}, [&page, &services, current] {
        QWidget* focus = QApplication::focusWidget();
        if (!current() || focus == static_cast<QWidget*>(page.searchPanel()->searchEdit()))
            return;
        if (focusedEditor() == page.searchPanel()->preview()) {
            const QString selected = page.searchPanel()->preview()->selectedText();
            if (!selected.trimmed().isEmpty())
                page.appendStatementAndExecute(selected);
            return;
        }
        if (services.ensureProjectOpen())
            page.bExecuteSqlClick();
    });
    action("ActionFocusSql", {QKeySequence("Ctrl+Tab")}, [&host, &self, active] {
        if (active())
            host.showPage(self);
    });
    action("ActionShowTab_QueryView", {QKeySequence("Ctrl+Q")}, [&page, active] {
        if (!active())
            return;
        page.results()->showGridView();
        page.editor()->setFocus();
    });
    action("ActionShowTab_HTMLView", {QKeySequence("Ctrl+W")}, [&page, active] {
        if (active())
            page.results()->showHtmlView();
    });
    action("ActionResizeUp", {QKeySequence("Ctrl+Up")}, [&page, active] {
        if (active())
            page.resizeEditor(-1);
    });
    action("ActionResizeDown", {QKeySequence("Ctrl+Down")}, [&page, active] {
        if (active())
            page.resizeEditor(1);
    });
    auto onFocusedEditor = [active](auto command) {
        return [active, command] {
            if (SqlEditor* editor = focusedEditor(); editor && active())
                command(*editor);
        };
    };
    action("Action_Search", {QKeySequence("Ctrl+F")},
           onFocusedEditor([&page](SqlEditor& editor) { page.searchDialog(editor, false); }));
    action("Action_Find_Next", {Qt::Key_F3},
           onFocusedEditor([&page](SqlEditor& editor) { page.searchAgain(editor, false); }));
    action("Action_Find_Prev", {QKeySequence("Shift+F3")},
           onFocusedEditor([&page](SqlEditor& editor) { page.searchAgain(editor, true); }));
    action("Action_Replace", {QKeySequence("Ctrl+R"), QKeySequence("Ctrl+H")},
           onFocusedEditor([&page](SqlEditor& editor) { page.searchDialog(editor, true); }));
    action("ActionPreviousEditor", {QKeySequence("Alt+Left")}, [&page, current] {
        if (current())
            page.pages().previousPage();
    });
    action("ActionNextEditor", {QKeySequence("Alt+Right")}, [&page, current] {
        if (current())
            page.pages().nextPage();
    });
    action("ActionDeletePage", {QKeySequence("Ctrl+Del")}, [&page] {
        if (focusedEditor() == page.editor())
            page.pages().deletePage(page.pages().currentPath());
    });
    action("ActionFindQuery", {QKeySequence("Ctrl+Shift+F")}, [&page, current, active] {
        if (current() && active())
            page.showSearchPanel();
    });
    return made;
}

} // namespace tessix
