/*
 * Coordinates completion for the attached SQL editors. An event filter on each editor and its
 * viewport tracks the last focused editor, hides the popup on clicks and lost focus, claims Escape
 * while a popup shows, and passes key presses and releases to the key handlers. analyse fills
 * m_analysis from the editor's text and the schema cache; rebuildList turns that analysis into the
 * popup's captions, and popUpAtCaret decides whether the popup shows. Accepting a row rewrites the
 * line around the caret word; accepting in the column popup inserts text at the caret. Editors are
 * held through QPointer, so a destroyed editor reads as null and is skipped.
 */
#include "ui/completion/code_completion.h"

#include "completion/candidate_insertion.h"
#include "completion/column_list.h"
#include "completion/completion_list.h"
#include "ui/completion/caption_list_view.h"
#include "ui/completion/completion_popup.h"
#include "ui/completion/editor_analysis.h"
#include "ui/query/sql_editor.h"
#include "util/strings.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace tessix {

namespace {

// True only for non-empty text made entirely of ASCII digits: "42" gives true, while "" and "4a"
// give false.
bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

CodeCompletion::CodeCompletion(std::function<const SchemaCache&()> cache, AlertFunction alert,
                               QWidget* window)
    : QObject(window), m_cache(std::move(cache)), m_alert(std::move(alert)), m_window(window),
      m_popup(new CompletionPopup(window)), m_columnPopup(new ColumnPopup(window)) {
    // The key-release handler also checks this action, so unchecking it both hides the popup and
    // stops it from reopening.
    m_enable = new QAction(tr("Enable Sql AutoComplete"), this);
    m_enable->setObjectName("miEnableSqlAutoComplete");
    m_enable->setCheckable(true);
    m_enable->setChecked(true);
    connect(m_enable, &QAction::toggled, this, [this](bool on) {
        if (!on)
            hidePopup();
    });
    m_columns = new QAction(tr("Autocomplete fields"), this);
    m_columns->setObjectName("ActionAutoCompleteFields");
    m_columns->setShortcut(QKeySequence("Ctrl+0"));
    m_columns->setShortcutContext(Qt::WindowShortcut);
    connect(m_columns, &QAction::triggered, this, &CodeCompletion::showColumnPopup);
    // The lists never keep the focus: a click on the completion list leaves it with the editor.
    connect(m_popup, &CompletionPopup::acceptRequested, this, [this] {
        if (SqlEditor* editor = activeEditor())
            accept(*editor);
    });
    // Both popup lists ask for acceptance and dismissal through signals, and these are applied to
    // the active editor rather than to a widget the list would focus.
    connect(m_columnPopup, &ColumnPopup::acceptRequested, this, [this] {
        if (SqlEditor* editor = activeEditor())
            acceptColumn(*editor);
    });
    connect(m_columnPopup, &ColumnPopup::dismissed, this, [this] {
        if (SqlEditor* editor = activeEditor())
            editor->setFocus();
    });
}

// The filter is installed on the viewport as well because mouse presses arrive there; eventFilter
// maps the viewport back to its editor through parent().
void CodeCompletion::attach(SqlEditor* editor) {
    m_editors.push_back(editor);
    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
}

// Returns the last focused editor while it is alive, otherwise the first attached editor that
// still exists, and null when none does.
SqlEditor* CodeCompletion::activeEditor() const {
    if (m_active)
        return m_active;
    for (const QPointer<SqlEditor>& editor : m_editors)
        if (editor)
            return editor;
    return nullptr;
}

SqlEditor* CodeCompletion::focusedEditor() const {
    QWidget* focused = QApplication::focusWidget();
    for (const QPointer<SqlEditor>& editor : m_editors)
        if (editor && editor == focused)
            return editor;
    return nullptr;
}

// While the completion popup shows, this returns true without hiding it, because popupKeyPressed
// hides that popup on the Escape key press itself.
bool CodeCompletion::handleEscape() {
    if (m_popup->isVisible())
        return true;
    if (!m_columnPopup->isVisible())
        return false;
    m_columnPopup->hide();
    return true;
}

// A watched object counts as an editor or as an editor's child (its viewport). A FocusIn or mouse
// press from either one acts, but FocusOut and key events act only on the editor itself. A true
// return from keyPressed keeps the key from the editor; every other event continues.
bool CodeCompletion::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<SqlEditor*>(watched);
    if (!editor && watched->parent())
        editor = qobject_cast<SqlEditor*>(watched->parent());
    if (!editor)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_active = editor;
        break;
    case QEvent::MouseButtonPress:
        hidePopup();
        break;
    case QEvent::FocusOut:
        // The popup never has the focus: the editor losing it means the user went elsewhere.
        if (watched == editor)
            hidePopup();
        break;
    case QEvent::ShortcutOverride:
        // Escape belongs to the popups while they show, not to the window.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            (m_popup->isVisible() || m_columnPopup->isVisible())) {
            // Accepting ShortcutOverride makes Qt deliver Escape to the editor as a key press,
            // where keyPressed handles it.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (watched == editor)
            return keyPressed(*editor, *static_cast<QKeyEvent*>(event));
        break;
    case QEvent::KeyRelease:
        if (watched == editor)
            keyReleased(*editor, *static_cast<QKeyEvent*>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CodeCompletion::analyse(const SqlEditor& editor) {
    analyseEditor(editor, m_cache(), m_analysis);
}

// The currently selected caption is passed along so the new list can keep that row; a non-empty
// alert goes to the alert callback before the list shows.
void CodeCompletion::rebuildList() {
    const CompletionList list =
        buildCompletionList(m_analysis, m_cache(), m_popup->list()->selectedCaption());
    if (!list.alert.empty())
        m_alert(QString::fromStdString(list.alert));
    m_popup->showList(list);
}

// The popup is always repositioned, even when it then stays as it was. Without `force`: an empty
// word with showWithoutWord unset, or hideWhileNaming, leaves visibility unchanged, and an
// all-digit word such as "42" hides the popup. `force` skips those checks but never the in-string
// check.
void CodeCompletion::popUpAtCaret(SqlEditor& editor, bool force) {
    placeAtCaret(*m_popup, editor);
    if (m_analysis.inString) {
        hidePopup();
        return;
    }
    const std::string_view word = trimView(m_analysis.word);
    if (!m_analysis.showWithoutWord && word.empty() && !force)
        return;
    if (isDigits(word) && !force) {
        hidePopup();
        return;
    }
    if (m_analysis.hideWhileNaming && !force)
        return;
    m_popup->show();
    m_popup->raise();
    m_popupOnWord = m_analysis.word;
}

// The caret is mapped into window coordinates and x is clamped so the popup's right edge stays
// inside the window: with an 800-pixel window, a 300-pixel popup and a caret at 650, the popup
// goes to x = 500.
void CodeCompletion::placeAtCaret(QWidget& popup, const SqlEditor& editor) const {
    const QPoint caret = editor.viewport()->mapTo(m_window, editor.caretPoint());
    const int x = std::clamp(caret.x(), 0, std::max(0, m_window->width() - popup.width()));
    int y = caret.y() + 5;
    // Below the caret line when the popup fits there, above it otherwise.
    if (y + popup.height() > m_window->height())
        y = std::max(0, caret.y() - editor.caretLineHeight() - popup.height());
    popup.move(x, y);
}

void CodeCompletion::hidePopup() {
    m_popup->hide();
}

// A caption that gives no candidate (such as a header) changes nothing and leaves the popup open.
// The shifts by one convert between the editor's column and the position replaceWordAtCaret takes
// and returns. Clearing the selection lets the next popup start without a chosen row.
void CodeCompletion::accept(SqlEditor& editor) {
    const std::string caption = m_popup->list()->selectedCaption();
    const std::string candidate = candidateText(caption);
    if (candidate.empty())
        return;
    m_popup->hide();
    m_columnPopup->hide();
    const auto [line, column] = editor.caretLineAndColumn();
    const EditedLine edited =
        replaceWordAtCaret(editor.lineText(line).toStdString(), size_t(column) + 1, candidate, m_analysis);
    editor.replaceLineText(line, QString::fromStdString(edited.line));
    editor.setCaretByteColumn(line, int(edited.caretColumn) - 1);
    m_columnPopup->clearFilter();
    editor.setFocus();
    m_popup->list()->clearSelection();
}

// The focused editor wins when the shortcut fires from it. m_inComment comes from the last key
// release, not from a fresh analysis.
void CodeCompletion::showColumnPopup() {
    if (SqlEditor* focused = focusedEditor())
        m_active = focused;
    SqlEditor* editor = activeEditor();
    if (!editor || m_inComment)
        return;
    analyse(*editor);
    m_columnPopup->setEntries(columnPopupEntries(m_analysis, m_cache()));
    placeAtCaret(*m_columnPopup, *editor);
    m_columnPopup->show();
    m_columnPopup->raise();
}

// With no selected entry this does nothing; otherwise the text columnOfEntry derives from the
// entry is inserted at the caret.
void CodeCompletion::acceptColumn(SqlEditor& editor) {
    const std::string entry = m_columnPopup->list()->selectedCaption();
    if (entry.empty())
        return;
    m_columnPopup->hide();
    editor.insertAtCaret(QString::fromStdString(columnOfEntry(entry)), true);
    m_columnPopup->clearFilter();
    editor.setFocus();
}

} // namespace tessix
