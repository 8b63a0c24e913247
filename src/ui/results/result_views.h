#pragma once

#include "workspace/results/column_widths.h"
#include "workspace/results/sql_history.h"

#include <QTabWidget>
#include <filesystem>

class QPlainTextEdit;
class QTextBrowser;

namespace tessix {

class DataListView;
class HistoryView;
class Reporter;
class ResultGrid;
class ClientTable;

// The result views under the query editor: "DB View" (the grid), "HTML View" (the last reply as a page)
// and "SQL History", with the column widths remembered per project.
class ResultViews : public QTabWidget {
    Q_OBJECT
public:
    explicit ResultViews(Reporter& reporter, QWidget* parent = nullptr);

    // Shows the result a client table holds: the grid (which shows and edits the table itself, so it must
    // outlive the showing) with its columns rebuilt (RebuildGridColumns), the list view reloaded (a copy)
    // and the reply file in the HTML view (read when that view is shown).
    void showResult(ClientTable& source, const std::filesystem::path& replyFile,
                    const std::string& statement);

    // Starts the views of a project whose statements are logged to `historyFile`: the history list starts
    // empty. An empty path closes the project's views (result, history and widths cleared).
    void setHistoryFile(const std::filesystem::path& historyFile);
    // The settings folder, where the list view keeps its columns.
    void setSettingsFolder(const std::filesystem::path& folder);

    // "save columns", "restore columns", "arrange columns".
    void rememberColumnWidths();
    void restoreColumnWidths();
    void arrangeColumns();

    void showGridView();
    void showHtmlView();

    SqlHistory& history() { return m_history; }
    // The remembered widths as the hidden memo "edColumnSizes" holds them (the project's "Columns.ini").
    ColumnWidthMemory columnSizes() const;
    ResultGrid* grid() const { return m_grid; }
    DataListView* listView() const { return m_listView; }
    QTextBrowser* htmlView() const { return m_html; }
    HistoryView* historyView() const { return m_historyView; }

signals:
    // "save columns" changed the remembered widths; the project's "Columns.ini" should be written.
    void columnSizesChanged(const std::vector<std::string>& lines);

private:
    void loadHtmlWhenShown();

    Reporter& m_reporter;
    ResultGrid* m_grid;
    DataListView* m_listView;
    QTextBrowser* m_html;
    HistoryView* m_historyView;
    QPlainTextEdit* m_columnSizes;
    SqlHistory m_history;
    GridColumnWidths m_widths;
    std::filesystem::path m_pendingHtml;
};

} // namespace tessix
