#pragma once

#include <QObject>
#include <string>

class QWidget;

namespace tessix {

class BatchEditPanel;
class EditFieldPanel;
class ResultViews;
class WorkspaceServices;

// What the user does with the grid's result besides looking at it: the edit tool bar (the update table
// and its key, "Apply Changes", appending and deleting rows, "Batch edit (tsv)"), the "Edit field" panel
// for one long value and the "TSV -> Insert/Update" panel. The result is the main client table's.
class GridEditing : public QObject {
    Q_OBJECT
public:
    GridEditing(WorkspaceServices& services, ResultViews& views, QWidget* window);

    // After a result of `statement` is shown: its update table (when it names one) and that table's cached
    // key fill the two fields and go to the main client table.
    void resultShown(const std::string& statement);
    // "Apply Changes".
    void applyChanges();
    // The project closes: the result and any pending edits go, the panels hide.
    void clear();
    // The debug action shows "Batch edit (tsv)".
    void showBatchEdit();
    // Escape: hides the "Edit field" panel when it is shown; false when it was not.
    bool hideFieldPanel();

    EditFieldPanel* fieldPanel() const { return m_fieldPanel; }
    BatchEditPanel* batchPanel() const { return m_batchPanel; }

signals:
    // The grid's export button was pressed with a result loaded.
    void exportRequested();

private:
    void giveTargetToClient();
    void updateTableLeft();
    void cellChosen(int row, int column);
    void writeFieldText(const QString& text, bool isNull);
    void appendRow();
    void deleteRows();
    bool hasResult() const;

    WorkspaceServices& m_services;
    ResultViews& m_views;
    EditFieldPanel* m_fieldPanel;
    BatchEditPanel* m_batchPanel;
    int m_selectedColumn = -1;
};

} // namespace tessix
