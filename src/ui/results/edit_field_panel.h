#pragma once

#include "ui/widgets/caption_panel.h"

class QPushButton;
class QsciScintilla;

namespace tessix {

// The floating "Edit field" panel: a large box for one cell value of the grid. "Update Text In Grid" (or
// Ctrl+Enter, which then hides the panel) asks for the box's text to be written into the cell, "<NULL>"
// meaning NULL; "Format XML" puts every tag on a line of its own; Escape and the caption button hide it.
// The box keeps the value's own line ends, so a value written back unchanged stays the same.
class EditFieldPanel : public CaptionPanel {
    Q_OBJECT
public:
    explicit EditFieldPanel(QWidget* parent);

    // Replaces the box's text (a clicked cell's value; empty for NULL).
    void setText(const QString& text);
    QString text() const;
    // Shows the panel (centred when it was hidden), in front, with the focus in the box.
    void showAndFocus();

    // "Update Text In Grid": emits updateTextRequested with the box's text.
    void updateTextInGrid();
    // "Format XML".
    void formatXml();

    QsciScintilla* editor() const { return m_editor; }
    QPushButton* updateButton() const { return m_update; }
    QPushButton* formatXmlButton() const { return m_formatXml; }

signals:
    // The text to write into the remembered column of the current row; `isNull` for exactly "<NULL>".
    void updateTextRequested(const QString& text, bool isNull);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* key);
    void followLineEnds();

    QsciScintilla* m_editor;
    QPushButton* m_update;
    QPushButton* m_formatXml;
};

} // namespace tessix
