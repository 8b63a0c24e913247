/*
 * Builds the "Edit field" panel around a Scintilla box and routes the box's keys through an event
 * filter on it. During the shortcut override the filter claims Ctrl+Enter, Escape and Select All,
 * so window shortcuts on the same keys do not fire while the box has the focus; the key press that
 * follows is then handled here. Writing back goes only through the updateTextRequested signal, so
 * the panel never touches the grid itself. The box's line-end mode is reset whenever its whole
 * text is replaced.
 */
#include "ui/results/edit_field_panel.h"

#include "workspace/results/edit_field_text.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace tessix {

namespace {

// The panel's starting size, set once in the constructor.
constexpr int kWidth = 640;
constexpr int kHeight = 420;

// Ctrl with either Return or keypad Enter; extra modifiers such as Shift still match.
bool isControlEnter(const QKeyEvent* key) {
    return (key->modifiers() & Qt::ControlModifier) &&
           (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

// Escape matches only without modifiers.
bool isEscape(const QKeyEvent* key) {
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

// The keys the box acts on itself.
bool isBoxKey(const QKeyEvent* key) {
    return isControlEnter(key) || isEscape(key) || key->matches(QKeySequence::SelectAll);
}

} // namespace

EditFieldPanel::EditFieldPanel(QWidget* parent)
    : CaptionPanel("panelEditMemoField", tr("Edit field"), parent) {
    m_editor = new QsciScintilla(this);
    m_editor->setObjectName("edColumnEditText");
    m_editor->setUtf8(true);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setWrapMode(QsciScintilla::WrapNone);
    m_editor->setMarginWidth(1, 0);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Together with tracking, the horizontal scroll range starts minimal and widens to the widest
    // line displayed.
    m_editor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
    m_editor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
    m_editor->installEventFilter(this);

    m_update = new QPushButton(tr("Update Text In Grid"), this);
    m_update->setObjectName("bUpdateTextInGrid");
    m_formatXml = new QPushButton(tr("Format XML"), this);
    m_formatXml->setObjectName("bFormatXML");
    connect(m_update, &QPushButton::clicked, this, &EditFieldPanel::updateTextInGrid);
    connect(m_formatXml, &QPushButton::clicked, this, &EditFieldPanel::formatXml);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_update);
    buttons->addWidget(m_formatXml);
    buttons->addStretch(1);
    bodyLayout()->addLayout(buttons);
    bodyLayout()->addWidget(m_editor, 1);
    resize(kWidth, kHeight);
}

void EditFieldPanel::setText(const QString& text) {
    m_editor->setText(text);
    followLineEnds();
}

QString EditFieldPanel::text() const {
    return m_editor->text();
}

void EditFieldPanel::showAndFocus() {
    if (isVisible())
        raise();
    else
        showPanelCentered(this);
    m_editor->setFocus();
}

void EditFieldPanel::updateTextInGrid() {
    const QString value = text();
    // isNull is decided on the UTF-8 form of the text.
    emit updateTextRequested(value, isNullCellText(value.toStdString()));
}

void EditFieldPanel::formatXml() {
    m_editor->setText(QString::fromStdString(formatXmlText(text().toStdString())));
    // Formatting can change the line ends, so the mode is chosen again.
    followLineEnds();
}

// Lines typed into the box end like the lines already there: CR LF when the text holds one, else LF.
void EditFieldPanel::followLineEnds() {
    // Example: a value "a\r\nb" makes Enter insert CR LF; "a\nb" or single-line text makes it
    // insert LF.
    m_editor->setEolMode(text().contains("\r\n") ? QsciScintilla::EolWindows : QsciScintilla::EolUnix);
}

bool EditFieldPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_editor)
        return CaptionPanel::eventFilter(watched, event);
    // Only key events are handled here; every other event goes to the base filter.
    auto* key = dynamic_cast<QKeyEvent*>(event);
    if (!key)
        return CaptionPanel::eventFilter(watched, event);
    // The window's shortcuts on the same keys must not take them from the box.
    if (event->type() == QEvent::ShortcutOverride && isBoxKey(key)) {
        // Accepting the override makes Qt deliver the key as a KeyPress instead of triggering the
        // shortcut.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress)
        return handleKey(key);
    return CaptionPanel::eventFilter(watched, event);
}

bool EditFieldPanel::handleKey(QKeyEvent* key) {
    if (isControlEnter(key)) {
        updateTextInGrid();
        // The text is sent before the panel hides; Escape below hides without sending anything.
        hide();
        return true;
    }
    if (isEscape(key)) {
        hide();
        return true;
    }
    if (key->matches(QKeySequence::SelectAll)) {
        m_editor->selectAll();
        return true;
    }
    return false;
}

} // namespace tessix
