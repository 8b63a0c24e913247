#pragma once

#include "ui/query/search_settings.h"
#include "ui/query/statement_text.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QSplitter;

namespace tessix {

class QueryPages;
class QuerySearchPanel;
class GridEditing;
class ResultViews;
class SqlEditor;
class SqlExecution;
class WorkspaceServices;

// The "Query Editor" page: the page tool bar and list, the editor tool bar, the SQL editor and, under a
// splitter, the result views. Runs the main query and keeps the query pages of the open project.
class QueryPage : public QWidget {
    Q_OBJECT
public:
    // `window` hosts the page's floating panel (the query search).
    // A statement "backup_database..." calls `startBackup` instead of running.
    QueryPage(WorkspaceServices& services, QWidget* window, std::function<void()> startBackup,
              QWidget* parent = nullptr);
    ~QueryPage() override;

    SqlEditor* editor() const { return m_editor; }
    QueryPages& pages() const { return *m_pages; }
    ResultViews* results() const { return m_results; }
    GridEditing& gridEditing() const { return *m_gridEditing; }
    SqlExecution& execution() const { return *m_execution; }
    QuerySearchPanel* searchPanel() const { return m_searchPanel; }
    QComboBox* pageList() const { return m_pageList; }
    QSplitter* splitter() const { return m_splitter; }

    // Execute: the selection, or the whole page when nothing is selected; a custom statement set before
    // runs instead (once).
    void bExecuteSqlClick();
    // Runs "Top 10" or "count (*)" for the selection or the statement at the caret.
    void runQuickQuery(QuickQuery kind);
    // Inserts text at the caret of the editor (the query editor when none is given).
    void insertTextToMemo(SqlEditor* editor, const QString& text, bool addCommas);
    // Appends the statement at the end of the query editor, selects it and executes it.
    void appendStatementAndExecute(const QString& statement);

    // The search and replace dialogs and searching again, on the given editor.
    void searchDialog(SqlEditor& editor, bool replace);
    void searchAgain(SqlEditor& editor, bool backwards);

    // The query search panel.
    void showSearchPanel();
    // New page, from the page tool bar or the top tool bar.
    void newPage();
    // Changes the editor panel's height by `delta` steps of 5 pixels.
    void resizeEditor(int delta);
    // The splitter's position (the editor panel's height) / puts it back.
    int editorHeight() const;
    void setEditorHeight(int height);

    // Refreshes the enabled state of the editing buttons.
    void updateEditActions();

signals:
    // The editor panel's height changed (the user moved the splitter).
    void editorHeightChanged(int height);
    // The list of query pages or the current page changed.
    void pageListChanged();

private:
    QWidget* buildPageToolBar();
    QWidget* buildEditorToolBar();
    void refreshPageList();

    WorkspaceServices& m_services;
    SqlEditor* m_editor;
    std::unique_ptr<QueryPages> m_pages;
    ResultViews* m_results;
    GridEditing* m_gridEditing;
    std::unique_ptr<SqlExecution> m_execution;
    QuerySearchPanel* m_searchPanel;
    QComboBox* m_pageList = nullptr;
    QSplitter* m_splitter;
    SearchSettings m_searchSettings;
    QString m_customSql;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_clearSelection = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
};

} // namespace tessix
