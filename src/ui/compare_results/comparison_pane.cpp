/*
 * Shows one object's lines in a list. The red-mark tag is removed from the displayed text, and its
 * position is kept on each item so the delegate can paint the rest of the line in red. setLines
 * keeps the raw lines for lines(), while plainText, selectionText and clickedLine read the item
 * texts, which are already without markup. Every text that is joined ends each line with CR LF.
 */
#include "ui/compare_results/comparison_pane.h"

#include "compare/object_details.h"
#include "ui/widgets/palette_colours.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tessix {

namespace {

// Found by a byte search in the raw line; only its first occurrence counts.
constexpr std::string_view kRedMark = "<font color=red>";
// Where the red part of a line starts in its plain text; -1 when the line has no mark.
constexpr int RedFromRole = Qt::UserRole;

// Draws a line's text in the normal colour up to its mark and in red from there.
class MarkedLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Lines without a mark take the normal path; marked lines draw their text by hand in two runs.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int redFrom = index.data(RedFromRole).toInt();
        if (redFrom < 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The style draws the background, selection and focus with the text cleared, so the text
        // is not drawn twice.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const QRect area =
            style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, 0, 0);
        const QString head = text.left(redFrom);
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, head);
        painter->setPen(legibleText(Qt::red, item.palette));
        // The red run starts at the pixel width of the head. For example, with a head of "ab", it
        // starts two monospace character widths to the right.
        const int offset = QFontMetrics(item.font).horizontalAdvance(head);
        painter->drawText(area.adjusted(offset, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.mid(redFrom));
        painter->restore();
    }
};

// Every line, the last one included, gets CR LF, so an empty list gives an empty string.
QString joinedLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace

ComparisonPane::ComparisonPane(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setItemDelegate(new MarkedLineDelegate(this));
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void ComparisonPane::setLines(std::vector<std::string> lines) {
    m_lines = std::move(lines);
    // Updates are paused so the clear and the refill repaint once.
    setUpdatesEnabled(false);
    clear();
    for (const std::string& line : m_lines) {
        const size_t mark = line.find(kRedMark);
        auto* item = new QListWidgetItem(QString::fromStdString(plainPaneLine(line)));
        // The prefix goes through the same plainPaneLine as the displayed text, so redFrom counts
        // QString characters of the shown text. For example, "ab" before the mark gives 2, the
        // index where "cd" starts in "abcd".
        const int redFrom = mark == std::string::npos
                                ? -1
                                : int(QString::fromStdString(plainPaneLine(line.substr(0, mark))).size());
        item->setData(RedFromRole, redFrom);
        addItem(item);
    }
    setUpdatesEnabled(true);
}

QString ComparisonPane::plainText() const {
    QStringList lines;
    for (int row = 0; row < count(); ++row)
        lines << item(row)->text();
    return joinedLines(lines);
}

QString ComparisonPane::selectionText() const {
    QStringList lines;
    for (int row = 0; row < count(); ++row)
        if (item(row)->isSelected())
            lines << item(row)->text();
    QString text = joinedLines(lines);
    // Selected lines that are only whitespace count as blank and fall back to the whole text.
    if (text.trimmed().isEmpty())
        text = plainText();
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

QString ComparisonPane::clickedLine() const {
    const QListWidgetItem* current = currentItem();
    // The current item alone is not enough: it must also be selected, so a row that was deselected
    // with Ctrl gives empty text.
    return current && current->isSelected() ? current->text() : QString();
}

void ComparisonPane::keyPressEvent(QKeyEvent* event) {
    if (!event->matches(QKeySequence::Copy)) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // Copy takes the whole text, not the selection, trims it and ends it with a single CR LF;
    // every other key goes to the list.
    QApplication::clipboard()->setText(plainText().trimmed() + "\r\n");
}

} // namespace tessix
