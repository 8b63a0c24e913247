/*
 * Shows and edits the list of tables that an incremental backup covers. rebuild derives m_records
 * from the current session state and keeps a copy in m_savedRecords; the model only points at
 * m_records. Every edit (field names, last values, skip flags, dates, resets) ends in
 * definitionsChanged, which regenerates the new and in-place session texts, reapplies the loaded
 * max values and resets the model. loadCurrentValues runs one agent request at a time, and its
 * reply fills m_maxValues and the new-tables setting. takeOver adopts the new session text as
 * current and emits the next state; the editing and download panels float over the page, hidden
 * until opened.
 */
#include "ui/backup/backup_tables_page.h"

#include "backup/backup_definition_edit.h"
#include "backup/backup_state_edit.h"
#include "backup/backup_table_list.h"
#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/backup_settings.h"
#include "project/project_controller.h"
#include "project/project_operations.h"
#include "project/property_host.h"
#include "protocol/reply_sections.h"
#include "ui/backup/backup_table_model.h"
#include "ui/compare/named_controls.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/workspace_services.h"
#include "ui/widgets/caption_panel.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/shell/task_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Task group under which the max-values request is listed.
constexpr const char* kMaxValuesGroup = "t2";
// Setting key that m_backupPath writes on each edit, rebuild copies back into the edit, and
// backupFolder reads.
constexpr const char* kBackupPathControl = "edBackupRelativePath";
// Setting that holds table names one per line; rebuild passes it to backupTableList, and
// currentValuesFinished appends tables that the schema cache does not know.
constexpr const char* kNewBackupTablesControl = "edNewBackupTables";

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

std::string text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

} // namespace

BackupTablesPage::BackupTablesPage(WorkspaceServices& services, PropertyHost& settings, QWidget* parent)
    : QWidget(parent), m_services(services), m_settings(settings), m_model(new BackupTableModel(this)),
      m_view(new QTableView(this)) {
    setObjectName("tsBackupTables");
    // The model keeps only this pointer, so changes to m_records reach the view only after a model
    // reset.
    m_model->setRecords(&m_records);
    m_view->setObjectName("lvBackupTables");
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    // Row height follows the font: one text line plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { editFields(index.row()); });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_view);
    // The debug memos sit below the table in a splitter and start hidden.
    splitter->addWidget(buildDebugPanel());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildButtons());
    layout->addWidget(splitter, 1);
    // The three editing panels are children of the page but are not put in any layout; they float
    // over it and stay hidden until an edit opens them.
    buildFieldsPanel();
    buildValuesPanel();
    buildTableBackupPanel();
}

BackupTablesPage::~BackupTablesPage() = default;

