/*
 * Lays out one grid row per table column under a header row, in a scroll area that only scrolls
 * vertically. showColumns rebuilds every row, numbering them from 1 so that a row's number is also
 * its grid row. Each row's name, type and default boxes carry that number as a property, and the
 * scroll area filters their focus-in events so that entering a box selects its row through
 * selectRow, which emits rowSelected. newColumns later reads back only the placeholder rows.
 */
#include "ui/table_editor/field_rows.h"

#include "workspace/table_editor/field_types.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

namespace tessix {

namespace {

// Rows beyond this number are never saved.
constexpr int kMaxSavedRows = 200;
// Dynamic property on each watched box, holding its row number for eventFilter.
constexpr const char* kRowProperty = "fieldRow";
constexpr int kNameWidth = 140;
constexpr int kTypeWidth = 140;
constexpr int kDefaultWidth = 140;

// Grid column indexes; kColumnCount is also the index of an empty column past the last one, which
// takes the stretch.
enum GridColumn { kSelect, kKey, kName, kType, kAllowNulls, kDefault, kColumnCount };

// For example, ("name", 3) gives "auto_field_name_3".
QString controlName(const char* kind, int number) {
    return QString("auto_field_%1_%2").arg(kind).arg(number);
}

// Leaving the box applies the varchar size rule to its text.
class VarcharSizeOnLeave : public QObject {
public:
    using QObject::QObject;

protected:
    // Parented to its combo box, so the box is found through parent(). The edit text is set only
    // when the rule changed it, which leaves an untouched text alone. The event is not consumed,
    // so the box still sees the focus-out.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            if (auto* box = qobject_cast<QComboBox*>(parent())) {
                const QString text = box->currentText();
                const QString sized = QString::fromStdString(withVarcharSize(text.toStdString()));
                if (sized != text)
                    box->setEditText(sized);
            }
        return QObject::eventFilter(watched, event);
    }
};

// Existing columns are shown on the window's colour, new ones on white.
void tint(QWidget* control) {
    QPalette palette = control->palette();
    // The Base colour (the box's background) takes the Window colour.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    control->setPalette(palette);
}

} // namespace

void applyVarcharSizeRuleOnLeave(QComboBox* typeBox) {
    typeBox->setEditable(true);
    // The filter is a child of the box, so it is deleted along with the box.
    typeBox->installEventFilter(new VarcharSizeOnLeave(typeBox));
}

FieldRows::FieldRows(QWidget* parent)
    : QScrollArea(parent), m_body(new QWidget), m_grid(new QGridLayout(m_body)) {
    setObjectName("scrollFields");
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setContentsMargins(4, 4, 4, 4);
    m_grid->setVerticalSpacing(4);
    // The stretch on the empty column past the last one keeps the fixed-width columns packed at
    // the left.
    m_grid->setColumnStretch(kColumnCount, 1);
    const QStringList headers = {
        {}, {}, tr("Field name"), tr("Data type"), tr("Allow nulls"), tr("Default value")};
    for (int column = 0; column < kColumnCount; ++column)
        m_grid->addWidget(new QLabel(headers[column], m_body), 0, column);
    setWidget(m_body);
}

void FieldRows::clearRows() {
    // Controls a row lacks are null, and deleting null does nothing, so new rows without a radio,
    // key label or identity box need no check.
    for (ColumnRow& row : m_rows)
        for (QWidget* control :
             std::initializer_list<QWidget*>{row.select, row.keyPicture, row.name, row.type, row.allowNulls,
                                             row.identity, row.defaultValue})
            delete control;
    m_rows.clear();
    // The selected row no longer exists.
    m_selected = 0;
}

void FieldRows::showColumns(const std::vector<DefinitionColumn>& columns, int placeholders,
                            const QStringList& types) {
    // Repaints are held off while many rows are built and enabled again at the end.
    m_body->setUpdatesEnabled(false);
    clearRows();
    // Takes the stretch off the grid's last row, where an earlier call may have put it, so the
    // stretch set below is the one in effect.
    m_grid->setRowStretch(m_grid->rowCount() - 1, 0);
    int number = 0;
    for (const DefinitionColumn& column : columns)
        addRow(++number, &column, types);
    for (int left = placeholders; left > 0; --left)
        addRow(++number, nullptr, types);
    // The rows stay at the top however few there are.
    m_grid->setRowStretch(number + 1, 1);
    m_body->setUpdatesEnabled(true);
    updateGeometry();
}

