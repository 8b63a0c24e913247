/*
 * Builds two floating caption panels, each holding a CaptionListView in a margin-free body layout
 * that starts at the same size and refits its single column to the panel width on every resize.
 * The completion panel and its list never take the keyboard focus; it only shows a
 * CompletionList's captions and selected row, and a double-click emits acceptRequested. The column
 * panel keeps the full entry list and shows a read-only filter line above the list. Its list takes
 * the focus only by a click, and an event filter on it turns typed keys into filter edits. Each
 * filter change re-filters the entries and selects the previously selected caption again when it
 * is still shown.
 */
#include "ui/completion/completion_popup.h"

#include "completion/column_list.h"
#include "completion/completion_list.h"
#include "ui/completion/caption_list_view.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Starting size of both panels; resizeEvent refits the list column to whatever size the panel
// later gets.
constexpr QSize kPopupSize(253, 233);

// Without margins and spacing the filter line and the list fill the caption panel's body edge to
// edge.
void makeCompact(QVBoxLayout* layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// A letter, digit, "[", "]" or "_": what the column filter takes.
bool isFilterCharacter(QChar c) {
    // Only ASCII ranges are compared, so a key such as "é" is no filter character and the event
    // filter lets it go on to the list.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '[' ||
           c == ']' || c == '_';
}

} // namespace

CompletionPopup::CompletionPopup(QWidget* window)
    : CaptionPanel("panelAutoComplete", tr("auto complete"), window),
      m_list(new CaptionListView("lvAutoComplete", this)) {
    setFocusPolicy(Qt::NoFocus);
    m_list->setFocusPolicy(Qt::NoFocus);
    makeCompact(bodyLayout());
    bodyLayout()->addWidget(m_list);
    // Double-click is the only way to accept from this panel itself, since its list never gets
    // keys.
    connect(m_list, &QAbstractItemView::doubleClicked, this, &CompletionPopup::acceptRequested);
    resize(kPopupSize);
}

void CompletionPopup::showList(const CompletionList& list) {
    // The captions go in before selectRow, because the row index refers to the new rows.
    m_list->setCaptions(list.captions);
    m_list->selectRow(list.selectedRow);
}

void CompletionPopup::resizeEvent(QResizeEvent* event) {
    CaptionPanel::resizeEvent(event);
    m_list->fitColumnTo(width());
}

ColumnPopup::ColumnPopup(QWidget* window)
    : CaptionPanel("panelAutoCompleteFields", tr("autocomplete fields"), window),
      m_filter(new QLineEdit(this)), m_list(new CaptionListView("lbAutoCompleteFields", this)) {
    m_filter->setObjectName("edAutoCompleteFieldsFilter");
    // Read-only and unfocusable: its text changes only through setFilter, fed by the keys that
    // eventFilter catches on the list.
    m_filter->setReadOnly(true);
    m_filter->setFocusPolicy(Qt::NoFocus);
    QPalette grey = m_filter->palette();
    // Painting the field's base in the window colour makes it look grey rather than editable.
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    m_filter->setPalette(grey);
    // ClickFocus: the list gets the focus only when clicked, and from then on its keys pass
    // through eventFilter.
    m_list->setFocusPolicy(Qt::ClickFocus);
    m_list->installEventFilter(this);
    makeCompact(bodyLayout());
    bodyLayout()->addWidget(m_filter);
    bodyLayout()->addWidget(m_list);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &ColumnPopup::acceptRequested);
    resize(kPopupSize);
}

QString ColumnPopup::filterText() const {
    return m_filter->text();
}

void ColumnPopup::setEntries(std::vector<std::string> entries) {
    m_entries = std::move(entries);
    // The current filter is applied again, so new entries show already narrowed and keep the
    // selection where the caption survives.
    setFilter(m_filter->text());
}

void ColumnPopup::clearFilter() {
    setFilter({});
}

void ColumnPopup::setFilter(const QString& filter) {
    // Read before setCaptions replaces the rows, which would otherwise lose the selection.
    const std::string remembered = m_list->selectedCaption();
    m_filter->setText(filter);
    std::vector<std::string> shown = filterColumnEntries(m_entries, filter.toStdString());
    const auto found = std::find(shown.begin(), shown.end(), remembered);
    // Example: remembered "id" with shown {"code", "id"} gives row 1; with "id" filtered out, or
    // nothing selected, the row is -1.
    const int row = remembered.empty() || found == shown.end() ? -1 : int(found - shown.begin());
    m_list->setCaptions(std::move(shown));
    m_list->selectRow(row);
}

bool ColumnPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_list)
        return CaptionPanel::eventFilter(watched, event);
    // Only key presses and shortcut overrides are looked at; every other event goes on to the list
    // unchanged.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Escape is the list's while it has the focus, not the window's.
    if (event->type() == QEvent::ShortcutOverride) {
        if (key->key() != Qt::Key_Escape)
            return false;
        // Accepting the override makes Escape arrive as a key press on the list, handled just
        // below, instead of firing a window shortcut.
        event->accept();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        hide();
        emit dismissed();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        emit acceptRequested();
        return true;
    }
    if (key->key() == Qt::Key_Backspace) {
        // Ctrl+Backspace clears the filter; plain Backspace drops its last character, e.g. "ab"
        // becomes "a", and on an empty filter chops nothing.
        setFilter(key->modifiers() & Qt::ControlModifier
                      ? QString()
                      : m_filter->text().chopped(m_filter->text().isEmpty() ? 0 : 1));
        return true;
    }
    // Keys whose text is not a single filter character, such as arrows and Page Up, return false
    // so the list still navigates with them.
    if (key->text().size() == 1 && isFilterCharacter(key->text()[0])) {
        setFilter(m_filter->text() + key->text());
        return true;
    }
    return false;
}

void ColumnPopup::resizeEvent(QResizeEvent* event) {
    CaptionPanel::resizeEvent(event);
    m_list->fitColumnTo(width());
}

} // namespace tessix
