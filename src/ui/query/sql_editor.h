#pragma once

#include "workspace/query/page_editor.h"

#include <Qsci/qsciscintilla.h>
#include <utility>

class QTimer;
class QsciLexerSQL;

namespace tessix {

// A SQL editor: highlighting, line numbers, the shared editor keys (Ctrl+Enter executes, Ctrl+Space is
// kept for completion), the context menu and the caret fix after a click.
class SqlEditor : public QsciScintilla, public PageEditor {
    Q_OBJECT
public:
    // The background of a page that another running copy holds.
    static const QColor kLockedColor;

    explicit SqlEditor(const QString& objectName, QWidget* parent = nullptr);

    std::string pageText() const override;
    void setPageText(const std::string& text) override;
    bool isPageModified() const override { return isModified(); }
    void setPageModified(bool modified) override { setModified(modified); }
    bool isPageReadOnly() const override { return isReadOnly(); }
    void setPageLocked(bool locked) override;

    // Gives these keys up, so that the window's actions bound to them work while the editor has the focus.
    void yieldKeys(const QList<QKeySequence>& keys);

    // The background colour now shown.
    QColor backgroundColor() const;

    // The text of a line without its line end.
    QString lineText(int line) const;
    // Replaces the text of a line (not its line end) as one undo step.
    void replaceLineText(int line, const QString& text);

    // Offsets are QString positions in text(); the editor itself counts bytes.
    int caretOffset() const;
    int selectionStartOffset() const;
    int selectionEndOffset() const;
    void selectOffsets(int start, int length);
    // Replaces the text between two offsets as one undo step.
    void replaceOffsets(int start, int length, const QString& replacement);

    // The caret's line (from 0) and column (from 0, in bytes of the line, with the blanks of virtual space
    // when the caret stands beyond the line's end).
    std::pair<int, int> caretLineAndColumn() const;
    // Puts the caret on the line at a byte column, beyond the line's end in virtual space.
    void setCaretByteColumn(int line, int column);
    // The caret's bottom left corner in the viewport, and the height of its line.
    QPoint caretPoint() const;
    int caretLineHeight() const;
    // Inserts text at the caret: the caret line is padded with blanks up to the caret; with `addCommas`,
    // ", " goes before and after the text where the neighbouring characters call for it. The caret ends
    // behind the text.
    void insertAtCaret(const QString& text, bool addCommas);

    // Whether text is selected, asked of the editor itself: hasSelectedText() follows the editor's
    // selection notices, which come later, so right after typing over a selection it still says yes.
    bool hasSelection() const;

    // The cut, copy, paste, clear, undo and redo actions of the tool bars and the context menu.
    bool canCut() const { return hasSelection(); }
    bool canPaste() const;

signals:
    // Ctrl+Enter.
    void executeRequested();
    // Undo, redo, selection or clipboard may have changed.
    void editStateChanged();
    void focusReceived();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int positionOfOffset(const QString& text, int offset) const;
    void fixCaretAfterClick();
    // The highlighting, caret and background follow the palette (light or dark).
    void followPalette();

    QsciLexerSQL* m_lexer;
    bool m_locked = false;
    QTimer* m_caretFix;
};

} // namespace tessix
