#pragma once

#include "completion/completion_analysis.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QKeyEvent;
class QWidget;

namespace tessix {

class ColumnPopup;
class CompletionPopup;
class SchemaCache;
class SqlEditor;

// Code completion in the window's SQL editors: the popup that opens while typing, the column popup
// (Ctrl+0) and the switch "Enable Sql AutoComplete". Editors are attached; the one that last received the
// focus is the active editor (the first attached one until then). Everything runs inside the editors' key
// events on the GUI thread.
class CodeCompletion : public QObject {
    Q_OBJECT
public:
    using AlertFunction = std::function<void(const QString&)>;

    CodeCompletion(std::function<const SchemaCache&()> cache, AlertFunction alert, QWidget* window);

    // Watches the editor's keys, mouse and focus.
    void attach(SqlEditor* editor);
    SqlEditor* activeEditor() const;
    // The attached editor that has the focus; null when none has.
    SqlEditor* focusedEditor() const;

    // "Enable Sql AutoComplete": checked at every start, not stored.
    QAction* enableAction() const { return m_enable; }
    // Ctrl+0: the column popup.
    QAction* columnPopupAction() const { return m_columns; }

    CompletionPopup* popup() const { return m_popup; }
    ColumnPopup* columnPopup() const { return m_columnPopup; }
    const CompletionAnalysis& analysis() const { return m_analysis; }

    // Escape in the window: nothing while the completion popup shows, else the column popup closes. True
    // when Escape was used.
    bool handleEscape();

    // Builds the column popup for the active editor (the focused one when an attached editor has the focus)
    // and shows it at the caret.
    void showColumnPopup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key is used up.
    bool keyPressed(SqlEditor& editor, const QKeyEvent& key);
    bool popupKeyPressed(SqlEditor& editor, const QKeyEvent& key);
    bool columnPopupKeyPressed(SqlEditor& editor, const QKeyEvent& key);
    void keyReleased(SqlEditor& editor, const QKeyEvent& key);
    void bounceAtEdges(const QKeyEvent& key);

    void analyse(const SqlEditor& editor);
    void rebuildList();
    // Places the popup at the caret and shows or hides it.
    void popUpAtCaret(SqlEditor& editor, bool force);
    void placeAtCaret(QWidget& popup, const SqlEditor& editor) const;
    void hidePopup();
    void accept(SqlEditor& editor);
    void acceptColumn(SqlEditor& editor);

    std::function<const SchemaCache&()> m_cache;
    AlertFunction m_alert;
    QWidget* m_window;
    CompletionPopup* m_popup;
    ColumnPopup* m_columnPopup;
    QAction* m_enable;
    QAction* m_columns;
    std::vector<QPointer<SqlEditor>> m_editors;
    QPointer<SqlEditor> m_active;
    CompletionAnalysis m_analysis;
    bool m_inComment = false;
    // The word at the caret when the popup was last shown or updated.
    std::string m_popupOnWord;
    // The character the last key press typed (none for a key that typed nothing).
    QChar m_typed;
    // An arrow or page key already reached the first or last row once.
    bool m_hitTop = false;
    bool m_hitBottom = false;
};

} // namespace tessix
