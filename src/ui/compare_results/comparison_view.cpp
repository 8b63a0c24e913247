/*
 * Builds the comparison page: a top row holding the object's name and kind fields and seven
 * buttons, and below it a splitter with two columns, each made of a pane, its clicked-line field
 * and a copy button. Each button click is forwarded straight to one of the view's signals. The two
 * panes' vertical scroll bars are linked both ways, and a flag stops each move from echoing back.
 * Both panes share one context menu: paneMenu records which pane opened it and retitles its update
 * entry, and the menu's actions read that record. showObject fills the fields and panes and stores
 * the first line of copied object texts.
 */
#include "ui/compare_results/comparison_view.h"

#include "compare/object_details.h"
#include "ui/compare_results/comparison_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Creates a button owned by `parent`, names it so it can be found by object name, and appends it
// to the row; the caller connects its click.
QPushButton* addButton(QWidget* parent, QBoxLayout* row, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

// The field is created unplaced; the constructor's row or paneColumn puts it in a layout.
QLineEdit* readOnlyField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    return field;
}

} // namespace

ComparisonView::ComparisonView(QWidget* parent)
    : QWidget(parent), m_leftPane(new ComparisonPane(this)), m_rightPane(new ComparisonPane(this)),
      m_leftLine(readOnlyField(this, "edSelectedSourceLine")),
      m_rightLine(readOnlyField(this, "edSelectedTargetLine")),
      m_objectName(readOnlyField(this, "edSelectedObjectName")),
      m_objectType(readOnlyField(this, "edSelectedObjectType")), m_splitter(new QSplitter(this)),
      m_menu(new QMenu(this)) {
    setObjectName("panelCompareResults");

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_objectName, 2);
    buttons->addWidget(m_objectType, 1);
    // Each entry pairs a button's object name and caption with the signal its click emits, so the
    // loop connects `clicked` directly to that signal with no slot between; the array order is the
    // buttons' left-to-right order.
    struct Button {
        const char* name;
        QString caption;
        void (ComparisonView::*signal)();
    };
    const Button row[] = {
        {"bCompare", tr("Compare"), &ComparisonView::compareRequested},
        {"bRefreshBoth", tr("Refresh Both"), &ComparisonView::refreshBothRequested},
        {"bCopyRightToLeftAll", tr("<< Update all"), &ComparisonView::updateAllLeftRequested},
        {"bCopyRightToLeft", tr("<< Update"), &ComparisonView::updateLeftRequested},
        {"bWinMerge", tr("WinMerge object"), &ComparisonView::diffRequested},
        {"bCopyLeftToRight", tr("Update >>"), &ComparisonView::updateRightRequested},
        {"bCopyLeftToRightAll", tr("Update all >>"), &ComparisonView::updateAllRightRequested}};
    for (const Button& button : row)
        connect(addButton(this, buttons, button.name, button.caption), &QPushButton::clicked, this,
                button.signal);

    m_splitter->setObjectName("splitterCompare");
    // Neither column can be dragged down to zero width.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(paneColumn(m_leftPane, "lbSourceDetails", m_leftLine, "bCopyText1"));
    m_splitter->addWidget(paneColumn(m_rightPane, "lbTargetDetails", m_rightLine, "bCopyText2"));
    // Two one-way links make scrolling symmetric; setting the other bar emits valueChanged again,
    // and m_synchronizing stops that from bouncing back.
    keepScrolledTogether(m_leftPane, m_rightPane);
    keepScrolledTogether(m_rightPane, m_leftPane);

    m_menu->setObjectName("popupCompareDetails");
    // m_menuPane is set by paneMenu and is null until the menu has opened over a pane; in that
    // case Copy does nothing.
    m_menu->addAction(tr("Copy"), this, [this] {
        if (m_menuPane)
            QApplication::clipboard()->setText(m_menuPane->selectionText());
    });
    // The caption stays empty here because paneMenu sets it on every opening; from the left pane
    // this asks for updateRightRequested, and from the right pane updateLeftRequested.
    m_menuUpdate = m_menu->addAction(QString(), this, [this] {
        if (m_menuPane == m_leftPane)
            emit updateRightRequested();
        else if (m_menuPane == m_rightPane)
            emit updateLeftRequested();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_splitter, 1);
}

// Reparents the pane and its line field into a new column widget; both a selection change and a
// current-row change refresh the field from clickedLine, and the context-menu position is mapped
// through the viewport because a scroll area reports it in viewport coordinates.
QWidget* ComparisonView::paneColumn(ComparisonPane* pane, const char* paneName, QLineEdit* line,
                                    const char* copyName) {
    auto* column = new QWidget(this);
    pane->setObjectName(paneName);
    pane->setParent(column);
    line->setParent(column);
    connect(pane, &QListWidget::itemSelectionChanged, line,
            [pane, line] { line->setText(pane->clickedLine()); });
    connect(pane, &QListWidget::currentRowChanged, line,
            [pane, line] { line->setText(pane->clickedLine()); });
    connect(pane, &QWidget::customContextMenuRequested, this,
            [this, pane](const QPoint& at) { paneMenu(pane)->popup(pane->viewport()->mapToGlobal(at)); });
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane, 1);
    layout->addWidget(line);
    auto* copy = new QPushButton(tr("Copy object text"), column);
    copy->setObjectName(copyName);
    // Reads m_nameAndKind and the pane's lines when clicked, so the copy reflects the latest
    // showObject.
    connect(copy, &QPushButton::clicked, this, [this, pane] {
        QApplication::clipboard()->setText(
            QString::fromStdString(copiedObjectText(m_nameAndKind, pane->lines())));
    });
    layout->addWidget(copy, 0, Qt::AlignLeft);
    return column;
}

void ComparisonView::keepScrolledTogether(ComparisonPane* from, ComparisonPane* to) {
    connect(from->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, to](int top) {
        if (m_synchronizing)
            return;
        m_synchronizing = true;
        to->verticalScrollBar()->setValue(top);
        m_synchronizing = false;
    });
}

// Must run before each popup so the shared actions know their pane and the update caption's arrow
// points away from that pane.
QMenu* ComparisonView::paneMenu(ComparisonPane* pane) {
    m_menuPane = pane;
    m_menuUpdate->setText(pane == m_leftPane ? tr("Generate update script >>")
                                             : tr("<< Generate update script"));
    return m_menu;
}

void ComparisonView::showObject(const QString& name, const QString& kindName, const std::string& nameAndKind,
                                std::vector<std::string> leftLines, std::vector<std::string> rightLines) {
    m_nameAndKind = nameAndKind;
    m_objectName->setText(name);
    m_objectType->setText(kindName);
    m_leftPane->setLines(std::move(leftLines));
    m_rightPane->setLines(std::move(rightLines));
}

void ComparisonView::clearObject() {
    showObject({}, {}, {}, {}, {});
}

// Splits the sum of the first two sizes, with `value` giving 0 for a missing entry; an odd total
// gives the spare pixel to the right pane, so 801 becomes 400 and 401.
void ComparisonView::reAlignPanelsEqually() {
    const QList<int> sizes = m_splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    m_splitter->setSizes({total / 2, total - total / 2});
}

} // namespace tessix
