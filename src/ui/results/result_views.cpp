/*
 * Builds the tab widget of result pages: a grid, a list view on a zero-margin page, a reply
 * browser and a history list, plus a hidden plain-text memo that stores remembered column widths
 * as lines. showResult passes one client table to both the grid and the list view, and rebuilds
 * the column widths first from the statement, the captions, the grid's default and current widths
 * and the memo. The reply file is only stored as pending until the HTML tab is current;
 * loadHtmlWhenShown then reads it once. The grid's save, restore and arrange buttons come back
 * here through signals, and saving rewrites the memo and emits columnSizesChanged.
 */
#include "ui/results/result_views.h"

#include "table/client_table.h"
#include "ui/listview/data_list_view.h"
#include "ui/results/history_view.h"
#include "ui/results/reply_browser.h"
#include "ui/results/result_grid.h"
#include "util/strings.h"

#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace tessix {

ResultViews::ResultViews(Reporter& reporter, QWidget* parent) : QTabWidget(parent), m_reporter(reporter) {
    setObjectName("pcDataResultViews");
    setDocumentMode(true);
    m_grid = new ResultGrid(this);
    m_grid->setObjectName("tsBrowseDBView");
    auto* listPage = new QWidget(this);
    listPage->setObjectName("tsBrowseListView");
    m_listView = new DataListView(reporter, listPage);
    m_listView->setObjectName("DBListView1");
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_listView);
    m_html = new ReplyBrowser(this);
    m_html->setObjectName("tsBrowseWebView");
    m_html->setOpenLinks(false);
    m_historyView = new HistoryView(m_history, this);
    m_historyView->setObjectName("tsSqlHistory");
    // The memo is never added as a tab; it only holds the text that columnSizes parses and
    // rememberColumnWidths rewrites.
    m_columnSizes = new QPlainTextEdit(this);
    m_columnSizes->setObjectName("edColumnSizes");
    m_columnSizes->hide();
    addTab(m_grid, tr("DB View"));
    addTab(listPage, tr("List View"));
    addTab(m_html, tr("HTML View"));
    addTab(m_historyView, tr("SQL History"));
    // A reply set while another tab is current waits here until the user switches to the HTML tab.
    connect(this, &QTabWidget::currentChanged, this, &ResultViews::loadHtmlWhenShown);
    connect(m_grid, &ResultGrid::saveColumnsClicked, this, &ResultViews::rememberColumnWidths);
    connect(m_grid, &ResultGrid::restoreColumnsClicked, this, &ResultViews::restoreColumnWidths);
    connect(m_grid, &ResultGrid::arrangeColumnsClicked, this, &ResultViews::arrangeColumns);
}

void ResultViews::showResult(ClientTable& source, const std::filesystem::path& replyFile,
                             const std::string& statement) {
    // The path is stored before the call, so if the HTML tab is already current the new reply
    // loads at once; otherwise it waits for currentChanged.
    m_pendingHtml = replyFile;
    loadHtmlWhenShown();
    const Table& table = source.table();
    std::vector<std::string> captions;
    for (const Column& column : table.columns())
        captions.push_back(column.name);
    // The grid's current widths are read before showTable replaces the table, so they are still
    // the widths of the previous result.
    const std::vector<int> widths = m_widths.rebuild(statement, captions, m_grid->defaultWidths(table),
                                                     m_grid->columnWidths(), columnSizes(), m_reporter);
    m_listView->reload(table, "AutoRowId");
    m_grid->showTable(&source, widths);
}

void ResultViews::loadHtmlWhenShown() {
    // Laying out a reply of thousands of rows takes long; only a view the user looks at pays for it.
    if (currentWidget() != m_html || m_pendingHtml.empty())
        return;
    m_html->setSource(QUrl::fromLocalFile(QString::fromStdString(m_pendingHtml.string())));
    m_html->reload();
    // Clearing marks the reply as read, so later tab switches do not load the same file again.
    m_pendingHtml.clear();
}

void ResultViews::setHistoryFile(const std::filesystem::path& historyFile) {
    // Widths and history are reset both when a project opens and when it closes; only an empty
    // path goes on to clear the shown result.
    m_widths.clear();
    m_history.setLogFile(historyFile);
    m_history.clear();
    if (!historyFile.empty())
        return;
    // A null source with no widths leaves the grid empty.
    m_grid->showTable(nullptr, {});
    m_listView->clearData();
    m_html->clear();
    m_pendingHtml.clear();
}

void ResultViews::setSettingsFolder(const std::filesystem::path& folder) {
    m_listView->setColumnsFolder(folder);
}

ColumnWidthMemory ResultViews::columnSizes() const {
    ColumnWidthMemory memory;
    // Each call parses the memo's current text afresh, so the memo is the only stored copy of the
    // widths.
    memory.setLines(splitLines(m_columnSizes->toPlainText().toStdString()));
    return memory;
}

void ResultViews::rememberColumnWidths() {
    ColumnWidthMemory memory = columnSizes();
    // The grid's current captions and widths are merged into the memo's lines, which are written
    // back whole and also handed out through columnSizesChanged.
    memory.remember(m_grid->columnCaptions(), m_grid->columnWidths());
    QStringList lines;
    for (const std::string& line : memory.lines())
        lines << QString::fromStdString(line);
    m_columnSizes->setPlainText(lines.join('\n'));
    emit columnSizesChanged(memory.lines());
}

void ResultViews::restoreColumnWidths() {
    // These are the widths that the last rebuild in showResult computed, not the memo's saved
    // ones.
    m_grid->setColumnWidths(m_widths.initialWidths());
}

void ResultViews::arrangeColumns() {
    // Arranged widths depend only on the grid's width and the number of columns, not on captions
    // or cell contents.
    m_grid->setColumnWidths(
        GridColumnWidths::arrangedWidths(m_grid->gridWidth(), m_grid->columnCaptions().size()));
}

void ResultViews::showGridView() {
    setCurrentWidget(m_grid);
}

void ResultViews::showHtmlView() {
    setCurrentWidget(m_html);
}

} // namespace tessix
