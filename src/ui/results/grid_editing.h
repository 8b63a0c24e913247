#pragma once

#include <QObject>
#include <string>

class QWidget;

namespace tessix {

class BatchEditPanel;
class EditFieldPanel;
class ExportPanel;
struct ProjectDetails;
class ResultViews;
class Table;
class WorkspaceServices;

// What the user does with the grid's result besides looking at it: the edit tool bar (the update table
// and its key, "Apply Changes", appending and deleting rows, "Batch edit (tsv)"), the "Edit field" panel
// for one long value, the "TSV -> Insert/Update" panel, the export panel and "Open in Excel". The result
// is the main client table's.
class GridEditing : public QObject {
    Q_OBJECT
public:
    GridEditing(WorkspaceServices& services, ResultViews& views, QWidget* window);

    // After a result is shown: its update table (when the statement names one) and that table's cached key
    // fill the two fields and go to the main client table.
    void resultShown(const std::string& updateTable);
    // "Apply Changes".
    void applyChanges();
    // A project opened: its agent host and database name the SQLite export file.
    void projectOpened(const ProjectDetails& details);
    // The project closes: the result and any pending edits go, the panels hide.
    void clear();
    // File menu "Export..." and the grid's export button: the export panel, when a result is loaded.
    void openExportPanel();
    // File menu "Open in Excel".
    void openInExcel();
    // The debug action shows "Batch edit (tsv)".
    void showBatchEdit();
    // Escape: hides the "Edit field" panel when it is shown; false when it was not.
    bool hideFieldPanel();

    EditFieldPanel* fieldPanel() const { return m_fieldPanel; }
    BatchEditPanel* batchPanel() const { return m_batchPanel; }
    ExportPanel* exportPanel() const { return m_exportPanel; }

private:
    void giveTargetToClient();
    void updateTableLeft();
    void cellChosen(int row, int column);
    void writeFieldText(const QString& text, bool isNull);
    void appendRow();
    void deleteRows();
    bool hasResult() const;
    const Table* result() const;

    WorkspaceServices& m_services;
    ResultViews& m_views;
    EditFieldPanel* m_fieldPanel;
    BatchEditPanel* m_batchPanel;
    ExportPanel* m_exportPanel;
    int m_selectedColumn = -1;
};

} // namespace tessix