QWidget* BackupTablesPage::buildButtons() {
    auto* bar = new QWidget(this);
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(4, 4, 4, 0);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    rows->addLayout(first);
    rows->addLayout(second);

    auto* editFieldsButton = namedButton(tr("Edit table fields"), "bEditTableFields", bar);
    // These act on the selected row; with nothing selected, selectedRow gives -1 and the editors
    // return at once.
    connect(editFieldsButton, &QPushButton::clicked, this, [this] { editFields(selectedRow()); });
    auto* editValuesButton = namedButton(tr("Edit table values"), "bEditTableValues", bar);
    connect(editValuesButton, &QPushButton::clicked, this, [this] { editValues(selectedRow()); });
    auto* resetValuesButton = namedButton(tr("Reset Values"), "bResetValues", bar);
    connect(resetValuesButton, &QPushButton::clicked, this, &BackupTablesPage::resetValues);
    auto* resetFieldsButton = namedButton(tr("Reset Fields"), "bResetFields", bar);
    connect(resetFieldsButton, &QPushButton::clicked, this, &BackupTablesPage::resetFields);
    // Starts at the time the page was built; Set writes it to every record only after
    // confirmation.
    m_changesAfter = new QDateTimeEdit(QDateTime::currentDateTime(), bar);
    m_changesAfter->setObjectName("dtDownloadChangesAfter");
    m_changesAfter->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
    m_changesAfter->setCalendarPopup(true);
    auto* setButton = namedButton(tr("Set"), "bSetDates", bar);
    connect(setButton, &QPushButton::clicked, this, &BackupTablesPage::setDates);
    auto* tableBackup = namedButton(tr("Download Table"), "bDownloadTable", bar);
    tableBackup->setFlat(true);
    connect(tableBackup, &QPushButton::clicked, this, &BackupTablesPage::openTableBackup);
    for (QWidget* control : std::initializer_list<QWidget*>{editFieldsButton, editValuesButton,
                                                            resetValuesButton, resetFieldsButton})
        first->addWidget(control);
    first->addSpacing(12);
    first->addWidget(new QLabel(tr("Download changes after:"), bar));
    first->addWidget(m_changesAfter);
    first->addWidget(setButton);
    first->addStretch(1);
    first->addWidget(tableBackup);

    auto* selectAll = namedButton(tr("Select all"), "bSelectAll", bar);
    // Selecting a table includes it in the backup, so "Select" clears skip and "Deselect" sets it.
    connect(selectAll, &QPushButton::clicked, this, [this] { setSkipOfAll(false); });
    auto* deselectAll = namedButton(tr("Deselect all"), "bDeselectAll", bar);
    connect(deselectAll, &QPushButton::clicked, this, [this] { setSkipOfAll(true); });
    auto* selectSelected = namedButton(tr("Select selected"), "bSelectSelected", bar);
    connect(selectSelected, &QPushButton::clicked, this, [this] { setSkipOfSelected(false); });
    auto* deselectSelected = namedButton(tr("Deselect selected"), "bDeselectSelected", bar);
    connect(deselectSelected, &QPushButton::clicked, this, [this] { setSkipOfSelected(true); });
    auto* takeOverButton =
        namedButton(tr("<< Take over displayed values into next incremental"), "bTakeOver", bar);
    // A lambda rather than a direct connection, because clicked carries a checked flag (false for
    // this button) that would otherwise land in takeOver's ask parameter and skip the
    // confirmation.
    connect(takeOverButton, &QPushButton::clicked, this, [this] { takeOver(); });
    m_backupPath = new QLineEdit(bar);
    m_backupPath->setObjectName("edBackupRelativePathShown");
    // The placeholder shows the path backupFolder falls back to when the edit is blank.
    m_backupPath->setPlaceholderText(kDefaultServerBackupPath);
    m_backupPath->setMinimumWidth(140);
    // Every change goes to the window's setting of the same name, which the project's settings keep.
    connect(m_backupPath, &QLineEdit::textEdited, this,
            [this](const QString& path) { m_settings.setText(kBackupPathControl, path.toStdString()); });
    for (QWidget* control : std::initializer_list<QWidget*>{selectAll, deselectAll, selectSelected,
                                                            deselectSelected, takeOverButton})
        second->addWidget(control);
    second->addStretch(1);
    second->addWidget(new QLabel(tr("Server backups path (relative)"), bar));
    second->addWidget(m_backupPath);
    return bar;
}

QWidget* BackupTablesPage::buildDebugPanel() {
    m_debugPanel = new QWidget(this);
    m_debugPanel->setObjectName("panelBackupStates");
    auto* layout = new QHBoxLayout(m_debugPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adds a captioned column to the row and returns the memo so the caller can keep the pointer.
    const auto column = [this, layout](const QString& caption, QPlainTextEdit* shown) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, m_debugPanel));
        box->addWidget(shown);
        layout->addLayout(box);
        return shown;
    };
    m_currentMemo = column(tr("Current backup state"), readOnlyMemo("edCurrentBackupState", m_debugPanel));
    m_newMemo = column(tr("New backup state"), readOnlyMemo("edNewBackupState", m_debugPanel));
    m_inPlaceMemo = column(tr("In place backup"), readOnlyMemo("edInPlaceBackup", m_debugPanel));
    auto* backupThis = namedButton(tr("Backup This"), "bBackupThis", m_debugPanel);
    connect(backupThis, &QPushButton::clicked, this, &BackupTablesPage::backupThisRequested);
    // The last layout added so far is the in-place column, so the button goes under that memo; the
    // max-values column is added after it.
    layout->itemAt(layout->count() - 1)->layout()->addWidget(backupThis);
    m_maxValuesMemo = column(tr("Current max values"), readOnlyMemo("edCurrentMaxValues", m_debugPanel));
    // Stays hidden until showDebugPanel.
    m_debugPanel->hide();
    return m_debugPanel;
}

