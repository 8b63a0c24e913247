/*
 * Builds the grid's edit tool bar: two labelled text fields and five tool buttons in one row. Each
 * button's click is passed on as a signal of the bar, and leaving the update-table field is passed
 * on as updateTableLeft. The constructor makes the fields with newField and every button with
 * addButton, which appends to the bar's layout in call order, so the order of those calls is the
 * left-to-right order on screen. The getters and setters only read and write the two fields' text,
 * and the batch-edit button stays hidden until showBatchEdit runs.
 */
#include "ui/results/grid_edit_bar.h"

#include "ui/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tessix {

namespace {

// Fixed width plus object name; the parent given here owns the field, so nothing deletes it
// locally.
QLineEdit* newField(const QString& objectName, int width, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setFixedWidth(width);
    return field;
}

} // namespace

GridEditBar::GridEditBar(QWidget* parent) : QWidget(parent) {
    setObjectName("panelGridEdit");
    auto* layout = new QHBoxLayout(this);
    // Zero top and bottom margins keep the bar no taller than its tallest control, so it lines up
    // with the column tool bar beside it.
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(4);
    m_updateTable = newField("edUpdateTable", 130, this);
    m_primaryKey = newField("edPrimaryKey", 90, this);
    layout->addWidget(new QLabel(tr("Update Table:"), this));
    layout->addWidget(m_updateTable);
    layout->addWidget(new QLabel(tr("Primary key"), this));
    layout->addWidget(m_primaryKey);
    m_apply = addButton("bApplyChanges", tr("Apply Changes"),
                        themeIcon("document-send", QStyle::SP_DialogApplyButton), false);
    // The row and export buttons show their icons alone, so the bar fits beside the column tools.
    QToolButton* append = addButton("bAppendRow", tr("Append row"),
                                    themeIcon("list-add", QStyle::SP_FileDialogNewFolder), true);
    QToolButton* remove =
        addButton("bDeleteRows", tr("Delete rows"), themeIcon("list-remove", QStyle::SP_TrashIcon), true);
    QToolButton* exportGrid =
        addButton("bExportGrid", tr("export"), themeIcon("document-export", QStyle::SP_DriveFDIcon), true);
    // The empty icon makes addButton fall back to text only, whatever iconOnly says.
    m_batchEdit = addButton("btnBatchEdit", tr("Batch edit (tsv)"), {}, false);
    m_batchEdit->hide();
    // The trailing stretch takes any spare width, so every control stays packed at the left edge.
    layout->addStretch(1);

    connect(m_apply, &QToolButton::clicked, this, &GridEditBar::applyClicked);
    connect(append, &QToolButton::clicked, this, &GridEditBar::appendRowClicked);
    connect(remove, &QToolButton::clicked, this, &GridEditBar::deleteRowsClicked);
    connect(exportGrid, &QToolButton::clicked, this, &GridEditBar::exportClicked);
    connect(m_batchEdit, &QToolButton::clicked, this, &GridEditBar::batchEditClicked);
    // editingFinished fires on Return or when the field loses focus, so typing alone does not emit
    // updateTableLeft.
    connect(m_updateTable, &QLineEdit::editingFinished, this, &GridEditBar::updateTableLeft);
}

// The caption serves as both text and tool tip, so an icon-only button still names itself on
// hover. A null icon always gives text only, so the iconOnly flag matters only when an icon
// exists.
QToolButton* GridEditBar::addButton(const QString& objectName, const QString& caption, const QIcon& icon,
                                    bool iconOnly) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolTip(caption);
    button->setIcon(icon);
    button->setAutoRaise(true);
    if (icon.isNull())
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    else
        button->setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // layout() is the QHBoxLayout set up at the start of the constructor, so this must only run
    // after that layout exists; each button lands after everything added so far.
    layout()->addWidget(button);
    return button;
}

QString GridEditBar::updateTable() const {
    return m_updateTable->text();
}

QString GridEditBar::primaryKey() const {
    return m_primaryKey->text();
}

void GridEditBar::setUpdateTable(const QString& table) {
    m_updateTable->setText(table);
}

void GridEditBar::setPrimaryKey(const QString& key) {
    m_primaryKey->setText(key);
}

void GridEditBar::showBatchEdit() {
    m_batchEdit->show();
}

} // namespace tessix
