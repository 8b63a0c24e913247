/*
 * Builds the query editor page and wires its parts together. The SqlEditor is shared by QueryPages
 * and the search functions. SqlExecution runs statements, and the callback given to it here moves
 * each result into the main client table and hands it to ResultViews and GridEditing. The page
 * list combo box mirrors QueryPages through onListChanged, and the search panel refreshes on
 * onArranged while it is visible. Every run goes through bExecuteSqlClick, whether it starts from
 * the editor, from a quick query that first stores m_customSql, or from a statement the search
 * panel appends.
 */
#include "ui/query/query_page.h"

#include "client/agent_table.h"
#include "project/project_controller.h"
#include "protocol/agent_request.h"
#include "table/table.h"
#include "ui/completion/editor_analysis.h"
#include "ui/query/editor_search.h"
#include "ui/query/query_search_panel.h"
#include "ui/query/search_dialog.h"
#include "ui/query/sql_editor.h"
#include "ui/query/update_table_at_caret.h"
#include "ui/results/grid_editing.h"
#include "ui/results/result_views.h"
#include "ui/results/sql_execution.h"
#include "ui/shell/workspace_services.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/swallow_keys.h"
#include "workspace/query/query_pages.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Pixels per step of resizeEditor; a delta of -3 shrinks the editor by 15 pixels.
constexpr int kResizeStep = 5;

QToolBar* newToolBar(const QString& objectName, QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(objectName);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return bar;
}

} // namespace

