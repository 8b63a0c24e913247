#pragma once

#include <QListWidget>
#include <string>
#include <vector>

namespace tessix {

// One text pane of the comparison: a multi-select list of an object's lines in pane markup
// (object_details.h), each drawn from its first difference to its end in red. Ctrl+C copies the whole text
// without markup.
class ComparisonPane : public QListWidget {
    Q_OBJECT
public:
    explicit ComparisonPane(QWidget* parent = nullptr);

    // Shows the lines (pane markup) inside one update.
    void setLines(std::vector<std::string> lines);
    // The lines as set, markup included.
    const std::vector<std::string>& lines() const { return m_lines; }
    // The whole text without markup, each line ended by CR LF.
    QString plainText() const;
    // "Copy" of the menu: the selected lines in list order without markup; the whole text when they are
    // blank; "-" when that is blank too.
    QString selectionText() const;
    // The current line without markup when it is selected, else empty: what the field below shows.
    QString clickedLine() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<std::string> m_lines;
};

} // namespace tessix
