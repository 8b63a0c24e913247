/*
 * Implements a QScintilla SQL editor that exposes positions as QString (UTF-16) offsets and
 * converts them to and from Scintilla's UTF-8 byte positions. The caret may sit in virtual space
 * past a line's end; a short single-shot timer after a left click pulls it back to the line's end.
 * Colours are recomputed from the widget palette and from the locked state, which makes the editor
 * read-only with a tinted paper. Ctrl+Return emits executeRequested instead of breaking the line,
 * and a custom context menu replaces Scintilla's.
 */
#include "ui/query/sql_editor.h"

#include "ui/query/statement_text.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/palette_colours.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSet>
#include <QTimer>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexersql.h>

namespace tessix {

// Base tint for a locked page's paper; tintedBackground adapts it to the palette.
const QColor SqlEditor::kLockedColor(238, 238, 255);

namespace {

// Long enough for a double-click to arrive and stop the timer before the caret is moved.
constexpr int kCaretFixMilliseconds = 200;

} // namespace

SqlEditor::SqlEditor(const QString& objectName, QWidget* parent) : QsciScintilla(parent) {
    setObjectName(objectName);
    // Scintilla then keeps the text as UTF-8, which is why every position below is a byte count.
    setUtf8(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_lexer = new QsciLexerSQL(this);
    m_lexer->setDefaultFont(font);
    m_lexer->setFont(font);
    m_lexer->setFoldComments(true);
    setLexer(m_lexer);
    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    // Wide enough for five-digit line numbers.
    setMarginWidth(0, QString("00000"));
    setMarginsFont(font);
    setCaretLineVisible(true);
    setBraceMatching(SloppyBraceMatch);
    setTabWidth(4);
    setIndentationsUseTabs(false);
    setAutoIndent(true);
    setEolMode(EolUnix);
    // The horizontal scroll bar follows the longest line instead of a fixed width.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // As in the editors users know from this program, the caret may stand beyond the end of a line; the
    // caret fix brings it back after a click.
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, SCVS_RECTANGULARSELECTION | SCVS_USERACCESSIBLE);
    m_caretFix = new QTimer(this);
    m_caretFix->setSingleShot(true);
    m_caretFix->setInterval(kCaretFixMilliseconds);
    // Listeners hear editStateChanged on selection changes, text changes and key releases.
    connect(m_caretFix, &QTimer::timeout, this, &SqlEditor::fixCaretAfterClick);
    connect(this, &QsciScintilla::selectionChanged, this, &SqlEditor::editStateChanged);
    connect(this, &QsciScintilla::textChanged, this, &SqlEditor::editStateChanged);
    // Also applies the first colour set, since setPageLocked ends with followPalette.
    setPageLocked(false);
}

std::string SqlEditor::pageText() const {
    return text().toStdString();
}

void SqlEditor::setPageText(const std::string& text) {
    setText(QString::fromStdString(text));
}

void SqlEditor::setPageLocked(bool locked) {
    setReadOnly(locked);
    // m_locked must be set before followPalette, which reads it to choose the paper.
    m_locked = locked;
    followPalette();
}

void SqlEditor::followPalette() {
    const QPalette& colours = palette();
    const bool dark = isDarkPalette(colours);
    const QColor unlockedPaper = dark ? colours.color(QPalette::Base) : QColor(Qt::white);
    // Locked paper is the tint in both light and dark palettes; unlocked paper is white in light
    // and Base in dark.
    const QColor paper = m_locked ? tintedBackground(kLockedColor, colours) : unlockedPaper;
    // Styles without a description are not used by the highlighter.
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style)
        if (!m_lexer->description(style).isEmpty())
            m_lexer->setColor(style == QsciLexerSQL::Default && dark
                                  ? colours.color(QPalette::Text)
                                  : legibleText(m_lexer->defaultColor(style), colours),
                              style);
    m_lexer->setDefaultPaper(paper);
    m_lexer->setPaper(paper);
    setPaper(paper);
    setCaretForegroundColor(colours.color(QPalette::Text));
    // The current-line highlight uses AlternateBase in dark palettes and a fixed pale colour in
    // light ones.
    setCaretLineBackgroundColor(dark ? colours.color(QPalette::AlternateBase) : QColor(245, 245, 235));
    setMarginsBackgroundColor(colours.color(QPalette::Button));
    setMarginsForegroundColor(colours.color(QPalette::ButtonText));
}

void SqlEditor::changeEvent(QEvent* event) {
    QsciScintilla::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followPalette();
}

