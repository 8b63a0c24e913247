/*
 * Ties the result grid's edit bar, cell selection and "Edit field" panel to the main client table,
 * and creates the edit, batch and export panels hidden on the window. Nearly every action first
 * checks hasResult, which needs both a source in the grid model and an open client table, so the
 * buttons do nothing while no result is loaded. Cell edits go through the grid model into the
 * client's editor. applyChanges pushes the bar's update table and key to the client through
 * giveTargetToClient before the client applies them. The callbacks handed to the batch and export
 * panels read the bar and grid afresh on every call.
 */
#include "ui/results/grid_editing.h"

#include "client/agent_table.h"
#include "project/program_settings.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/schema_cache.h"
#include "project/settings_folder.h"
#include "protocol/agent_request.h"
#include "ui/export/export_panel.h"
#include "ui/export/open_in_excel.h"
#include "ui/results/batch_edit_panel.h"
#include "ui/results/edit_field_panel.h"
#include "ui/results/grid_edit_bar.h"
#include "ui/results/result_grid.h"
#include "ui/results/result_table_model.h"
#include "ui/results/result_views.h"
#include "ui/shell/workspace_services.h"
#include "ui/update/apply_updates_dialog.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/results/grid_edits.h"

#include <QTableView>

namespace tessix {

GridEditing::GridEditing(WorkspaceServices& services, ResultViews& views, QWidget* window)
    : QObject(&views), m_services(services), m_views(views), m_fieldPanel(new EditFieldPanel(window)) {
    m_fieldPanel->hide();
    BatchEditSources sources;
    sources.result = [this] { return result(); };
    // Read at call time, so the panel always sees what the field holds now, not its text at
    // construction.
    sources.updateTable = [this] { return m_views.grid()->editBar()->updateTable().toStdString(); };
    sources.primaryKeyOf = [this](const std::string& table) {
        return m_services.projectController().schemaCache().getTablePrimaryKey(table);
    };
    // usesCompactPage on the main client's connection string picks the dialect: true gives SQLite,
    // false gives SQL Server.
    sources.dialect = [this] {
        return usesCompactPage(m_services.mainClient().settings().mssqlConnectionString)
                   ? SqlDialect::Sqlite
                   : SqlDialect::SqlServer;
    };
    m_batchPanel = new BatchEditPanel(std::move(sources), services.reporter(), window);
    m_batchPanel->hide();
    m_exportPanel = new ExportPanel(getSettingsFolder(), services.reporter(), window);
    m_exportPanel->hide();
    m_exportPanel->currentTable = [this] { return result(); };
    m_exportPanel->updateTable = [this] { return m_views.grid()->editBar()->updateTable().toStdString(); };
    m_exportPanel->columnWidths = [this] { return m_views.grid()->columnWidths(); };
    m_exportPanel->folderSetting = [this] {
        return m_services.projectController().applicationSettings().owner().text(kExportFolderControl);
    };

    ResultGrid* grid = views.grid();
    GridEditBar* bar = grid->editBar();
    connect(bar, &GridEditBar::applyClicked, this, &GridEditing::applyChanges);
    connect(bar, &GridEditBar::appendRowClicked, this, &GridEditing::appendRow);
    connect(bar, &GridEditBar::deleteRowsClicked, this, &GridEditing::deleteRows);
    connect(bar, &GridEditBar::updateTableLeft, this, &GridEditing::updateTableLeft);
    // A click with no result loaded is ignored.
    connect(bar, &GridEditBar::batchEditClicked, this, [this] {
        if (hasResult())
            m_batchPanel->open();
    });
    connect(bar, &GridEditBar::exportClicked, this, &GridEditing::openExportPanel);
    connect(grid, &ResultGrid::cellChosen, this, &GridEditing::cellChosen);
    connect(grid, &ResultGrid::fieldPanelRequested, m_fieldPanel, &EditFieldPanel::showAndFocus);
    // The model emits editRefused when a typed conversion or editor step throws; the user gets its
    // message as an error.
    connect(grid->model(), &ResultTableModel::editRefused, this,
            [this](const QString& message) { m_services.reporter().showError(message.toStdString()); });
    connect(m_fieldPanel, &EditFieldPanel::updateTextRequested, this, &GridEditing::writeFieldText);
}

bool GridEditing::hasResult() const {
    // Both must hold: the grid shows a source and the client's table is open.
    return m_views.grid()->model()->source() && m_services.mainClient().table().isOpen();
}

const Table* GridEditing::result() const {
    // Null when there is no result; openInExcel passes this on unchecked.
    return hasResult() ? &m_services.mainClient().table() : nullptr;
}

void GridEditing::projectOpened(const ProjectDetails& details) {
    m_exportPanel->setProject(details.tunnelHostName, details.databaseId);
}

void GridEditing::openExportPanel() {
    if (hasResult())
        m_exportPanel->open();
}

void GridEditing::openInExcel() {
    tessix::openInExcel(result(), getSettingsFolder(), m_views.grid()->columnWidths(), m_services.reporter());
}

void GridEditing::resultShown(const std::string& table) {
    // The column choice is reset even for an empty name; an empty name leaves both fields holding
    // their earlier text.
    m_selectedColumn = -1;
    if (table.empty())
        return;
    GridEditBar* bar = m_views.grid()->editBar();
    bar->setUpdateTable(QString::fromStdString(table));
    bar->setPrimaryKey(
        QString::fromStdString(m_services.projectController().schemaCache().getTablePrimaryKey(table)));
    // Pushing at once keeps the client's update target in step with what the two fields show.
    giveTargetToClient();
}

void GridEditing::giveTargetToClient() {
    GridEditBar* bar = m_views.grid()->editBar();
    AgentTable& client = m_services.mainClient();
    // Both names are trimmed, so spaces typed around them never reach the client.
    client.setTableForUpdates(trim(bar->updateTable().toStdString()));
    client.editScript().setPrimaryKey(trim(bar->primaryKey().toStdString()));
}

void GridEditing::updateTableLeft() {
    GridEditBar* bar = m_views.grid()->editBar();
    const std::string key =
        m_services.projectController().schemaCache().getTablePrimaryKey(bar->updateTable().toStdString());
    // A table unknown to the cache gives an empty key, which leaves the key the user typed as it
    // is.
    if (!key.empty())
        bar->setPrimaryKey(QString::fromStdString(key));
}

void GridEditing::applyChanges() {
    if (!hasResult())
        return;
    GridEditBar* bar = m_views.grid()->editBar();
    const std::string primaryKey = bar->primaryKey().toStdString();
    // A message back means the table and key pair cannot be used; it is shown as information and
    // nothing is sent.
    if (const std::optional<std::string> refusal =
            applyChangesRefusal(bar->updateTable().toStdString(), primaryKey)) {
        m_services.reporter().showInfo(*refusal);
        return;
    }
    giveTargetToClient();
    QtApplyUpdates dialog(m_views.window());
    try {
        m_services.mainClient().applyChanges(dialog);
    } catch (const std::exception& error) {
        // Failures that applyFailureNotice recognises from the message and the key are shown as
        // information, any other as an error.
        if (const std::optional<std::string> notice = applyFailureNotice(error.what(), primaryKey))
            m_services.reporter().showInfo(*notice);
        else
            m_services.reporter().showError(error.what());
    }
    // Runs after success and failure alike, so the change tints are redrawn from the change log as
    // it now stands.
    m_views.grid()->model()->changesSettled();
}

void GridEditing::cellChosen(int row, int column) {
    // Stored before the checks, so a later write from the field panel targets the column chosen
    // last.
    m_selectedColumn = column;
    const Table& table = m_services.mainClient().table();
    // Only the row is checked against the client table; the column comes from the view's own
    // index.
    if (!hasResult() || row < 0 || size_t(row) >= table.rowCount())
        return;
    m_fieldPanel->setText(ResultTableModel::cellText(table.value(size_t(row), size_t(column))));
}

void GridEditing::writeFieldText(const QString& text, bool isNull) {
    QTableView* view = m_views.grid()->view();
    const int row = view->currentIndex().row();
    if (!hasResult() || row < 0 || m_selectedColumn < 0)
        return;
    // isNull becomes nullopt, which setCell stores as an empty Value; the row comes from the
    // view's current index, the column from m_selectedColumn.
    m_views.grid()->model()->setCell(row, m_selectedColumn, isNull ? std::nullopt : std::optional(text));
}

void GridEditing::appendRow() {
    if (!hasResult())
        return;
    const int row = m_views.grid()->model()->appendRow();
    if (row < 0)
        return;
    QTableView* view = m_views.grid()->view();
    // The new row becomes current in the same column as before, or column 0 when no cell was
    // current (column -1).
    view->setCurrentIndex(m_views.grid()->model()->index(row, std::max(0, view->currentIndex().column())));
    view->scrollTo(view->currentIndex());
}

void GridEditing::deleteRows() {
    if (hasResult())
        m_views.grid()->model()->deleteRows(m_views.grid()->selectedRows());
}

void GridEditing::clear() {
    m_fieldPanel->hide();
    m_batchPanel->hide();
    m_exportPanel->hide();
    // resetDataSet drops the result and any pending edits in the client.
    m_services.mainClient().resetDataSet();
    m_selectedColumn = -1;
}

void GridEditing::showBatchEdit() {
    m_views.grid()->editBar()->showBatchEdit();
}

bool GridEditing::hideFieldPanel() {
    // The return value tells the Escape handler whether the key was used up here.
    if (!m_fieldPanel->isVisible())
        return false;
    m_fieldPanel->hide();
    return true;
}

} // namespace tessix
