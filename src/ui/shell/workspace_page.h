#pragma once

#include "project/ddl_generation.h"
#include "ui/shell/shortcut_help.h"
#include "workspace/shell/task_list.h"

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace tessix {

class PageRegistry;
class PropertyHost;
class WorkspaceServices;
struct OpenedProject;

// The button of the main tool bar that shows a page, with its keys.
struct PageAction {
    QString objectName;
    QString caption;
    QIcon icon = {};
    QList<QKeySequence> keys = {};
    // A labs page: its button shows only while "Show labs" is on (the page stays reachable otherwise).
    bool labs = false;
};

// A task group whose cancel a page handles (the requests it starts carry that group).
struct OwnedTaskGroup {
    std::string groupId;
    TaskList::CancelHandler onCancel;
    // The group's requests show the main please-wait panel, whose Cancel cancels the group's first task.
    bool cancelledByMainPanel = false;
};

class WorkspacePage;

// What a page may ask of the window that holds it.
class PageHost {
public:
    virtual ~PageHost() = default;
    // Makes the page the current one: its button is checked, then the page is told it is active.
    virtual void showPage(WorkspacePage& page) = 0;
    virtual bool isCurrentPage(const WorkspacePage& page) const = 0;
};

// What a page is built with.
struct PageContext {
    WorkspaceServices& services;
    PageHost& host;
    // The window's named controls that the settings stores keep (the session state).
    PropertyHost& settings;
    // The main window: floating panels and dialogs of a page belong to it.
    QWidget& window;
    // The window's pages, so that a page can hand work to another one (find<Interface>()).
    const PageRegistry& pages;
};

// One workspace of the main window (the query editor, the object browser, ...). The window builds its page
// stack, tool-bar buttons, keys, Escape chain, close questions and project reactions from the registered
// pages and knows nothing else of them. Every call comes on the GUI thread.
class WorkspacePage {
public:
    virtual ~WorkspacePage() = default;

    // Unique among the window's pages.
    virtual QString id() const = 0;
    // The page's title ("Query Editor"); the tool-bar button has its own caption.
    virtual QString caption() const = 0;
    // The tool-bar button that shows the page.
    virtual PageAction action() const = 0;
    // The page's widget, placed in the window's page stack (the stack becomes its parent).
    virtual QWidget* widget() const = 0;
    // A panel the window shows at its left beside every page (the object tree); null for none.
    virtual QWidget* sidePanel() const { return nullptr; }

    // The page's commands that work anywhere in the window (their shortcuts are window-wide).
    virtual QList<QAction*> windowActions() const { return {}; }
    // The page's lines of the "Program shortcuts" text: by default the keys of windowActions(); a page whose
    // editors or lists handle keys of their own adds those.
    virtual ShortcutHelp shortcutHelp() const { return {shortcutLines(windowActions()), {}}; }
    // Commands the page adds to the File menu.
    virtual QList<QAction*> fileMenuActions() const { return {}; }
    // The Edit menu items of the page.
    virtual QList<QAction*> editMenuActions() const { return {}; }
    // The Database menu items of the page.
    virtual QList<QAction*> databaseMenuActions() const { return {}; }
    // Commands the page puts on the main tool bar, before the page buttons.
    virtual QList<QAction*> toolBarActions() const { return {}; }
    // The keys of all the window's actions: the page's editors give them up, so that the actions also work
    // while an editor has the focus.
    virtual void yieldWindowKeys(const QList<QKeySequence>&) {}
    // The page became the current one.
    virtual void activated() {}
    // The page's main editor has the keyboard focus (a key that switches pages then leaves it in place).
    virtual bool editorHasFocus() const { return false; }
    // Escape was pressed: true when the page used the key (closing a panel of its own). The current page is
    // asked first, then the others.
    virtual bool handleEscape() { return false; }
    // The debug action (Ctrl+Shift+D) reveals the developer controls: the page shows its own.
    virtual void debugRevealed() {}
    // Developer commands, shown as buttons on the "_Debug" page.
    virtual QList<QAction*> debugPageActions() const { return {}; }
    // The page holds edits not saved yet (the window title shows a marker).
    virtual bool isModified() const { return false; }

    // The open/close sequence of a project.
    virtual void projectOpened(const OpenedProject&) {}
    virtual void projectClosing() {}
    virtual void projectClosed() {}
    // The open project's schema cache was replaced by a refresh.
    virtual void schemaRefreshed() {}
    // A schema refresh started (false) or ended (true): the refresh commands are enabled only between.
    virtual void refreshEnabled(bool) {}
    // The databases of the open project's server (sorted) and the project's database.
    virtual void databasesShown(const std::vector<std::string>& /*databases*/,
                                const std::string& /*current*/) {}
    // A generation of the open project's database text ended.
    virtual void ddlGenerationFinished(const DdlGenerationResult&) {}
    // The program became the active one again: files another copy changed are read again.
    virtual void applicationActivated() {}
    // The demo project is about to open with `firstQuery` as the text to show / has opened (the page that
    // runs queries shows the query, then runs it).
    virtual void demoProjectOpening(const QString& /*firstQuery*/) {}
    virtual void demoProjectOpened() {}

    // Asked before the window closes: empty when the page lets it close, else the question the window
    // asks, closing only when it is answered Yes.
    virtual std::string closeQuestion() const { return {}; }
    // The task groups whose cancel the page handles.
    virtual std::vector<OwnedTaskGroup> ownedTasks() { return {}; }
    // The session state: read from the window's stored controls once, when the start-up has opened the
    // project it names (before the project dialog), and written back to them when the window closes (before
    // the stores save).
    virtual void restoreSession(const PropertyHost&) {}
    virtual void saveSession(PropertyHost&) {}
};

} // namespace tessix
