/*
 * A floating panel that finds query pages by text. Typing in the search box rebuilds the result
 * list from QueryPages::searchPages, the current result's file is loaded into a read-only preview,
 * and a double click selects that page in QueryPages. Deleting removes the page by its path,
 * rearranges the pages and rebuilds the list. The owner sets appendAndExecute, so that executing a
 * selection in the preview appends it to the query editor and runs it.
 */
#include "ui/query/query_search_panel.h"

#include "ui/query/sql_editor.h"
#include "ui/widgets/icons.h"
#include "util/reporter.h"
#include "util/text_file.h"
#include "workspace/query/query_pages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace tessix {

QuerySearchPanel::QuerySearchPanel(QueryPages& pages, Reporter& reporter, QWidget* parent)
    : CaptionPanel("panelEditorSearch", tr("Find Query"), parent), m_pages(pages), m_reporter(reporter) {
    auto* label = new QLabel(tr("Search for:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName("edSearchQuery");
    m_search->setClearButtonEnabled(true);
    label->setBuddy(m_search);
    // The filter passes the arrow and page keys from the search box on to the result list.
    m_search->installEventFilter(this);
    auto* remove = new QPushButton(themeIcon("edit-delete", QStyle::SP_TrashIcon), tr("Delete"), this);
    remove->setObjectName("bDeleteFoundQuery");
    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(m_search, 1);
    top->addWidget(remove);

    m_results = new QListWidget(this);
    m_results->setObjectName("lbFoundQueries");
    m_preview = new SqlEditor("edFoundQueryPreview", this);
    m_preview->setReadOnly(true);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_results);
    split->addWidget(m_preview);
    split->setSizes({200, 540});
    bodyLayout()->addLayout(top);
    bodyLayout()->addWidget(split, 1);

    connect(m_search, &QLineEdit::textChanged, this, &QuerySearchPanel::refresh);
    connect(m_results, &QListWidget::currentRowChanged, this, &QuerySearchPanel::previewSelected);
    connect(m_results, &QListWidget::itemDoubleClicked, this, &QuerySearchPanel::openSelected);
    connect(remove, &QPushButton::clicked, this, &QuerySearchPanel::deleteSelected);
    // Executing in the preview runs only selected text that is not blank, and only once
    // appendAndExecute has been set.
    connect(m_preview, &SqlEditor::executeRequested, this, [this] {
        const QString selected = m_preview->selectedText();
        if (!selected.trimmed().isEmpty() && appendAndExecute)
            appendAndExecute(selected);
    });
}

void QuerySearchPanel::open() {
    // The size is set again on every open, before the list is refreshed and the panel centred.
    resize(768, 486);
    refresh();
    showPanelCentered(this);
    m_search->setFocus();
}

void QuerySearchPanel::refresh() {
    // The current row is kept across the rebuild, clamped to the new count: row 5 with 3 results
    // becomes row 2, and no row (-1) becomes row 0.
    const int row = m_results->currentRow();
    m_results->clear();
    for (const std::string& name : m_pages.searchPages(m_search->text().toStdString()))
        m_results->addItem(QString::fromStdString(name));
    if (m_results->count() > 0)
        m_results->setCurrentRow(std::clamp(row, 0, m_results->count() - 1));
    else
        m_preview->clear();
}

void QuerySearchPanel::previewSelected() {
    QListWidgetItem* item = m_results->currentItem();
    if (!item)
        return;
    const std::string path = m_pages.pagePath(item->text().toStdString());
    // A listed page whose file no longer exists previews as "---".
    if (!std::filesystem::exists(path)) {
        m_preview->setText("---");
        return;
    }
    m_preview->setText(QString::fromStdString(readTextFile(path)));
}

void QuerySearchPanel::openSelected() {
    QListWidgetItem* item = m_results->currentItem();
    if (!item)
        return;
    const std::string name = item->text().toStdString();
    const auto& names = m_pages.names();
    auto found = std::find(names.begin(), names.end(), name);
    // A name that is not among names() is reported instead of selected.
    if (found == names.end()) {
        m_reporter.showInfo("Editor not found: " + name);
        return;
    }
    // The page index is the name's position in names().
    m_pages.selectPage(int(found - names.begin()));
}

void QuerySearchPanel::deleteSelected() {
    QListWidgetItem* item = m_results->currentItem();
    if (!item)
        return;
    // The row is read before refresh rebuilds the list, so the selection stays at the same
    // position after the deletion, or on the last row when the deleted one was last.
    const int row = m_results->currentRow();
    m_pages.deletePage(m_pages.pagePath(item->text().toStdString()));
    m_pages.arrangePages();
    refresh();
    if (m_results->count() > 0)
        m_results->setCurrentRow(std::min(row, m_results->count() - 1));
}

bool QuerySearchPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // Sending the key to the list moves its current row, which updates the preview, while
            // focus stays in the search box; returning true keeps the line edit from handling the
            // key too.
            QApplication::sendEvent(m_results, event);
            return true;
        }
    }
    return CaptionPanel::eventFilter(watched, event);
}

} // namespace tessix