QueryPage::QueryPage(WorkspaceServices& services, QWidget* window, std::function<void()> startBackup,
                     QWidget* parent)
    : QWidget(parent), m_services(services) {
    setObjectName("tsQueryEditor");
    m_editor = new SqlEditor("mainSynEdit", this);
    // QueryPages is built on the editor, so the editor has to be created first.
    m_pages = std::make_unique<QueryPages>(*m_editor, services.reporter(), services.questions());
    m_results = new ResultViews(services.reporter(), this);
    m_gridEditing = new GridEditing(services, *m_results, window);
    // The callback reads m_results, m_gridEditing and m_editor, so all three exist before
    // SqlExecution is built.
    m_execution = std::make_unique<SqlExecution>(
        services, m_results->history(), *this,
        [this](AgentTable& request, const std::string& statement) {
            // The result moves into the main client table, which the grid shows and edits.
            AgentTable& main = m_services.mainClient();
            main.takeResultOf(request);
            m_results->showResult(main, request.diagnosticFiles().sessionFile("LastResultSet.html"),
                                  statement);
            // GridEditing is told that a result is shown, together with the table that
            // updateTableAtCaret finds at the caret.
            m_gridEditing->resultShown(
                updateTableAtCaret(*m_editor, m_services.projectController().schemaCache()));
        },
        std::move(startBackup));
    // The panel is parented to `window`, not to this page, and works on the same QueryPages.
    m_searchPanel = new QuerySearchPanel(*m_pages, services.reporter(), window);
    m_searchPanel->appendAndExecute = [this](const QString& statement) {
        appendStatementAndExecute(statement);
    };
    m_pages->onListChanged = [this] { refreshPageList(); };
    m_pages->onArranged = [this] {
        if (m_searchPanel->isVisible())
            m_searchPanel->refresh();
    };

    auto* editorPanel = new QWidget(this);
    editorPanel->setObjectName("panelEditor");
    auto* editorLayout = new QVBoxLayout(editorPanel);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    editorLayout->addWidget(buildPageToolBar());
    editorLayout->addWidget(buildEditorToolBar());
    editorLayout->addWidget(m_editor, 1);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName("SplitterEditor");
    m_splitter->addWidget(editorPanel);
    m_splitter->addWidget(m_results);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({300, 400});
    m_splitter->setChildrenCollapsible(false);
    // Only a drag of the handle emits splitterMoved; resizeEditor emits the same signal itself.
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this] { emit editorHeightChanged(editorHeight()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    connect(m_editor, &SqlEditor::executeRequested, this, &QueryPage::bExecuteSqlClick);
    connect(m_editor, &SqlEditor::editStateChanged, this, &QueryPage::updateEditActions);
    // Watching the clipboard keeps Paste's state current when text is copied elsewhere.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &QueryPage::updateEditActions);
    // The actions were created by buildEditorToolBar above, so their first state can be set now.
    updateEditActions();
}

QueryPage::~QueryPage() = default;

QWidget* QueryPage::buildPageToolBar() {
    QToolBar* bar = newToolBar("ToolBarPages", this);
    bar->addAction(themeIcon("document-new", QStyle::SP_FileIcon), tr("New query"), this, &QueryPage::newPage)
        ->setObjectName("bNewQueryPage");
    m_pageList = new QComboBox(bar);
    m_pageList->setObjectName("cbEditors");
    m_pageList->setMinimumContentsLength(16);
    m_pageList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The page list takes no typing: its items are chosen with the mouse or the page buttons.
    m_pageList->installEventFilter(new SwallowKeys(m_pageList));
    bar->addWidget(m_pageList);
    // activated fires only on a user's choice, not when refreshPageList sets the index.
    connect(m_pageList, &QComboBox::activated, this, [this](int index) { m_pages->selectPage(index); });
    bar->addAction(themeIcon("go-previous", QStyle::SP_ArrowLeft), tr("Previous Query"), this,
                   [this] { m_pages->previousPage(); })
        ->setObjectName("bPreviousQuery");
    bar->addAction(themeIcon("go-next", QStyle::SP_ArrowRight), tr("Next Query"), this,
                   [this] { m_pages->nextPage(); })
        ->setObjectName("bNextQuery");
    auto* options = new QToolButton(bar);
    options->setObjectName("bPageOptions");
    options->setText(tr("Options"));
    options->setIcon(themeIcon("configure", QStyle::SP_FileDialogDetailedView));
    options->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    options->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(options);
    menu->addAction(tr("Search"), this, &QueryPage::showSearchPanel);
    menu->addAction(tr("Arrange"), this, [this] { m_pages->arrangePages(); });
    menu->addAction(tr("Delete"), this, [this] { m_pages->deletePage(m_pages->currentPath()); });
    options->setMenu(menu);
    bar->addWidget(options);
    bar->addAction(themeIcon("edit-delete", QStyle::SP_TrashIcon), tr("Delete Query Page"), this,
                   [this] { m_pages->deletePage(m_pages->currentPath()); })
        ->setObjectName("bDeleteQueryPage");
    bar->addAction(themeIcon("go-first", QStyle::SP_MediaSkipBackward), tr("First Page"), this,
                   [this] { m_pages->firstPage(); })
        ->setObjectName("bFirstPage");
    return bar;
}

QWidget* QueryPage::buildEditorToolBar() {
    QToolBar* bar = newToolBar("ToolBarEditor", this);
    m_cut = bar->addAction(themeIcon("edit-cut"), tr("Cut"), m_editor, &QsciScintilla::cut);
    m_copy = bar->addAction(themeIcon("edit-copy"), tr("Copy"), m_editor, &QsciScintilla::copy);
    m_paste = bar->addAction(themeIcon("edit-paste"), tr("Paste"), m_editor, &QsciScintilla::paste);
    m_clearSelection = bar->addAction(themeIcon("edit-clear"), tr("Clear selection"), m_editor,
                                      &QsciScintilla::removeSelectedText);
    m_undo = bar->addAction(themeIcon("edit-undo"), tr("Undo"), m_editor, &QsciScintilla::undo);
    m_redo = bar->addAction(themeIcon("edit-redo"), tr("Redo"), m_editor, &QsciScintilla::redo);
    bar->addSeparator();
    auto* execute = new QToolButton(bar);
    execute->setObjectName("bExecuteSql");
    execute->setText(tr("Execute (F5)"));
    execute->setIcon(themeIcon("media-playback-start", QStyle::SP_MediaPlay));
    execute->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // With MenuButtonPopup a click on the button executes, and its arrow opens the quick query
    // menu.
    execute->setPopupMode(QToolButton::MenuButtonPopup);
    auto* quick = new QMenu(execute);
    quick->addAction(tr("Top 10"), this, [this] { runQuickQuery(QuickQuery::Top10); });
    quick->addAction(tr("count (*)"), this, [this] { runQuickQuery(QuickQuery::Count); });
    execute->setMenu(quick);
    connect(execute, &QToolButton::clicked, this, &QueryPage::bExecuteSqlClick);
    bar->addWidget(execute);
    return bar;
}

void QueryPage::refreshPageList() {
    // Blocks the combo box's signals while it is cleared and refilled, so the index changes along
    // the way reach no one; pageListChanged is emitted once at the end.
    QSignalBlocker quiet(m_pageList);
    m_pageList->clear();
    for (const std::string& name : m_pages->names())
        m_pageList->addItem(QString::fromStdString(name));
    m_pageList->setCurrentIndex(m_pages->selectedIndex());
    emit pageListChanged();
}

void QueryPage::updateEditActions() {
    const bool writable = !m_editor->isReadOnly();
    const bool selected = m_editor->hasSelection();
    // Cut and Clear selection change the text, so they also need a writable editor; Copy needs
    // only a selection.
    m_cut->setEnabled(selected && writable);
    m_copy->setEnabled(selected);
    m_clearSelection->setEnabled(selected && writable);
    m_paste->setEnabled(m_editor->canPaste());
    m_undo->setEnabled(m_editor->isUndoAvailable());
    m_redo->setEnabled(m_editor->isRedoAvailable());
}

void QueryPage::bExecuteSqlClick() {
    const bool selected = m_editor->hasSelection();
    QString statement = selected ? m_editor->selectedText() : m_editor->text();
    // A custom statement replaces the editor text for one run; clearing it makes the next click
    // run the editor text again.
    if (!m_customSql.isEmpty()) {
        statement = m_customSql;
        m_customSql.clear();
    }
    // The text for the blank case is worded after where the statement came from, the selection or
    // the whole page.
    m_execution->execute(statement.toStdString(), selected ? "Nothing to run: the selection is blank"
                                                           : "Nothing to run: the page is empty");
}

void QueryPage::runQuickQuery(QuickQuery kind) {
    // The dialect follows the connection string: SQLite when usesCompactPage says so, otherwise
    // SQL Server.
    const QuickQueryResult result = quickQueryStatement(
        m_editor->selectedText(),
        QString::fromStdString(statementAtCaret(*m_editor, m_services.projectController().schemaCache())),
        kind, spacedStatementList(),
        usesCompactPage(m_services.mainClient().settings().mssqlConnectionString) ? SqlDialect::Sqlite
                                                                                  : SqlDialect::SqlServer);
    // An alert means no statement was built; it is shown and nothing runs.
    if (!result.alert.isEmpty()) {
        m_services.showAlert(result.alert);
        return;
    }
    // bExecuteSqlClick runs m_customSql instead of the editor text and then clears it.
    m_customSql = result.statement;
    bExecuteSqlClick();
}

void QueryPage::insertTextToMemo(SqlEditor* editor, const QString& text, bool addCommas) {
    (editor ? editor : m_editor)->insertAtCaret(text, addCommas);
}

void QueryPage::appendStatementAndExecute(const QString& statement) {
    // appendStatement returns the new text and the offsets of the appended statement, so the
    // selection holds exactly that statement and bExecuteSqlClick runs only it.
    const AppendedStatement appended = appendStatement(m_editor->text(), statement);
    m_editor->setText(appended.text);
    m_editor->selectOffsets(appended.selectionStart, appended.selectionLength);
    bExecuteSqlClick();
}

void QueryPage::searchDialog(SqlEditor& editor, bool replace) {
    SearchDialog dialog(replace, m_searchSettings, window());
    // A cancelled dialog keeps the old settings.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_searchSettings = dialog.settings();
    // The settings are stored before this check, so after an empty search searchAgain also does
    // nothing.
    if (m_searchSettings.searchText.isEmpty())
        return;
    if (!replace) {
        // The dialog's own backwards and from-cursor options apply here; searchAgain takes its
        // direction from the caller and always starts at the caret.
        if (!searchEditor(editor, m_searchSettings, m_searchSettings.options.backwards,
                          m_searchSettings.options.fromCursor)) {
            QApplication::beep();
            m_services.setStatusText("Text not found");
        }
        return;
    }
    // The callback maps the message box buttons to ReplaceAnswer, and any other result becomes
    // Cancel.
    const int replaced = replaceInEditor(editor, m_searchSettings, [this](const QString& found) {
        const auto answer = QMessageBox::question(
            window(), tr("Replace text"), tr("Replace this occurrence of \"%1\"?").arg(found),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::Cancel);
        switch (answer) {
        case QMessageBox::Yes:
            return ReplaceAnswer::Yes;
        case QMessageBox::No:
            return ReplaceAnswer::No;
        case QMessageBox::YesToAll:
            return ReplaceAnswer::All;
        default:
            return ReplaceAnswer::Cancel;
        }
    });
    // Zero covers no match, a first answer of Cancel and answers of No only; each is reported as
    // not found.
    if (replaced == 0) {
        QApplication::beep();
        m_services.setStatusText("Text not found");
    }
}

void QueryPage::searchAgain(SqlEditor& editor, bool backwards) {
    if (m_searchSettings.searchText.isEmpty())
        return;
    if (!searchEditor(editor, m_searchSettings, backwards, true)) {
        QApplication::beep();
        m_services.setStatusText("Text not found");
    }
}

void QueryPage::showSearchPanel() {
    m_searchPanel->open();
}

void QueryPage::newPage() {
    m_pages->newPage();
}

int QueryPage::editorHeight() const {
    // value(0) yields 0 when the splitter reports no sizes.
    return m_splitter->sizes().value(0);
}

void QueryPage::setEditorHeight(int height) {
    const QList<int> sizes = m_splitter->sizes();
    // The sum of the two panes stays the same: with sizes 300 and 400, a height of 350 gives 350
    // and 350, and a height of 800 gives 800 and 0.
    const int total = sizes.value(0) + sizes.value(1);
    m_splitter->setSizes({height, std::max(0, total - height)});
}

void QueryPage::resizeEditor(int delta) {
    // A delta of 2 adds 10 pixels.
    setEditorHeight(editorHeight() + delta * kResizeStep);
    // setSizes() does not count as a move of the splitter, yet the new height is kept as a dragged one is.
    emit editorHeightChanged(editorHeight());
}

} // namespace tessix