void BackupTablesPage::buildFieldsPanel() {
    m_fieldsPanel = new CaptionPanel("panelEditBackupFields", tr("Edit backup fields"), this);
    m_fieldsTitle = new QLabel(m_fieldsPanel);
    m_fieldsTitle->setObjectName("lbEditingTableKeys");
    m_fieldsPanel->bodyLayout()->addWidget(m_fieldsTitle);
    auto* form = new QFormLayout;
    // Box order matches record.fields (backup id, date 1, date 2), which editFields and
    // applyFieldsEdit index by position.
    const char* names[3] = {"cbBackupId", "cbBackupDate1", "cbBackupDate2"};
    const QString captions[3] = {tr("Backup ID"), tr("Backup date 1"), tr("Backup date 2")};
    for (int at = 0; at < 3; ++at) {
        QComboBox* box = m_fieldBoxes[at] = new QComboBox(m_fieldsPanel);
        box->setObjectName(names[at]);
        box->setEditable(true);
        box->setMinimumWidth(220);
        // A chosen "name: type" leaves its name alone in the box.
        connect(box, &QComboBox::activated, box,
                [box] { box->setEditText(qt(fieldNameOfChoice(box->currentText().toStdString()))); });
        form->addRow(captions[at], box);
    }
    m_skipTable = new QCheckBox(tr("skip table"), m_fieldsPanel);
    m_skipTable->setObjectName("cbSkipTable");
    // The empty label lines the checkbox up under the boxes.
    form->addRow(QString(), m_skipTable);
    m_fieldsPanel->bodyLayout()->addLayout(form);
    auto* note =
        new QLabel(tr("Note: If you do not specify a backup-id, the program will try to autodetect one.\r\n"
                      "To avoid this, you can click on the \"skip table\" option."),
                   m_fieldsPanel);
    note->setWordWrap(true);
    m_fieldsPanel->bodyLayout()->addWidget(note);
    auto* update = namedButton(tr("Update"), "bUpdateBackupFields", m_fieldsPanel);
    connect(update, &QPushButton::clicked, this, &BackupTablesPage::applyFieldsEdit);
    m_fieldsPanel->bodyLayout()->addWidget(update, 0, Qt::AlignRight);
    m_fieldsPanel->hide();
}

void BackupTablesPage::buildValuesPanel() {
    m_valuesPanel = new CaptionPanel("panelEditTableValues", tr("Edit table values"), this);
    m_valuesTitle = new QLabel(m_valuesPanel);
    m_valuesTitle->setObjectName("lbEditingTableValues");
    m_valuesPanel->bodyLayout()->addWidget(m_valuesTitle);
    auto* form = new QFormLayout;
    const char* names[3] = {"edBackupIdValue", "edBackupDate1Value", "edBackupDate2Value"};
    const QString captions[3] = {tr("ID"), tr("1st DateTime"), tr("2nd DateTime")};
    for (int at = 0; at < 3; ++at) {
        m_valueEdits[at] = new QLineEdit(m_valuesPanel);
        m_valueEdits[at]->setObjectName(names[at]);
        // Same order as record.fields; editValues and applyValuesEdit use indexes 0–2.
        form->addRow(captions[at], m_valueEdits[at]);
    }
    m_valuesPanel->bodyLayout()->addLayout(form);
    auto* update = namedButton(tr("Update"), "bUpdateTableValues", m_valuesPanel);
    connect(update, &QPushButton::clicked, this, &BackupTablesPage::applyValuesEdit);
    m_valuesPanel->bodyLayout()->addWidget(update, 0, Qt::AlignRight);
    m_valuesPanel->hide();
}

void BackupTablesPage::buildTableBackupPanel() {
    m_tableBackupPanel = new CaptionPanel("panelDownloadTable", tr("Download table"), this);
    auto* form = new QFormLayout;
    m_tableBackupTable = new QComboBox(m_tableBackupPanel);
    m_tableBackupTable->setObjectName("cbDownloadTable");
    m_tableBackupTable->setEditable(true);
    m_tableBackupTable->setMinimumWidth(220);
    m_tableBackupCondition = new QLineEdit(m_tableBackupPanel);
    m_tableBackupCondition->setObjectName("edDownloadTableCondition");
    m_tableBackupCondition->setPlaceholderText(tr("SQL condition e.g. id>1000"));
    form->addRow(tr("Table"), m_tableBackupTable);
    form->addRow(tr("SQL condition e.g. id>1000"), m_tableBackupCondition);
    m_tableBackupPanel->bodyLayout()->addLayout(form);
    auto* download = namedButton(tr("Download"), "bDownloadTableRun", m_tableBackupPanel);
    // The table name is trimmed and the condition is passed as typed; the page only emits the
    // request and runs nothing itself.
    connect(download, &QPushButton::clicked, this, [this] {
        emit tableBackupRequested(m_tableBackupTable->currentText().trimmed(),
                                  m_tableBackupCondition->text());
    });
    m_tableBackupPanel->bodyLayout()->addWidget(download, 0, Qt::AlignRight);
    m_tableBackupPanel->hide();
}