// Only the first chord of each sequence is compared, as Qt's combined key-plus-modifier value,
// against every standard command's main and alternate key. A match is cleared to 0 so Scintilla
// ignores the key and the window's action gets it.
void SqlEditor::yieldKeys(const QList<QKeySequence>& keys) {
    QSet<int> yielded;
    for (const QKeySequence& key : keys)
        if (!key.isEmpty())
            yielded.insert(key[0].toCombined());
    for (QsciCommand* command : standardCommands()->commands()) {
        if (yielded.contains(command->key()))
            command->setKey(0);
        if (yielded.contains(command->alternateKey()))
            command->setAlternateKey(0);
    }
}

// Reflects the locked tint, since followPalette sets the Default style's paper.
QColor SqlEditor::backgroundColor() const {
    return m_lexer->paper(QsciLexerSQL::Default);
}

// Counts the UTF-8 bytes of the first offset characters. Example: in "éa", offset 1 gives 2 and
// offset 2 gives 3.
int SqlEditor::positionOfOffset(const QString& text, int offset) const {
    return int(text.left(offset).toUtf8().size());
}

bool SqlEditor::hasSelection() const {
    // SendScintilla is not const, hence the cast; zero from the query means the selection is not
    // empty.
    return const_cast<SqlEditor*>(this)->SendScintilla(SCI_GETSELECTIONEMPTY) == 0;
}

int SqlEditor::caretOffset() const {
    const int position = int(const_cast<SqlEditor*>(this)->SendScintilla(SCI_GETCURRENTPOS));
    // Decodes the bytes before the caret and counts characters. Example: byte 3 in "éab" is 2
    // characters; a character outside the BMP counts as 2.
    return int(QString::fromUtf8(text().toUtf8().left(position)).size());
}

int SqlEditor::selectionStartOffset() const {
    const int position = int(const_cast<SqlEditor*>(this)->SendScintilla(SCI_GETSELECTIONSTART));
    return int(QString::fromUtf8(text().toUtf8().left(position)).size());
}

int SqlEditor::selectionEndOffset() const {
    const int position = int(const_cast<SqlEditor*>(this)->SendScintilla(SCI_GETSELECTIONEND));
    return int(QString::fromUtf8(text().toUtf8().left(position)).size());
}

// The anchor goes at start and the caret at start + length, so the caret ends at the selection's
// end.
void SqlEditor::selectOffsets(int start, int length) {
    const QString all = text();
    const int anchor = positionOfOffset(all, start);
    const int caret = positionOfOffset(all, start + length);
    SendScintilla(SCI_SETSEL, anchor, caret);
}

void SqlEditor::replaceOffsets(int start, int length, const QString& replacement) {
    const QString all = text();
    const int from = positionOfOffset(all, start);
    const int to = positionOfOffset(all, start + length);
    const QByteArray bytes = replacement.toUtf8();
    // The undo bracket lets one Undo revert the whole replacement.
    beginUndoAction();
    SendScintilla(SCI_SETTARGETRANGE, from, to);
    SendScintilla(SCI_REPLACETARGET, bytes.size(), bytes.constData());
    endUndoAction();
}

std::pair<int, int> SqlEditor::caretLineAndColumn() const {
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    auto* self = const_cast<SqlEditor*>(this);
    // The column is a byte index within the line plus any virtual space. Example: two places past
    // the end of "abc" gives 5.
    return {line, index + int(self->SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL))};
}

// Inverse of caretLineAndColumn. Example: "abc" with column 5 puts the cursor at byte 3 plus 2
// virtual spaces; anchor and caret both get them, so nothing is selected.
void SqlEditor::setCaretByteColumn(int line, int column) {
    const int length = int(lineText(line).toUtf8().size());
    setCursorPosition(line, std::min(column, length));
    if (column > length) {
        SendScintilla(SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, long(column - length));
        SendScintilla(SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, long(column - length));
    }
}

QPoint SqlEditor::caretPoint() const {
    auto* self = const_cast<SqlEditor*>(this);
    const long position = self->SendScintilla(SCI_GETCURRENTPOS);
    const int virtualSpace = int(self->SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL));
    const int spaceWidth = int(self->SendScintilla(SCI_TEXTWIDTH, STYLE_DEFAULT, " "));
    // Virtual space has no text to measure, so each place adds the width of one space in the
    // default style.
    const int x = int(self->SendScintilla(SCI_POINTXFROMPOSITION, 0UL, position)) + virtualSpace * spaceWidth;
    const int y = int(self->SendScintilla(SCI_POINTYFROMPOSITION, 0UL, position));
    // y is moved down by one line height, so the point lies below the caret's line.
    return {x, y + caretLineHeight()};
}

int SqlEditor::caretLineHeight() const {
    auto* self = const_cast<SqlEditor*>(this);
    return int(self->SendScintilla(SCI_TEXTHEIGHT, 0UL));
}

