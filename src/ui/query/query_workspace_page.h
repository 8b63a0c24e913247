/*
 * Declares the Query page adapter, which plays three roles. As a WorkspacePage it serves the
 * window; through QueryEditorAccess other pages insert, append or run text in the query editor;
 * through CodeCompletionAccess they share its completion. The action getters return copies of
 * lists filled once by the constructor.
 */
#pragma once

#include "ui/shell/code_completion_access.h"
#include "ui/shell/query_editor_access.h"
#include "ui/shell/workspace_page.h"

namespace tessix {

class CodeCompletion;
class CompletionDebugPanel;

class QueryPage;

// The query editor as a page of the main window: its keys and tool-bar command, its part in opening and
// closing projects, the main query's cancel (group "t0"), the editor's session state and the code completion
// of the window's SQL editors.
class QueryWorkspacePage : public WorkspacePage, public QueryEditorAccess, public CodeCompletionAccess {
public:
    explicit QueryWorkspacePage(const PageContext& context);

    // m_page is set by the constructor and never reset, so the reference is always valid.
    QueryPage& page() const { return *m_page; }

    QString id() const override;
    QString caption() const override;
    PageAction action() const override;
    QWidget* widget() const override;
    // The window's shortcut keys come from this list; yieldWindowKeys is then told which keys to
    // take from the editors.
    QList<QAction*> windowActions() const override { return m_windowActions; }
    ShortcutHelp shortcutHelp() const override;
    QList<QAction*> fileMenuActions() const override { return m_fileMenuActions; }
    QList<QAction*> editMenuActions() const override { return m_editMenuActions; }
    QList<QAction*> debugPageActions() const override { return m_debugPageActions; }
    QList<QAction*> toolBarActions() const override { return m_toolBarActions; }
    void yieldWindowKeys(const QList<QKeySequence>& keys) override;
    void activated() override;
    bool editorHasFocus() const override;
    bool handleEscape() override;
    void debugRevealed() override;
    std::string closeQuestion() const override;
    bool isModified() const override;

    void projectOpened(const OpenedProject& opened) override;
    void projectClosing() override;
    void projectClosed() override;
    void applicationActivated() override;
    void demoProjectOpening(const QString& firstQuery) override;
    void demoProjectOpened() override;

    std::vector<OwnedTaskGroup> ownedTasks() override;
    void restoreSession(const PropertyHost& settings) override;
    void saveSession(PropertyHost& settings) override;

    SqlEditor* queryEditor() const override;
    void insertAtCaret(SqlEditor* editor, const QString& text, bool addCommas) override;
    void appendAndSelect(const std::vector<std::string>& lines) override;
    void openInNewPage(const QString& text) override;
    void appendStatementAndExecute(const QString& statement) override;

    void addCompletionTo(SqlEditor* editor) override;
    QString lastAnalysedWord() const override;
    void showCompletionDebug(SqlEditor* editor) override;
    CodeCompletion& completion() const { return *m_completion; }

private:
    // Shared by projectClosing and saveSession.
    void saveCurrentPageAndUnlock();

    // A copy of the context; its host, services and settings are reached through it after
    // construction.
    PageContext m_context;
    // Set in the constructor's initialiser list before any other member is used.
    QueryPage* m_page;
    CompletionDebugPanel* m_completionDebug;
    // Created in the constructor before addCompletionTo is first called.
    CodeCompletion* m_completion;
    QList<QAction*> m_windowActions;
    QList<QAction*> m_fileMenuActions;
    QList<QAction*> m_editMenuActions;
    QList<QAction*> m_debugPageActions;
    QList<QAction*> m_toolBarActions;
};

} // namespace tessix