void BackupTablesPage::rebuild(const std::string& nextIncrementalState) {
    // The current state comes from the incremental text, and the records come from that state, the
    // schema cache and the new-tables setting.
    m_currentState = currentBackupState(nextIncrementalState);
    BackupListNotes notes;
    m_records = backupTableList(m_currentState, m_services.projectController().schemaCache(),
                                m_settings.lines(kNewBackupTablesControl), notes);
    // This snapshot lets applyFieldsEdit pass applyBackupFields the record as it was when last
    // rebuilt.
    m_savedRecords = m_records;
    m_newState.clear();
    // textEdited fires only on user typing, so this programmatic set does not write back to the
    // setting.
    m_backupPath->setText(qt(m_settings.text(kBackupPathControl)));
    showNotes(notes.logLines, notes.warnings);
    definitionsChanged();
}

// Empties every state text and both record lists; refresh makes the view drop its rows while the
// model keeps pointing at the now-empty vector.
void BackupTablesPage::clear() {
    m_records.clear();
    m_savedRecords.clear();
    m_currentState.clear();
    m_newState.clear();
    m_inPlaceState.clear();
    m_maxValues.clear();
    m_maxValuesLoaded = false;
    m_model->refresh();
    showTexts();
}

// Each log line goes to the log, and each warning raises its own info message.
void BackupTablesPage::showNotes(const std::vector<std::string>& logLines,
                                 const std::vector<std::string>& warnings) {
    for (const std::string& line : logLines)
        m_services.logMessage(qt(line));
    for (const std::string& warning : warnings)
        m_services.reporter().showInfo(warning);
}

// The new state is built from the records plus the current state; the in-place text is built from
// the records alone.
void BackupTablesPage::generateSessionTexts() {
    m_newState = incrementalListSessionText(m_records, m_currentState);
    m_inPlaceState = customListSessionText(m_records);
    showTexts();
}

void BackupTablesPage::showTexts() {
    m_currentMemo->setPlainText(qt(m_currentState));
    m_newMemo->setPlainText(qt(m_newState));
    m_inPlaceMemo->setPlainText(qt(m_inPlaceState));
    m_maxValuesMemo->setPlainText(qt(m_maxValues));
}

// Session texts are built from the records before the loaded max values are reapplied, and the
// model resets last so the view shows both.
void BackupTablesPage::definitionsChanged() {
    generateSessionTexts();
    applyCurrentValues();
    m_model->refresh();
}

// The qualified call reaches the free function of the same name; without the namespace it would
// call this member again.
void BackupTablesPage::applyCurrentValues() {
    BackupListNotes notes;
    tessix::applyCurrentValues(m_records, m_maxValues, notes);
    showNotes(notes.logLines, notes.warnings);
}

// A blank or whitespace-only setting falls back to kDefaultServerBackupPath; for example, "  "
// trims to empty and gives the default.
std::string BackupTablesPage::backupFolder() const {
    const std::string path = trim(m_settings.text(kBackupPathControl));
    return path.empty() ? kDefaultServerBackupPath : path;
}

void BackupTablesPage::loadCurrentValues() {
    // Without an active project nothing is sent and nothing is reported.
    if (!m_services.projectActive())
        return;
    // Only one max-values request runs at a time; cancelCurrentValues resets the pointer.
    if (m_maxValuesRequest) {
        m_services.showAlert(tr("Get max values already in progress"));
        return;
    }
    m_maxValuesRequest = m_services.newRequestClient();
    BackupRequest& backup = m_maxValuesRequest->requestState().backup;
    backup.backupRelativePath = backupFolder();
    // Sends the generated new state when there is one, otherwise the current state.
    backup.sessionText = m_newState.empty() ? m_currentState : m_newState;
    backup.workStationId = m_settings.text("edWorkStationId");
    m_services.tasks().addTask("Loading current tables' state (max values)...", kMaxValuesGroup,
                               m_maxValuesRequest);
    // The wait indicator is cleared in cancelCurrentValues.
    m_services.setMainPleaseWait(1, tr("Scan Tables"));
    m_services.requestWorkers().start(
        m_maxValuesRequest, RequestOperation::GetMaxValues,
        boundTo(this, [this](AgentTable& request, const RequestOutcome& outcome) {
            currentValuesFinished(request, outcome);
        }));
}

