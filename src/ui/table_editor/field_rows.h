#pragma once

#include "workspace/table_editor/schema_line.h"
#include "workspace/table_editor/table_scripts.h"

#include <QScrollArea>
#include <QStringList>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tessix {

// One row of the editor: an existing column (read-only, tinted) or a placeholder for a new one.
struct ColumnRow {
    bool isNew = false;
    // The column's name when the row was built (kept for the changes that name it).
    QString rowName;
    QRadioButton* select = nullptr;
    QLabel* keyPicture = nullptr;
    QLineEdit* name = nullptr;
    QComboBox* type = nullptr;
    QCheckBox* allowNulls = nullptr;
    QCheckBox* identity = nullptr;
    QLineEdit* defaultValue = nullptr;
};

// The scrolling row area under the headers "Field name", "Data type", "Allow nulls", "Default value": one
// row per column, numbered from 1, with the controls "auto_field_name_" + N and so on, laid out by a grid.
class FieldRows : public QScrollArea {
    Q_OBJECT
public:
    explicit FieldRows(QWidget* parent = nullptr);

    // Replaces the rows: the columns, then `placeholders` empty rows whose type boxes offer `types`.
    void showColumns(const std::vector<DefinitionColumn>& columns, int placeholders,
                     const QStringList& types);
    // The placeholder rows from row 1 up to the last row (at most 200), as filled in.
    std::vector<NewColumn> newColumns() const;

    QSize minimumSizeHint() const override;

    int rowCount() const { return int(m_rows.size()); }
    // Row `number` counted from 1; null when there is none.
    const ColumnRow* row(int number) const;
    // Highlights the row (0 for none) and tells rowSelected.
    void selectRow(int number);
    int selectedRow() const { return m_selected; }

signals:
    // A row's name, type or default box was entered (the row number from 1).
    void rowSelected(int number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addRow(int number, const DefinitionColumn* column, const QStringList& types);
    void clearRows();

    QWidget* m_body;
    QGridLayout* m_grid;
    std::vector<ColumnRow> m_rows;
    int m_selected = 0;
};

// Applies the varchar size rule to a type box when the focus leaves it.
void applyVarcharSizeRuleOnLeave(QComboBox* typeBox);

} // namespace tessix
