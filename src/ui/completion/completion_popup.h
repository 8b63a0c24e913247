#pragma once

#include "ui/widgets/caption_panel.h"

#include <string>
#include <vector>

class QLineEdit;

namespace tessix {

class CaptionListView;
struct CompletionList;

// The floating "auto complete" panel: the completion list at the caret. Neither the panel nor its list
// takes the keyboard focus, so every key reaches the editor first.
class CompletionPopup : public CaptionPanel {
    Q_OBJECT
public:
    explicit CompletionPopup(QWidget* window);

    CaptionListView* list() const { return m_list; }
    // Replaces the rows and selects the list's chosen row.
    void showList(const CompletionList& list);

signals:
    // A row was double-clicked.
    void acceptRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CaptionListView* m_list;
};

// The floating "autocomplete fields" panel: the columns of the statement's tables, narrowed by a filter
// that is typed while its list has the focus.
class ColumnPopup : public CaptionPanel {
    Q_OBJECT
public:
    explicit ColumnPopup(QWidget* window);

    CaptionListView* list() const { return m_list; }
    QString filterText() const;
    // The full column list behind the filter.
    void setEntries(std::vector<std::string> entries);
    // Empties the filter and shows every entry.
    void clearFilter();

signals:
    void acceptRequested();
    // Escape in the list: the popup is hidden and the editor wants the focus back.
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setFilter(const QString& filter);

    QLineEdit* m_filter;
    CaptionListView* m_list;
    std::vector<std::string> m_entries;
};

} // namespace tessix