// Also serves as cleanup after a finished request: it removes the task, drops the request and
// clears the wait indicator. It does nothing when no request is pending.
void BackupTablesPage::cancelCurrentValues() {
    if (!m_maxValuesRequest)
        return;
    m_services.tasks().clearTaskAndFreeAgentTable(*m_maxValuesRequest);
    m_maxValuesRequest.reset();
    m_services.setMainPleaseWait(0, {});
}

void BackupTablesPage::currentValuesFinished(AgentTable& request, const RequestOutcome& outcome) {
    // Ignores a callback from a request that was already cancelled or replaced.
    if (&request != m_maxValuesRequest.get())
        return;
    // The reply is copied first because cancelCurrentValues drops the request.
    const std::string reply = request.replyText();
    cancelCurrentValues();
    // Only a Failed outcome is reported; any other unsuccessful kind ends silently.
    if (outcome.kind == RequestOutcome::Kind::Failed)
        m_services.reporter().showError(outcome.message);
    if (!outcome.succeeded())
        return;
    m_maxValuesLoaded = true;
    emit runReported(qt(getReplySection(reply, "progress details")),
                     qt(getReplySection(reply, "debug messages")));
    // The max values come from this reply section alone; the other two sections are only forwarded
    // through runReported.
    m_maxValues = getReplySection(reply, "database_backup_READ_ONLY");
    std::vector<std::string> newTables = m_settings.lines(kNewBackupTablesControl);
    // Each table that the schema cache does not know is added to the setting once, skipping
    // duplicates, but is logged every time.
    for (const std::string& name :
         unknownBackupTables(m_maxValues, m_services.projectController().schemaCache())) {
        if (std::find(newTables.begin(), newTables.end(), name) == newTables.end())
            newTables.push_back(name);
        m_services.logMessage(qt("Found new table: " + name +
                                 ". Please do \"refresh schema\" to retrieve latest database schema"));
    }
    m_settings.setLines(kNewBackupTablesControl, newTables);
    // Values are reapplied without regenerating the session texts.
    applyCurrentValues();
    showTexts();
    m_model->refresh();
}

void BackupTablesPage::showDebugPanel() {
    m_debugPanel->show();
}

int BackupTablesPage::selectedRow() const {
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // With single selection there is at most one row; -1 when nothing is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void BackupTablesPage::selectRow(int row) {
    m_view->selectRow(row);
}

void BackupTablesPage::editFields(int row) {
    if (row < 0 || size_t(row) >= m_records.size())
        return;
    m_editedRow = row;
    const BackupRecord& record = m_records[size_t(row)];
    // The leading empty choice lets the user clear a field.
    QStringList choices{QString()};
    for (const std::string& line :
         m_services.projectController().schemaCache().getTableFieldList(record.tableName))
        choices << qt(line);
    for (size_t at = 0; at < 3; ++at) {
        m_fieldBoxes[at]->clear();
        m_fieldBoxes[at]->addItems(choices);
        // setEditText runs after addItems so the box shows the record's name even when it is not
        // among the choices.
        m_fieldBoxes[at]->setEditText(qt(record.fields[at].name));
    }
    m_skipTable->setChecked(record.skip);
    // Opening one editor hides the other.
    m_valuesPanel->hide();
    m_fieldsTitle->setText(qt("Editing table keys: " + record.tableName));
    showPanelCentered(m_fieldsPanel);
}

void BackupTablesPage::applyFieldsEdit() {
    // m_editedRow can be stale if a rebuild or clear shrank the records while the panel was open.
    if (m_editedRow < 0 || size_t(m_editedRow) >= m_records.size())
        return;
    BackupRecord& record = m_records[size_t(m_editedRow)];
    BackupFieldNames names;
    for (size_t at = 0; at < 3; ++at)
        names[at] = trim(fieldNameOfChoice(m_fieldBoxes[at]->currentText().toStdString()));
    // Any non-empty fault text stops the edit before anything changes.
    if (const std::string fault =
            backupFieldsFault(m_services.projectController().schemaCache(), record.tableName, names);
        !fault.empty()) {
        m_services.reporter().showInfo(fault);
        return;
    }
    // Asks once per overwritten field; declining any of them leaves the record unchanged.
    for (const std::string& field : overwrittenBackupFields(record, names))
        if (!m_services.questions().confirm("This will overwrite field " + field + ". Continue?"))
            return;
    // Matched by table name, since rows in m_savedRecords need not line up with the current ones;
    // nullptr when the table is not there.
    const auto saved =
        std::find_if(m_savedRecords.begin(), m_savedRecords.end(),
                     [&record](const BackupRecord& kept) { return kept.tableName == record.tableName; });
    applyBackupFields(record, saved == m_savedRecords.end() ? nullptr : &*saved, names,
                      m_skipTable->isChecked());
    m_fieldsPanel->hide();
    definitionsChanged();
}

