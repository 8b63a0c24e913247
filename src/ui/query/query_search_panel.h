#pragma once

#include "ui/widgets/caption_panel.h"

#include <functional>

class QLineEdit;
class QListWidget;

namespace tessix {

class QueryPages;
class Reporter;
class SqlEditor;

// "Find Query": the query pages whose text holds the search text, a preview of the chosen one (F5 there
// runs its selection at the end of the query editor), a double-click makes it the current page, "Delete"
// deletes it and renumbers the rest.
class QuerySearchPanel : public CaptionPanel {
    Q_OBJECT
public:
    QuerySearchPanel(QueryPages& pages, Reporter& reporter, QWidget* parent);

    // Sized 768 by 486, centred, with the focus in the search text.
    void open();
    // Fills the result list again for the current search text.
    void refresh();

    // Runs a statement as appendStatementAndExecute does.
    std::function<void(const QString& statement)> appendAndExecute;

    QLineEdit* searchEdit() const { return m_search; }
    QListWidget* results() const { return m_results; }
    SqlEditor* preview() const { return m_preview; }

    // Shows the selected result's text in the preview.
    void previewSelected();
    // Makes the selected result the current page.
    void openSelected();
    // Deletes the selected result's page, renumbers the pages and selects the result at the same place.
    void deleteSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QueryPages& m_pages;
    Reporter& m_reporter;
    QLineEdit* m_search;
    QListWidget* m_results;
    SqlEditor* m_preview;
};

} // namespace tessix
