#pragma once

#include "table/table.h"
#include "ui/widgets/caption_panel.h"
#include "workspace/results/tsv_batch_edit.h"

#include <functional>
#include <string>

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace tessix {

class Reporter;
class SqlEditor;

// What the panel works on, asked for each time it is used.
struct BatchEditSources {
    std::function<const Table*()> result;     // the grid's result; null when none is loaded
    std::function<std::string()> updateTable; // the text of "Update Table:"
    PrimaryKeyLookup primaryKeyOf;
    std::function<SqlDialect()> dialect;
};

// The floating "TSV -> Insert/Update" panel: the result as TSV on the "Input tsv" page, to be edited by
// hand, and the insert and update statements generated from it on the "Output sql" page. The statements
// are only shown; running them is up to the user.
class BatchEditPanel : public CaptionPanel {
    Q_OBJECT
public:
    BatchEditPanel(BatchEditSources sources, Reporter& reporter, QWidget* window);

    // Nothing without a result. Otherwise a hidden panel is sized to 80 % of the window and centred; the
    // panel comes to the front, "Generate tsv" runs and the "Input tsv" page is shown.
    void open();
    // "Generate tsv": the result written to a new TSV file in the temporary folder and loaded as input.
    void generateTsv();
    // "Generate SQL": statements from the input's lines; the messages are shown one by one.
    void generateSql();

    // The file "Generate tsv" wrote last; empty before.
    const std::string& tsvFile() const { return m_tsvFile; }

    SqlEditor* inputEditor() const { return m_input; }
    SqlEditor* outputEditor() const { return m_output; }
    QTabWidget* pages() const { return m_pages; }
    QCheckBox* insertBox() const { return m_insert; }
    QCheckBox* updateBox() const { return m_update; }
    QPushButton* generateTsvButton() const { return m_generateTsv; }
    QPushButton* generateSqlButton() const { return m_generateSql; }

private:
    BatchEditSources m_sources;
    Reporter& m_reporter;
    std::string m_tsvFile;
    QTabWidget* m_pages;
    SqlEditor* m_input;
    SqlEditor* m_output;
    QCheckBox* m_insert;
    QCheckBox* m_update;
    QPushButton* m_generateTsv;
    QPushButton* m_generateSql;
};

} // namespace tessix