void SqlEditor::insertAtCaret(const QString& text, bool addCommas) {
    const auto [line, index] = caretLineAndColumn();
    const QString current = lineText(line);
    const QByteArray bytes = current.toUtf8();
    // The text functions count characters; the editor counts bytes, and virtual space adds blanks.
    const int column =
        int(QString::fromUtf8(bytes.left(index)).size()) + std::max(0, index - int(bytes.size()));
    const InsertedLine inserted = insertTextInLine(current, column, text, addCommas);
    replaceLineText(line, inserted.line);
    // insertTextInLine reports the caret in characters; it is turned back into bytes for
    // Scintilla.
    setCursorPosition(line, int(inserted.line.left(inserted.caretColumn).toUtf8().size()));
}

bool SqlEditor::canPaste() const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText() && !isReadOnly();
}

void SqlEditor::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    // Ctrl+Return or Ctrl+Enter asks for execution and never reaches Scintilla, so no line break
    // is typed.
    if (control && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit executeRequested();
        return;
    }
    // Ctrl+Space is dropped so Scintilla does nothing with it.
    if (control && event->key() == Qt::Key_Space)
        return;
    QsciScintilla::keyPressEvent(event);
}

void SqlEditor::keyReleaseEvent(QKeyEvent* event) {
    QsciScintilla::keyReleaseEvent(event);
    // Emitted after the base handler, so listeners see the state the key left behind.
    emit editStateChanged();
}

void SqlEditor::mousePressEvent(QMouseEvent* event) {
    QsciScintilla::mousePressEvent(event);
    // The base handler runs first and places the caret; only then does the left click start the
    // caret fix.
    if (event->button() == Qt::LeftButton)
        m_caretFix->start();
}

void SqlEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click cancels the pending fix so its word selection stays in place.
    m_caretFix->stop();
    QsciScintilla::mouseDoubleClickEvent(event);
}

void SqlEditor::fixCaretAfterClick() {
    // The fix applies only to an empty selection whose caret is in virtual space.
    if (hasSelectedText())
        return;
    if (SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL) == 0)
        return;
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    const QString lineText = text(line);
    int end = int(lineText.toUtf8().size());
    // text(line) includes the line break; trailing "\n" and "\r" bytes are skipped so the caret
    // lands before them.
    while (end > 0 && (lineText.toUtf8()[end - 1] == '\n' || lineText.toUtf8()[end - 1] == '\r'))
        --end;
    setCursorPosition(line, end);
}

void SqlEditor::contextMenuEvent(QContextMenuEvent* event) {
    setFocus(Qt::PopupFocusReason);
    const long position = SendScintilla(SCI_POSITIONFROMPOINT, event->pos().x(), event->pos().y());
    const long selectionStart = SendScintilla(SCI_GETSELECTIONSTART);
    const long selectionEnd = SendScintilla(SCI_GETSELECTIONEND);
    // A mouse click outside the selection moves the caret there. A click inside it, or a
    // keyboard-opened menu, keeps the selection so Cut, Copy and Delete act on it.
    if (event->reason() == QContextMenuEvent::Mouse && (position < selectionStart || position > selectionEnd))
        SendScintilla(SCI_GOTOPOS, position);
    QMenu menu(this);
    menu.addAction(themeIcon("edit-undo"), tr("Undo"), this, &QsciScintilla::undo)
        ->setEnabled(isUndoAvailable());
    menu.addAction(themeIcon("edit-redo"), tr("Redo"), this, &QsciScintilla::redo)
        ->setEnabled(isRedoAvailable());
    menu.addSeparator();
    menu.addAction(themeIcon("edit-cut"), tr("Cut"), this, &QsciScintilla::cut)
        ->setEnabled(canCut() && !isReadOnly());
    menu.addAction(themeIcon("edit-copy"), tr("Copy"), this, &QsciScintilla::copy)
        ->setEnabled(hasSelectedText());
    menu.addAction(themeIcon("edit-delete"), tr("Delete"), this, &QsciScintilla::removeSelectedText)
        ->setEnabled(hasSelectedText() && !isReadOnly());
    menu.addAction(themeIcon("edit-paste"), tr("Paste"), this, &QsciScintilla::paste)->setEnabled(canPaste());
    menu.addSeparator();
    menu.addAction(themeIcon("edit-select-all"), tr("Select All"), this, [this] { selectAll(true); });
    menu.exec(event->globalPos());
}

void SqlEditor::focusInEvent(QFocusEvent* event) {
    QsciScintilla::focusInEvent(event);
    emit focusReceived();
}

QString SqlEditor::lineText(int line) const {
    QString text = this->text(line);
    // Strips every trailing "\r" and "\n", so "\r\n" and "\n" lines both lose their break.
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}

void SqlEditor::replaceLineText(int line, const QString& text) {
    // The editor counts bytes within a line.
    setSelection(line, 0, line, int(lineText(line).toUtf8().size()));
    replaceSelectedText(text);
}

} // namespace tessix
