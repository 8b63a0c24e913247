// The keys of code completion in a SQL editor: what a key press does to the popups, and what happens
// after each key is released.

#include "completion/candidate_insertion.h"
#include "completion/completion_analysis.h"
#include "completion/completion_list.h"
#include "ui/completion/caption_list_view.h"
#include "ui/completion/code_completion.h"
#include "ui/completion/completion_popup.h"
#include "ui/completion/editor_analysis.h"
#include "ui/query/sql_editor.h"

#include <QAction>
#include <QKeyEvent>

namespace tessix {

namespace {

// The characters Shift gives on the digit keys 0 to 9 of the keyboard's top row.
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

bool hasControl(const QKeyEvent& key) {
    return key.modifiers() & Qt::ControlModifier;
}

bool hasShift(const QKeyEvent& key) {
    return key.modifiers() & Qt::ShiftModifier;
}

bool onKeypad(const QKeyEvent& key) {
    return key.modifiers() & Qt::KeypadModifier;
}

bool isLetter(const QKeyEvent& key) {
    return key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
}

bool isDigit(const QKeyEvent& key) {
    return key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9 && !onKeypad(key);
}

// A digit key of the top row pressed with Shift; `digit` narrows it to one digit.
bool isShiftedDigit(const QKeyEvent& key, int digit = -1) {
    if (!hasShift(key) || onKeypad(key) || key.key() > 0x7f)
        return false;
    const size_t at = kShiftedDigits.find(char(key.key()));
    return at != std::string_view::npos && (digit < 0 || int(at) == digit);
}

bool isListMove(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

bool isModifierKey(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return true;
    default:
        return false;
    }
}

// Keys that take the selected row and are then typed: ".", ",", "=" (with or without Shift), "-" without
// Shift, "*", "+", "-", "/" of the keypad, Shift+8, "/" without Shift and Shift with a digit.
bool acceptsAndTypes(const QKeyEvent& key) {
    if (onKeypad(key))
        return key.key() == Qt::Key_Asterisk || key.key() == Qt::Key_Plus || key.key() == Qt::Key_Minus ||
               key.key() == Qt::Key_Slash;
    switch (key.key()) {
    case Qt::Key_Period:
    case Qt::Key_Comma:
    case Qt::Key_Equal:
        return true;
    case Qt::Key_Plus:
        return hasShift(key);
    case Qt::Key_Minus:
    case Qt::Key_Slash:
        return !hasShift(key);
    default:
        return isShiftedDigit(key);
    }
}

} // namespace

bool CodeCompletion::keyPressed(SqlEditor& editor, const QKeyEvent& key) {
    const QString text = key.text();
    m_typed = text.size() == 1 && text[0].isPrint() ? text[0] : QChar();
    if (m_popup->isVisible())
        return popupKeyPressed(editor, key);
    if (m_columnPopup->isVisible() && columnPopupKeyPressed(editor, key))
        return true;
    if (hasControl(key) && key.key() == Qt::Key_Space) {
        analyse(editor);
        if (!m_analysis.inComment) {
            rebuildList();
            popUpAtCaret(editor, true);
        }
        return true;
    }
    return false;
}

bool CodeCompletion::popupKeyPressed(SqlEditor& editor, const QKeyEvent& key) {
    CaptionListView& list = *m_popup->list();
    if (isListMove(key)) {
        list.moveSelection(key.key());
        return true;
    }
    if (key.key() == Qt::Key_Escape) {
        hidePopup();
        return true;
    }
    if (isEnter(key) || key.key() == Qt::Key_Tab) {
        if (!list.captions().empty() && !isHeaderCaption(list.selectedCaption())) {
            accept(editor);
            return true;
        }
        hidePopup();
        return false;
    }
    // Space ends the word as typed: taking the row would turn an alias such as "o" into "order by".
    if (key.key() == Qt::Key_Space) {
        hidePopup();
        return false;
    }
    // A key typed behind the row takes only a name, and not one the word already gives: "o." stays "o."
    // rather than becoming "order by." or the table behind the alias.
    if (acceptsAndTypes(key)) {
        if (rowOffersName(list.captions(), list.selectedRow()) && !wordNamesStatementTable(m_analysis))
            accept(editor);
        else
            hidePopup();
    }
    return false;
}

bool CodeCompletion::columnPopupKeyPressed(SqlEditor& editor, const QKeyEvent& key) {
    if (isListMove(key)) {
        m_columnPopup->list()->moveSelection(key.key());
        return true;
    }
    if (key.key() == Qt::Key_Escape) {
        m_columnPopup->hide();
        return true;
    }
    if (isEnter(key) || key.key() == Qt::Key_Space) {
        acceptColumn(editor);
        return true;
    }
    if (key.key() == Qt::Key_Period)
        acceptColumn(editor);
    return false;
}

void CodeCompletion::keyReleased(SqlEditor& editor, const QKeyEvent& key) {
    if (!m_enable->isChecked() || isModifierKey(key))
        return;
    m_inComment = isEditorInComment(editor);
    if (m_inComment)
        return;
    const bool popupShown = m_popup->isVisible();
    if (key.key() != Qt::Key_F9 && !isEnter(key) && !(isListMove(key) && popupShown)) {
        analyse(editor);
        rebuildList();
    }
    const bool controlSpace = hasControl(key) && key.key() == Qt::Key_Space;
    if (!controlSpace && (hasControl(key) || hasShift(key)))
        hidePopup();

    const bool letter = isLetter(key) && !hasControl(key);
    const bool wordKey = letter || isDigit(key) || key.key() == Qt::Key_Backspace ||
                         key.key() == Qt::Key_Delete || m_typed == '_';
    if (m_popup->isVisible()) {
        if (wordKey)
            m_popupOnWord = m_analysis.word;
        else if (m_analysis.word != m_popupOnWord)
            hidePopup();
    }
    const bool dotOrComma = m_typed == '.' || m_typed == ',';
    if (dotOrComma)
        rebuildList();
    const bool wordEndsAtCaret = m_analysis.wordRight.empty();
    if (!m_popup->isVisible() && key.key() == Qt::Key_Space && !controlSpace && wordEndsAtCaret)
        popUpAtCaret(editor, false);
    if ((letter || (isDigit(key) && !hasShift(key)) || m_typed == '_' || dotOrComma) && wordEndsAtCaret)
        popUpAtCaret(editor, false);
    if (m_popup->isVisible() && key.key() == Qt::Key_Delete && m_analysis.word.empty())
        hidePopup();
    if (isShiftedDigit(key, 0))
        hidePopup();
    bounceAtEdges(key);
    if (!m_popup->isVisible())
        m_popup->list()->clearSelection();
}

void CodeCompletion::bounceAtEdges(const QKeyEvent& key) {
    const bool shown = m_popup->isVisible();
    const bool up = key.key() == Qt::Key_PageUp || key.key() == Qt::Key_Up;
    const bool down = key.key() == Qt::Key_PageDown || key.key() == Qt::Key_Down;
    if (!shown || !up)
        m_hitTop = false;
    if (!shown || !down)
        m_hitBottom = false;
    if (!shown)
        return;
    const CaptionListView& list = *m_popup->list();
    const int row = list.selectedRow();
    const int last = int(list.captions().size()) - 1;
    if (up && row == 0) {
        if (m_hitTop)
            hidePopup();
        m_hitTop = true;
    }
    if (down && row == last && last >= 0) {
        if (m_hitBottom)
            hidePopup();
        m_hitBottom = true;
    }
}

} // namespace tessix
