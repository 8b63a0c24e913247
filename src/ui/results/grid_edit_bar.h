#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tessix {

// The edit tool bar above the grid: the table edits go to ("Update Table:") and its key columns ("Primary
// key"), "Apply Changes", appending and deleting rows, the export button and "Batch edit (tsv)" (hidden
// until the debug action shows it).
class GridEditBar : public QWidget {
    Q_OBJECT
public:
    explicit GridEditBar(QWidget* parent = nullptr);

    QString updateTable() const;
    QString primaryKey() const;
    void setUpdateTable(const QString& table);
    void setPrimaryKey(const QString& key);
    void showBatchEdit();

    QLineEdit* updateTableEdit() const { return m_updateTable; }
    QLineEdit* primaryKeyEdit() const { return m_primaryKey; }
    QToolButton* applyButton() const { return m_apply; }
    QToolButton* batchEditButton() const { return m_batchEdit; }

signals:
    void applyClicked();
    void appendRowClicked();
    void deleteRowsClicked();
    void exportClicked();
    void batchEditClicked();
    // The user left "Update Table:".
    void updateTableLeft();

private:
    QToolButton* addButton(const QString& objectName, const QString& caption, const QIcon& icon,
                           bool iconOnly);

    QLineEdit* m_updateTable;
    QLineEdit* m_primaryKey;
    QToolButton* m_apply;
    QToolButton* m_batchEdit;
};

} // namespace tessix