void BackupTablesPage::editValues(int row) {
    if (row < 0 || size_t(row) >= m_records.size())
        return;
    m_editedRow = row;
    const BackupRecord& record = m_records[size_t(row)];
    for (size_t at = 0; at < 3; ++at)
        m_valueEdits[at]->setText(qt(record.fields[at].lastValue));
    m_fieldsPanel->hide();
    m_valuesTitle->setText(qt("Editing table values: " + record.tableName));
    showPanelCentered(m_valuesPanel);
}

void BackupTablesPage::applyValuesEdit() {
    if (m_editedRow < 0 || size_t(m_editedRow) >= m_records.size())
        return;
    // checkBackupValues gives either a fault text or the three values to store; nothing is written
    // unless all pass.
    const BackupValuesCheck check =
        checkBackupValues({text(m_valueEdits[0]), text(m_valueEdits[1]), text(m_valueEdits[2])});
    if (!check.fault.empty()) {
        m_services.reporter().showInfo(check.fault);
        return;
    }
    BackupRecord& record = m_records[size_t(m_editedRow)];
    for (size_t at = 0; at < 3; ++at)
        record.fields[at].lastValue = check.values[at];
    m_valuesPanel->hide();
    definitionsChanged();
}

void BackupTablesPage::resetValues() {
    if (!m_services.questions().confirm("Are you sure you want to reset all backup values?"))
        return;
    // definitionsChanged then reapplies any loaded max values to the reset records.
    resetBackupValues(m_records);
    definitionsChanged();
}

void BackupTablesPage::resetFields() {
    if (!m_services.questions().confirm("Are you sure you want to reset all backup fields and their values?"))
        return;
    resetBackupFields(m_records);
    // The current values go too: the load that filled them is not applied again.
    m_maxValues.clear();
    definitionsChanged();
}

void BackupTablesPage::setDates() {
    if (!m_services.questions().confirm("Are you sure you want to reset all dates?"))
        return;
    const QDateTime chosen = m_changesAfter->dateTime();
    // Seconds are the finest unit taken, with milliseconds set to 0. If encodeDateTime fails, the
    // records are left unchanged.
    const std::optional<DateValue> date =
        encodeDateTime({chosen.date().year(), chosen.date().month(), chosen.date().day(),
                        chosen.time().hour(), chosen.time().minute(), chosen.time().second(), 0});
    if (!date)
        return;
    setBackupDates(m_records, *date);
    definitionsChanged();
}

void BackupTablesPage::setSkipOfAll(bool skip) {
    // True marks every table as skipped, and false includes them all.
    for (BackupRecord& record : m_records)
        record.skip = skip;
    definitionsChanged();
}

void BackupTablesPage::setSkipOfSelected(bool skip) {
    const int row = selectedRow();
    if (row < 0)
        return;
    m_records[size_t(row)].skip = skip;
    definitionsChanged();
    // The row is selected again because the model reset in definitionsChanged clears the
    // selection.
    selectRow(row);
}

bool BackupTablesPage::takeOver(bool ask) {
    // An empty or whitespace-only new state has nothing to take over, so this returns false.
    if (trim(m_newState).empty())
        return false;
    if (ask && !m_services.questions().confirm("Are you sure you want to take over the shown session?"))
        return false;
    // The derived next state is emitted, while m_currentState becomes the new state text itself;
    // m_newState is left as it is.
    const std::string next = takenOverBackupState(m_newState);
    m_currentState = m_newState;
    emit nextStateTakenOver(qt(next));
    return true;
}

void BackupTablesPage::openTableBackup() {
    m_tableBackupTable->clear();
    for (const BackupRecord& record : m_records)
        m_tableBackupTable->addItem(qt(record.tableName));
    const int row = selectedRow();
    // With nothing selected, row -1 leaves the box with no current item, so the user picks or
    // types a table.
    m_tableBackupTable->setCurrentIndex(row);
    showPanelCentered(m_tableBackupPanel);
}

} // namespace tessix
