#pragma once

#include "ui/widgets/caption_panel.h"

#include <string>

class QLineEdit;
class QPushButton;

namespace tessix {

class SqlEditor;

// The floating panel "DDL Script": the open project's database text, read-only, with a search box and "go
// to object".
class DdlScriptPanel : public CaptionPanel {
    Q_OBJECT
public:
    explicit DdlScriptPanel(QWidget* window);

    // Shows the panel at 80 % of the window's size, centred (when it was hidden), in front, its editor
    // focused, holding the file's text (empty when there is none).
    void showFile(const std::string& ddlFile);
    // Reloads the file when the panel shows it.
    void reload();
    // Scrolls to the block of this object; false when the text has none.
    bool goToObject(const QString& name);
    // "Close": empties the editor and hides the panel.
    void closePanel();

    SqlEditor* editor() const { return m_editor; }
    QLineEdit* searchEdit() const { return m_search; }
    const std::string& file() const { return m_file; }

signals:
    void refreshRequested();

private:
    void findNext();

    SqlEditor* m_editor;
    QLineEdit* m_search;
    std::string m_file;
};

} // namespace tessix
