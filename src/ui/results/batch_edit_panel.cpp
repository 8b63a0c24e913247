/*
 * Builds the floating TSV batch-edit panel and drives its two steps: the grid's result is written
 * to a TSV file and loaded into the input editor, and the edited input is turned into SQL shown in
 * the output editor. The sources are callbacks read at each use, so the panel follows whatever
 * result, update table and dialect are current. Errors thrown by the file and generation helpers
 * are caught and passed to the reporter instead of leaving the button handlers.
 */
#include "ui/results/batch_edit_panel.h"

#include "ui/query/sql_editor.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Tab indices; the tabs are inserted at these positions, so switching pages relies on them.
constexpr int kInputPage = 0;
constexpr int kOutputPage = 1;
// Example: a 1000 × 700 window gives an 800 × 560 panel.
constexpr double kShareOfWindow = 0.8;

} // namespace

BatchEditPanel::BatchEditPanel(BatchEditSources sources, Reporter& reporter, QWidget* window)
    : CaptionPanel("panelBatchEditTSV", tr("TSV -> Insert/Update"), window), m_sources(std::move(sources)),
      m_reporter(reporter) {
    m_generateTsv = new QPushButton(tr("Generate tsv"), this);
    m_generateTsv->setObjectName("bGenerateTsv");
    m_insert = new QCheckBox(tr("Generate Insert"), this);
    m_insert->setObjectName("cbGenerateInsert");
    m_insert->setChecked(true);
    m_update = new QCheckBox(tr("Generate Update"), this);
    m_update->setObjectName("cbGenerateUpdate");
    m_update->setChecked(true);
    m_generateSql = new QPushButton(tr("Generate SQL"), this);
    m_generateSql->setObjectName("bGenerateInsertUpdate");
    connect(m_generateTsv, &QPushButton::clicked, this, &BatchEditPanel::generateTsv);
    connect(m_generateSql, &QPushButton::clicked, this, &BatchEditPanel::generateSql);

    auto* tools = new QHBoxLayout;
    tools->addWidget(m_generateTsv);
    tools->addSpacing(12);
    tools->addWidget(m_insert);
    tools->addWidget(m_update);
    tools->addWidget(m_generateSql);
    tools->addStretch(1);
    bodyLayout()->addLayout(tools);

    m_pages = new QTabWidget(this);
    m_input = new SqlEditor("SynEdit_EditTSV", m_pages);
    m_output = new SqlEditor("SynEdit1", m_pages);
    m_pages->insertTab(kInputPage, m_input, tr("Input tsv"));
    m_pages->insertTab(kOutputPage, m_output, tr("Output sql"));
    bodyLayout()->addWidget(m_pages, 1);
}

void BatchEditPanel::open() {
    if (!m_sources.result())
        return;
    // Only a hidden panel is sized and centred, so one that is already shown keeps its place and
    // size.
    if (!isVisible()) {
        if (QWidget* window = parentWidget())
            resize(int(window->width() * kShareOfWindow), int(window->height() * kShareOfWindow));
        showPanelCentered(this);
    }
    raise();
    // Each open regenerates the TSV, replacing any edits on the input page.
    generateTsv();
    m_pages->setCurrentIndex(kInputPage);
}

void BatchEditPanel::generateTsv() {
    const Table* table = m_sources.result();
    if (!table)
        return;
    try {
        // The file name is stored before reading it, so if the read throws, tsvFile() names the
        // new file while the input still shows the old text.
        m_tsvFile = writeBatchEditTsv(*table);
        m_input->setPageText(readTextFile(m_tsvFile));
    } catch (const Error& error) {
        m_reporter.showError(error.what());
    }
}

void BatchEditPanel::generateSql() {
    const std::string input = m_input->pageText();
    // Blank input does nothing and shows no message.
    if (trimView(input).empty())
        return;
    BatchEditOptions options;
    options.updateTable = m_sources.updateTable();
    options.generateInsert = m_insert->isChecked();
    options.generateUpdate = m_update->isChecked();
    options.dialect = m_sources.dialect();
    BatchEditOutcome outcome;
    try {
        outcome = generateBatchEditSql(splitLines(input), options, m_sources.primaryKeyOf);
    } catch (const Error& error) {
        m_reporter.showError(error.what());
        return;
    }
    // Messages are shown even when the output is left unchanged.
    for (const std::string& message : outcome.messages)
        m_reporter.showInfo(message);
    if (!outcome.replacesOutput)
        return;
    // The output lines are joined with CR LF.
    m_output->setPageText(join(outcome.lines, kCrLf));
    m_pages->setCurrentIndex(kOutputPage);
}

} // namespace tessix