void FieldRows::addRow(int number, const DefinitionColumn* column, const QStringList& types) {
    ColumnRow row;
    // A null column means a placeholder for a new column.
    row.isNew = column == nullptr;
    // Tags each box with the row number and routes its events through eventFilter.
    auto watch = [this, number](QWidget* control) {
        control->setProperty(kRowProperty, number);
        control->installEventFilter(this);
    };
    row.name = new QLineEdit(m_body);
    row.name->setObjectName(controlName("name", number));
    row.name->setFixedWidth(kNameWidth);
    row.type = new QComboBox(m_body);
    row.type->setObjectName(controlName("type", number));
    row.type->setFixedWidth(kTypeWidth);
    row.allowNulls = new QCheckBox(m_body);
    row.allowNulls->setObjectName(controlName("allownull", number));
    row.defaultValue = new QLineEdit(m_body);
    row.defaultValue->setObjectName(controlName("default", number));
    row.defaultValue->setFixedWidth(kDefaultWidth);
    const int gridRow = number;
    if (column) {
        row.rowName = QString::fromStdString(column->name);
        row.select = new QRadioButton(m_body);
        row.select->setObjectName(controlName("rb", number));
        // The hidden radio is only checked by selectRow; existing rows alone have one.
        row.select->hide();
        if (column->primaryKey) {
            row.keyPicture = new QLabel("PK", m_body);
            QFont bold = row.keyPicture->font();
            bold.setBold(true);
            row.keyPicture->setFont(bold);
            row.keyPicture->setObjectName(controlName("img_pk", number));
            row.keyPicture->setToolTip("KEY");
            m_grid->addWidget(row.keyPicture, gridRow, kKey);
        }
        row.name->setText(row.rowName);
        row.name->setReadOnly(true);
        tint(row.name);
        row.type->setEditable(true);
        // The type box is editable, so it can show a free text such as "int identity", but its
        // line edit is read-only.
        row.type->lineEdit()->setReadOnly(true);
        row.type->setEditText(
            QString::fromStdString(columnTypeText(*column) + (column->identity ? " identity" : "")));
        tint(row.type);
        // Allow nulls is the inverse of the column's required flag.
        row.allowNulls->setChecked(!column->required);
        row.allowNulls->setEnabled(false);
        if (column->identity) {
            row.identity = new QCheckBox("IDENTITY", m_body);
            row.identity->setObjectName(controlName("ident", number));
            row.identity->setChecked(true);
            row.identity->hide();
        }
        row.defaultValue->setReadOnly(true);
        row.defaultValue->setText(QString::fromStdString(column->defaultText.value_or("")));
        // The default box shows only when the column has a default text.
        row.defaultValue->setVisible(column->defaultText.has_value());
        tint(row.defaultValue);
        m_grid->addWidget(row.select, gridRow, kSelect);
    } else {
        row.type->addItems(types);
        applyVarcharSizeRuleOnLeave(row.type);
        // Clears the edit text that addItems selected from the first type, so a new row starts
        // with no type.
        row.type->setEditText({});
        row.allowNulls->setChecked(true);
    }
    watch(row.name);
    watch(row.type);
    watch(row.defaultValue);
    m_grid->addWidget(row.name, gridRow, kName);
    m_grid->addWidget(row.type, gridRow, kType);
    m_grid->addWidget(row.allowNulls, gridRow, kAllowNulls);
    m_grid->addWidget(row.defaultValue, gridRow, kDefault);
    m_rows.push_back(row);
}

std::vector<NewColumn> FieldRows::newColumns() const {
    std::vector<NewColumn> columns;
    const int last = std::min(rowCount(), kMaxSavedRows);
    // At most the first 200 rows are read; new rows past that are dropped.
    for (int index = 0; index < last; ++index) {
        const ColumnRow& row = m_rows[size_t(index)];
        if (!row.isNew)
            continue;
        // Placeholders left empty still yield an entry, with empty texts. The texts are taken as
        // typed, untrimmed.
        columns.push_back({.name = row.name->text().toStdString(),
                           .type = row.type->currentText().toStdString(),
                           .allowNulls = row.allowNulls->isChecked(),
                           .defaultText = row.defaultValue->text().toStdString()});
    }
    return columns;
}

QSize FieldRows::minimumSizeHint() const {
    // The rows are never cut at the right: only the height scrolls.
    return {m_body->sizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
            QScrollArea::minimumSizeHint().height()};
}

const ColumnRow* FieldRows::row(int number) const {
    // Numbers outside 1..rowCount, 0 included, give null.
    return number >= 1 && number <= rowCount() ? &m_rows[size_t(number - 1)] : nullptr;
}

void FieldRows::selectRow(int number) {
    if (const ColumnRow* previous = row(m_selected)) {
        // Resets the previous name box to the default palette, then tints it again when the row is
        // an existing column.
        previous->name->setPalette(QPalette());
        if (!previous->isNew)
            tint(previous->name);
    }
    // An unknown number clears the selection.
    m_selected = row(number) ? number : 0;
    if (const ColumnRow* selected = row(m_selected)) {
        // The highlight bar: the row's name box in the selection colour.
        QPalette palette = selected->name->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Highlight).lighter(170));
        selected->name->setPalette(palette);
        if (selected->select)
            selected->select->setChecked(true);
        ensureWidgetVisible(selected->name);
    }
    // Emitted every time, even when nothing is selected.
    emit rowSelected(m_selected);
}

bool FieldRows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const int number = watched->property(kRowProperty).toInt();
        // Only a change of row selects, so moving between boxes of the same row emits nothing.
        if (number != m_selected)
            selectRow(number);
    }
    // Returns the base result, so the box still receives its focus.
    return QScrollArea::eventFilter(watched, event);
}

} // namespace tessix
