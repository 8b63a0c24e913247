/*
 * Edits one table's structure. The definition is loaded asynchronously through a request client
 * and shown in FieldRows, with side panels for field, key and foreign-key changes. Each change
 * builds a SQL script, puts it in the "Table Changes" box, asks for confirmation, runs it
 * synchronously and then reloads the definition. m_loadRequest keeps loads from overlapping, and
 * m_afterLoad carries a reselect step to the end of the next load. m_closed stops all work once
 * closeEditor has run. A new table shows empty rows until Save asks for a name and creates it.
 */
#include "ui/table_editor/table_structure_editor.h"

#include "client/agent_table.h"
#include "client/request_workers.h"
#include "project/named_lock.h"
#include "project/project.h"
#include "project/project_controller.h"
#include "project/project_list.h"
#include "project/project_operations.h"
#include "project/schema_cache.h"
#include "project/schema_names.h"
#include "protocol/agent_request.h"
#include "protocol/reply_sections.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/shell/workspace_services.h"
#include "ui/table_editor/field_rows.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/palette_colours.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/shell/task_list.h"
#include "workspace/table_editor/field_types.h"
#include "workspace/table_editor/schema_line.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Number of empty rows shown after an existing table's columns so new columns can be typed in; a
// view gets 0 instead.
constexpr int kPlaceholderRows = 31;
// Number of empty rows offered for a new table, which has no columns yet.
constexpr int kNewTableRows = 30;
// Task-list group under which every load is registered; the please-wait panel's Cancel cancels by
// this group, and every editor instance uses the same id.
constexpr const char* kLoadGroup = "t6";

// Creates a button owned by parent, with an object name by which it can be found among the
// widget's children.
QPushButton* button(const char* objectName, const QString& text, QWidget* parent) {
    auto* created = new QPushButton(text, parent);
    created->setObjectName(objectName);
    return created;
}

QLineEdit* lineEdit(const char* objectName, QWidget* parent) {
    auto* created = new QLineEdit(parent);
    created->setObjectName(objectName);
    return created;
}

// Field-type box: it is at least 14 characters wide, stretches horizontally and has the varchar
// size rule attached.
QComboBox* typeBox(const char* objectName, QWidget* parent) {
    auto* created = new QComboBox(parent);
    created->setObjectName(objectName);
    created->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    created->setMinimumContentsLength(14);
    created->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyVarcharSizeRuleOnLeave(created);
    return created;
}

std::string text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// Has the signature reloadAndReselect takes: the name widget of a row, or null when the number has
// no row, so nothing gets focus.
QWidget* nameOfRow(int number, const FieldRows& rows) {
    const ColumnRow* row = rows.row(number);
    return row ? row->name : nullptr;
}

// Same as nameOfRow, for the row's type box.
QWidget* typeOfRow(int number, const FieldRows& rows) {
    const ColumnRow* row = rows.row(number);
    return row ? row->type : nullptr;
}

} // namespace

// The side widgets are created as children of m_side, which the splitter puts to the right of the
// rows. The name panel is parented to the editor but kept out of every layout, so it can float
// over the page.
TableStructureEditor::TableStructureEditor(WorkspaceServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_caption(new QLabel(this)),
      m_close(button("bCloseTableEditor", "x", this)), m_save(button("bSaveTable", tr("Save"), this)),
      m_rename(button("bRenameTable", tr("Rename"), this)),
      m_refresh(button("bRefreshTable", tr("Refresh"), this)),
      m_viewNotice(new QLabel(tr("This object is a view and cannot be modified"), this)),
      m_rows(new FieldRows(this)), m_side(new QWidget(this)), m_fieldTabs(new QTabWidget(m_side)),
      m_changes(new QPlainTextEdit(m_side)),
      m_pleaseWait(
          new PleaseWaitPanel("panelPleaseWaitTableEditor", tr("Working. Please wait..."), {}, this)) {
    setObjectName("frameEditTable");
    m_caption->setObjectName("edEditingTable");
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_viewNotice->setObjectName("lbViewNotice");
    setTextColour(*m_viewNotice, Qt::red);
    m_viewNotice->hide();
    m_fieldTabs->setObjectName("pcFieldTabs");
    m_changes->setObjectName("edTableChanges");
    m_changes->setReadOnly(true);
    // Picking a row copies that column into the Edit Field tab.
    connect(m_rows, &FieldRows::rowSelected, this, &TableStructureEditor::fillEditField);
    connect(m_pleaseWait, &PleaseWaitPanel::cancelClicked, this,
            [this] { m_services.tasks().cancelTaskByGroupId(kLoadGroup); });

    // These must run before the side layout below, which adds m_keyPanel and m_foreignKeyPanel;
    // those pointers are only set inside buildKeyPanels.
    buildTopBar();
    buildNewFieldTab();
    buildEditFieldTab();
    buildKeyPanels();

    auto* changesPanel = new QGroupBox(tr("Table Changes"), m_side);
    auto* changesLayout = new QVBoxLayout(changesPanel);
    changesLayout->addWidget(m_changes, 1);
    QPushButton* execute = button("bExecuteTableChanges", tr("Execute SQL"), changesPanel);
    // A successful script changes the table, so the definition is reloaded; a declined or failed
    // one leaves the rows as they are.
    connect(execute, &QPushButton::clicked, this, [this] {
        if (executeChanges())
            load();
    });
    changesLayout->addWidget(execute, 0, Qt::AlignRight);

    auto* sideLayout = new QVBoxLayout(m_side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_fieldTabs);
    sideLayout->addWidget(m_keyPanel);
    sideLayout->addWidget(m_foreignKeyPanel);
    sideLayout->addWidget(changesPanel, 1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_rows);
    splitter->addWidget(m_side);
    // Rows get three parts of the width and the side column two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* topBar = new QHBoxLayout;
    topBar->addWidget(m_caption);
    topBar->addWidget(m_close);
    topBar->addStretch(1);
    topBar->addWidget(m_save);
    topBar->addWidget(m_rename);
    topBar->addWidget(m_refresh);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(topBar);
    layout->addWidget(m_viewNotice);
    layout->addWidget(splitter, 1);

    buildNamePanel();
    // The side column stays hidden until editNewTable or showDefinition has something to edit.
    m_side->hide();
}

TableStructureEditor::~TableStructureEditor() = default;

void TableStructureEditor::buildTopBar() {
    m_close->setToolTip(tr("Close"));
    // Capping the width at the height keeps the close button square.
    m_close->setMaximumWidth(m_close->sizeHint().height());
    connect(m_close, &QPushButton::clicked, this, &TableStructureEditor::closeEditor);
    connect(m_save, &QPushButton::clicked, this, &TableStructureEditor::save);
    // Rename reuses the name panel, prefilled with the current table name.
    connect(m_rename, &QPushButton::clicked, this,
            [this] { showNamePanel(TableNamePurpose::RenameTable, m_editingTable); });
    connect(m_refresh, &QPushButton::clicked, this, &TableStructureEditor::load);
}

void TableStructureEditor::buildNewFieldTab() {
    auto* tab = new QWidget(m_fieldTabs);
    tab->setObjectName("tsNewField");
    m_newFieldName = lineEdit("edNewFieldName", tab);
    m_newFieldType = typeBox("edNewFieldType", tab);
    m_newFieldIdentity = new QCheckBox(tr("Identity"), tab);
    m_newFieldIdentity->setObjectName("cbNewFieldIdentity");
    m_newFieldAllowNulls = new QCheckBox(tr("Allow nulls"), tab);
    m_newFieldAllowNulls->setObjectName("cbNewFieldAllowNulls");
    QPushButton* create = button("bCreateField", tr("Create field"), tab);
    connect(create, &QPushButton::clicked, this, &TableStructureEditor::createField);
    auto* form = new QFormLayout(tab);
    form->addRow(tr("Name"), m_newFieldName);
    form->addRow(tr("Type"), m_newFieldType);
    form->addRow(m_newFieldIdentity, m_newFieldAllowNulls);
    form->addRow(create);
    m_fieldTabs->addTab(tab, tr("New Field"));
}

// This tab is index 1 of m_fieldTabs; fillEditField switches to it by that index.
void TableStructureEditor::buildEditFieldTab() {
    auto* tab = new QWidget(m_fieldTabs);
    tab->setObjectName("tsEditField");
    m_fieldName = lineEdit("edFieldName", tab);
    // Enter in the name edit renames the field, the same as the Rename button.
    connect(m_fieldName, &QLineEdit::returnPressed, this, &TableStructureEditor::renameField);
    m_fieldType = typeBox("edFieldType", tab);
    m_fieldIdentity = new QCheckBox(tr("Identity"), tab);
    m_fieldIdentity->setObjectName("cbFieldIdentity");
    m_fieldAllowNulls = new QCheckBox(tr("Allow nulls"), tab);
    m_fieldAllowNulls->setObjectName("cbFieldAllowNulls");
    m_fieldDefault = lineEdit("edFieldDefault", tab);
    m_convertNullsTo = lineEdit("edConvertNullsTo", tab);

    QPushButton* rename = button("bRenameField", tr("Rename"), tab);
    connect(rename, &QPushButton::clicked, this, &TableStructureEditor::renameField);
    QPushButton* changeType = button("bChangeFieldType", tr("Change field data type"), tab);
    connect(changeType, &QPushButton::clicked, this, &TableStructureEditor::changeFieldType);
    QPushButton* remove = button("bDeleteField", tr("Delete field"), tab);
    connect(remove, &QPushButton::clicked, this, &TableStructureEditor::deleteField);
    QPushButton* setDefaultButton = button("bSetDefault", tr("Set Default"), tab);
    // setDefault(false) sets the typed default, and setDefault(true) drops it.
    connect(setDefaultButton, &QPushButton::clicked, this, [this] { setDefault(false); });
    QPushButton* dropDefault = button("bDropDefault", tr("Drop Default"), tab);
    connect(dropDefault, &QPushButton::clicked, this, [this] { setDefault(true); });
    QPushButton* convert = button("bConvertNulls", ">>", tab);
    convert->setToolTip(tr("Convert nulls"));
    connect(convert, &QPushButton::clicked, this, &TableStructureEditor::convertNulls);

    // Lays a field stretching to fill the line, with its button beside it at its own width.
    auto withButton = [tab](QWidget* field, QWidget* action) {
        auto* line = new QHBoxLayout;
        line->addWidget(field, 1);
        line->addWidget(action);
        return line;
    };
    auto* defaults = new QHBoxLayout;
    defaults->addWidget(m_fieldDefault, 1);
    defaults->addWidget(setDefaultButton);
    defaults->addWidget(dropDefault);
    auto* form = new QFormLayout(tab);
    // A narrow side column puts a label above its field rather than narrowing the object tree.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(tr("Name"), withButton(m_fieldName, rename));
    form->addRow(tr("Type"), withButton(m_fieldType, changeType));
    auto* flags = new QHBoxLayout;
    flags->addWidget(m_fieldIdentity);
    flags->addWidget(m_fieldAllowNulls);
    flags->addStretch(1);
    flags->addWidget(remove);
    form->addRow(flags);
    form->addRow(tr("Default"), defaults);
    form->addRow(tr("Convert nulls to"), withButton(m_convertNullsTo, convert));
    m_fieldTabs->addTab(tab, tr("Edit Field"));
}

void TableStructureEditor::buildKeyPanels() {
    m_keyPanel = new QGroupBox(tr("Table Primary key"), m_side);
    m_primaryKey = lineEdit("edPrimaryKey", m_keyPanel);
    QPushButton* createKey = button("bCreatePrimaryKey", tr("Create primary key"), m_keyPanel);
    connect(createKey, &QPushButton::clicked, this, &TableStructureEditor::createPrimaryKey);
    QPushButton* dropKey = button("bDropPrimaryKey", tr("Drop primary key"), m_keyPanel);
    connect(dropKey, &QPushButton::clicked, this, &TableStructureEditor::dropPrimaryKey);
    // The key's fields above its buttons keep the side column narrow, so that the object tree beside the
    // page keeps its width at 1280 pixels.
    auto* keyButtons = new QHBoxLayout;
    keyButtons->addWidget(createKey);
    keyButtons->addWidget(dropKey);
    auto* keyLayout = new QVBoxLayout(m_keyPanel);
    keyLayout->addWidget(m_primaryKey);
    keyLayout->addLayout(keyButtons);

    m_foreignKeyPanel = new QGroupBox(tr("Create foreign key"), m_side);
    m_referencedTable = lineEdit("edReferencedTable", m_foreignKeyPanel);
    m_referencedColumn = lineEdit("edReferencedColumn", m_foreignKeyPanel);
    QPushButton* createForeign = button("bCreateForeignKey", tr("Create foreign key"), m_foreignKeyPanel);
    connect(createForeign, &QPushButton::clicked, this, &TableStructureEditor::createForeignKey);
    // Dropping a foreign key is not offered yet: the button is there, without an action.
    QPushButton* dropForeign = button("bDropForeignKey", tr("Drop foreign key"), m_foreignKeyPanel);
    dropForeign->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(createForeign);
    buttons->addWidget(dropForeign);
    auto* form = new QFormLayout(m_foreignKeyPanel);
    form->addRow(tr("Referenced table"), m_referencedTable);
    form->addRow(tr("Referenced column"), m_referencedColumn);
    form->addRow(buttons);
}

// One panel serves both creating and renaming; m_namePurpose records which, and only the matching
// button is shown.
void TableStructureEditor::buildNamePanel() {
    m_namePanel = new CaptionPanel("panelEnterTableName", tr("Enter table name"), this);
    m_newName = lineEdit("edNewTableName", m_namePanel);
    m_newName->setMinimumWidth(260);
    connect(m_newName, &QLineEdit::returnPressed, this, &TableStructureEditor::submitName);
    m_createTable = button("bCreateTable", tr("Create table"), m_namePanel);
    connect(m_createTable, &QPushButton::clicked, this, &TableStructureEditor::submitName);
    m_renameTable = button("bRenameTableOk", tr("Rename Table"), m_namePanel);
    connect(m_renameTable, &QPushButton::clicked, this, &TableStructureEditor::submitName);
    QPushButton* close = button("bCloseTableName", tr("Close"), m_namePanel);
    // Closing, by the button or the panel's own close, re-enables Save, which save() disabled when
    // it opened the panel for a new table.
    auto closePanel = [this] {
        m_namePanel->hide();
        m_save->setEnabled(true);
    };
    connect(close, &QPushButton::clicked, this, closePanel);
    connect(m_namePanel, &CaptionPanel::closed, this, closePanel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_createTable);
    buttons->addWidget(m_renameTable);
    buttons->addWidget(close);
    m_namePanel->bodyLayout()->addWidget(m_newName);
    m_namePanel->bodyLayout()->addLayout(buttons);
    m_namePanel->adjustSize();
    m_namePanel->hide();
}

// The bracket-free display name: editTable strips brackets before setting m_editingTable, while
// m_tableName keeps the name as it was passed.
std::string TableStructureEditor::table() const {
    return m_editingTable.toStdString();
}

// usesCompactPage on the connection string picks SQLite, otherwise SQL Server. Bracketless is set
// only when a project is open and it is a PHP one; with no project it is false.
ScriptTarget TableStructureEditor::scriptTarget() const {
    const Project* open = m_services.projectController().projects().currentProject();
    return {.dialect = usesCompactPage(m_services.mainClient().settings().mssqlConnectionString)
                           ? SqlDialect::Sqlite
                           : SqlDialect::SqlServer,
            .bracketless = open && open->isPhp()};
}

// The caption label and the captionChanged signal always follow the edited name, so the page's tab
// caption stays in step.
void TableStructureEditor::setEditingTable(const QString& name) {
    m_editingTable = name;
    m_caption->setText(name);
    emit captionChanged(name);
}

// Takes ownership of the lock; closeEditor resets it, and otherwise it goes with the editor.
void TableStructureEditor::holdLock(std::unique_ptr<NamedLock> lock) {
    m_lock = std::move(lock);
}

// For example, a name like [Orders] shows as Orders, and load() then fetches that table.
void TableStructureEditor::editTable(const QString& name) {
    m_tableName = name;
    setEditingTable(QString::fromStdString(stripBrackets(name.toStdString())));
    load();
}

// kNewTableCaption is the marker that load() and save() test to tell an unnamed table. Rename is
// hidden because there is no name yet, and the rows start empty with kNewTableRows blanks.
void TableStructureEditor::editNewTable() {
    m_isNewTable = true;
    setEditingTable(kNewTableCaption);
    m_side->show();
    m_rows->showColumns({}, kNewTableRows, offerTypes());
    m_save->show();
    m_rename->hide();
}

// Refills both type boxes with the current dialect's type list and clears their typed text. It
// returns the same list for the rows' own type boxes.
QStringList TableStructureEditor::offerTypes() {
    QStringList types;
    for (const std::string& type : fieldTypeList(scriptTarget().dialect))
        types << QString::fromStdString(type);
    for (QComboBox* box : {m_newFieldType, m_fieldType}) {
        box->clear();
        box->addItems(types);
        box->setEditText({});
    }
    return types;
}

// Clearing m_selectedRowName means no change can target a column until a row is picked again.
// Convert-nulls goes back to '' and allow-nulls back to checked.
void TableStructureEditor::resetFieldTabs() {
    m_selectedRowName.clear();
    for (QLineEdit* edit : {m_newFieldName, m_fieldName, m_fieldDefault})
        edit->clear();
    m_convertNullsTo->setText("''");
    m_newFieldType->setEditText({});
    m_fieldType->setEditText({});
    m_newFieldIdentity->setChecked(false);
    m_fieldIdentity->setChecked(false);
    m_newFieldAllowNulls->setChecked(true);
    m_fieldAllowNulls->setChecked(true);
}

// An empty message means idle. Rows and the side column are disabled while busy, so no change
// starts during a load or script.
void TableStructureEditor::setBusy(const QString& message) {
    const bool busy = !message.isEmpty();
    m_pleaseWait->setState(busy ? 1 : 0, message);
    m_rows->setEnabled(!busy);
    m_side->setEnabled(!busy);
}

// Returns early while a load is pending, so repeated Refresh clicks don't stack requests.
void TableStructureEditor::load() {
    // An unnamed new table has nothing to load.
    if (m_loadRequest || m_closed || m_editingTable == kNewTableCaption)
        return;
    // Selection and field tabs are reset first, so no field name left from the old definition can
    // be the target of a change.
    m_rows->selectRow(0);
    resetFieldTabs();
    setBusy(tr("Loading table definition..."));
    // m_loadRequest is both the pending-load guard and the request the task list can cancel under
    // kLoadGroup.
    m_loadRequest = m_services.newRequestClient();
    m_services.tasks().addTask("Loading table definition: " + table(), kLoadGroup, m_loadRequest);
    m_loadRequest->requestState().tableName = stripBrackets(table());
    // When the request ends, loadFinished gets the request and its outcome.
    m_services.requestWorkers().start(
        m_loadRequest, RequestOperation::GetTableSchema,
        boundTo(this, [this](AgentTable& request, const RequestOutcome& outcome) {
            loadFinished(request, outcome);
        }));
}

// Clearing the guard first lets a later load() start; the task list frees the request and the busy
// state ends.
void TableStructureEditor::endLoad(AgentTable& request) {
    m_loadRequest.reset();
    m_services.tasks().clearTaskAndFreeAgentTable(request);
    setBusy({});
}

// A request other than the current one is ignored, for example one already ended by closeEditor.
// The pending reselect is dropped, so it cannot run after some later load.
void TableStructureEditor::loadCancelled(AgentTable& request) {
    if (&request != m_loadRequest.get())
        return;
    m_afterLoad = nullptr;
    endLoad(request);
}

// The reselect step is taken out and cleared before any early return, so it can never carry over
// to a later load.
void TableStructureEditor::loadFinished(AgentTable& request, const RequestOutcome& outcome) {
    endLoad(request);
    std::function<void()> afterLoad = std::move(m_afterLoad);
    m_afterLoad = nullptr;
    if (m_closed)
        return;
    if (outcome.kind == RequestOutcome::Kind::Failed)
        m_services.reporter().showError(outcome.message);
    // Only the first line of the reply's "table1" section is used; a failed or cancelled request
    // counts as an empty definition.
    const std::vector<std::string> lines = outcome.succeeded()
                                               ? splitLines(getReplySection(request.replyText(), "table1"))
                                               : std::vector<std::string>();
    const std::string line = lines.empty() ? std::string() : lines.front();
    // When an empty reply comes to an editor that already shows a definition, that definition
    // stays as it was.
    if (line.empty()) {
        // An editor that never showed a definition has nothing to show: it goes.
        if (m_lastSchemaLine.empty() && !m_isNewTable)
            closeEditor();
        return;
    }
    // The rows are rebuilt before afterLoad runs, so its selectRow reaches the new rows.
    showDefinition(line);
    if (afterLoad)
        afterLoad();
}

// Keeping the line lets a later empty reload leave the editor open. A definition with no parsed
// columns marks the table as new, so Save creates it instead of adding columns.
void TableStructureEditor::showDefinition(const std::string& line) {
    m_lastSchemaLine = line;
    const std::vector<DefinitionColumn> columns = parseSchemaLine(line);
    const SchemaCache& cache = m_services.projectController().schemaCache();
    m_isView = cache.isView(table());
    m_isNewTable = columns.empty();
    m_rows->showColumns(columns, m_isView ? 0 : kPlaceholderRows, offerTypes());
    // This must follow the m_isNewTable update above, because showCachedKey tests that flag.
    showCachedKey();
    m_side->show();
    // A view is shown, never changed: only its script box stays.
    for (QWidget* changing : std::initializer_list<QWidget*>{m_fieldTabs, m_keyPanel, m_foreignKeyPanel})
        changing->setVisible(!m_isView);
    m_viewNotice->setVisible(m_isView);
    m_save->setVisible(!m_isView);
    // Rename comes back here after editNewTable hid it.
    m_rename->show();
}

// The key shown comes from the schema cache, not from the loaded reply; a new table's key edit is
// left as it is.
void TableStructureEditor::showCachedKey() {
    if (!m_isNewTable)
        m_primaryKey->setText(
            QString::fromStdString(m_services.projectController().schemaCache().getTablePrimaryKey(table())));
}

// The row's rowName, not the editable name text, becomes the column that rename, type change,
// default and delete act on. Identity is checked when the row has an identity widget at all.
void TableStructureEditor::fillEditField(int rowNumber) {
    const ColumnRow* row = m_rows->row(rowNumber);
    if (!row)
        return;
    m_selectedRowName = row->rowName;
    m_fieldName->setText(row->name->text());
    m_fieldType->setEditText(row->type->currentText());
    m_fieldIdentity->setChecked(row->identity != nullptr);
    m_fieldAllowNulls->setChecked(row->allowNulls->isChecked());
    m_fieldDefault->setText(row->defaultValue->text());
    m_fieldTabs->setCurrentIndex(1);
}

// For example, "a\nb" becomes "a\r\nb". A blank script returns false without asking. The script
// runs synchronously while busy, and the schema cache is refreshed only after it succeeds.
bool TableStructureEditor::executeChanges() {
    // The box keeps LF alone; scripts go with CR LF, as they were written.
    const std::string script = replaceAll(m_changes->toPlainText().toStdString(), "\n", "\r\n");
    if (trim(script).empty())
        return false;
    if (!m_services.questions().confirm(executeScriptQuestion(script)))
        return false;
    std::shared_ptr<AgentTable> request = m_services.newRequestClient();
    setBusy(tr("Executing sql..."));
    request->commandText = script;
    const bool executed = request->execSql();
    setBusy({});
    if (!executed)
        return false;
    m_services.projectController().refreshSchemaCache();
    m_services.showAlert(tr("executed"));
    return true;
}

// An Error thrown by the builder is shown as info and nothing runs. The script is put in the box
// before confirmation, so a declined script stays there and can be run later with Execute SQL.
bool TableStructureEditor::runChange(const std::function<std::string()>& build) {
    std::string script;
    try {
        script = build();
    } catch (const Error& error) {
        m_services.reporter().showInfo(error.what());
        return false;
    }
    m_changes->setPlainText(QString::fromStdString(script));
    return executeChanges();
}

// The step is stored before load(). If a load is already pending, load() returns early and that
// load's finish runs the step instead. A null control only reselects the row.
void TableStructureEditor::reloadAndReselect(int number,
                                             QWidget* (*control)(int number, const FieldRows& rows)) {
    m_afterLoad = [this, number, control] {
        m_rows->selectRow(number);
        if (QWidget* focused = control ? control(number, *m_rows) : nullptr)
            focused->setFocus();
    };
    load();
}

// An unnamed new table asks for a name first; Save stays disabled until the panel closes or
// submitName creates the table.
void TableStructureEditor::save() {
    if (m_editingTable == kNewTableCaption) {
        m_save->setEnabled(false);
        showNamePanel(TableNamePurpose::CreateTable, {});
        return;
    }
    saveColumns();
}

// The column lines are built inside the builder, so an Error from them is reported like any other.
// Each skipped column is shown as info, and m_isNewTable chooses between a create script and an
// add-columns script.
void TableStructureEditor::saveColumns() {
    const bool executed = runChange([this] {
        const NewColumnLines lines = newColumnLines(m_rows->newColumns(), table());
        for (const std::string& message : lines.skipped)
            m_services.reporter().showInfo(message);
        return m_isNewTable ? createTableScript(table(), lines.lines, scriptTarget())
                            : addColumnsScript(table(), lines.lines, scriptTarget());
    });
    if (executed)
        load();
}

void TableStructureEditor::showNamePanel(TableNamePurpose purpose, const QString& name) {
    m_namePurpose = purpose;
    m_createTable->setVisible(purpose == TableNamePurpose::CreateTable);
    m_renameTable->setVisible(purpose == TableNamePurpose::RenameTable);
    m_newName->setText(name);
    showPanelCentered(m_namePanel);
    m_newName->setFocus();
}

// When submitTableName throws, the error is shown and the panel stays open for another try.
void TableStructureEditor::submitName() {
    TableNameOutcome outcome;
    try {
        outcome = submitTableName(m_namePurpose, text(m_newName), table(), m_isNameOpen);
    } catch (const Error& error) {
        m_services.reporter().showInfo(error.what());
        return;
    }
    m_namePanel->hide();
    // Creation sets the new name first, because saveColumns builds its script from table().
    if (outcome.purpose == TableNamePurpose::CreateTable) {
        m_save->setEnabled(true);
        setEditingTable(QString::fromStdString(outcome.name));
        saveColumns();
        return;
    }
    // A rename reloads under the new name only after the script has run, then signals the old and
    // the new name.
    if (!runChange([&outcome] { return outcome.script; }))
        return;
    const QString oldName = m_editingTable;
    editTable(QString::fromStdString(outcome.name));
    emit tableRenamed(oldName, m_editingTable);
}

void TableStructureEditor::createField() {
    const bool executed = runChange([this] {
        return createFieldScript(table(), text(m_newFieldName), m_newFieldType->currentText().toStdString(),
                                 m_newFieldIdentity->isChecked(), m_newFieldAllowNulls->isChecked());
    });
    if (executed)
        load();
}

// Both names are captured before the change, because the reload inside reloadAndReselect runs
// resetFieldTabs, which clears m_selectedRowName and the name edit.
void TableStructureEditor::renameField() {
    const int row = m_rows->selectedRow();
    const QString oldField = m_selectedRowName;
    const QString newField = m_fieldName->text().trimmed();
    if (!runChange([this] {
            return renameColumnScript(table(), m_selectedRowName.toStdString(), text(m_fieldName));
        }))
        return;
    // After the reload the same row number is selected again, and its name widget gets focus.
    reloadAndReselect(row, nameOfRow);
    emit fieldRenamed(m_editingTable, oldField, newField);
}

void TableStructureEditor::changeFieldType() {
    const int row = m_rows->selectedRow();
    const bool executed = runChange([this] {
        return changeColumnTypeScript(table(), m_selectedRowName.toStdString(),
                                      m_fieldType->currentText().toStdString(), m_fieldIdentity->isChecked(),
                                      m_fieldAllowNulls->isChecked());
    });
    // After the reload the same row is selected again, and its type box gets focus.
    if (executed)
        reloadAndReselect(row, typeOfRow);
}

// Dropping passes an empty default text; the row is selected again without moving focus.
void TableStructureEditor::setDefault(bool drop) {
    const int row = m_rows->selectedRow();
    const std::string defaultText = drop ? std::string() : text(m_fieldDefault);
    if (runChange([&] { return setDefaultScript(table(), m_selectedRowName.toStdString(), defaultText); }))
        reloadAndReselect(row, nullptr);
}

void TableStructureEditor::deleteField() {
    // Whether the field has a default is judged only from the Default edit being non-blank.
    const bool hasDefault = !trim(text(m_fieldDefault)).empty();
    if (runChange([&] { return deleteFieldScript(table(), m_selectedRowName.toStdString(), hasDefault); }))
        load();
}

void TableStructureEditor::convertNulls() {
    // A blank value is replaced by '' before the script is built. The column comes from the name
    // edit text, and no reload follows.
    if (trim(text(m_convertNullsTo)).empty())
        m_convertNullsTo->setText("''");
    runChange([this] { return convertNullsScript(table(), text(m_fieldName), text(m_convertNullsTo)); });
}

// Unlike runChange, no script goes to the box: send talks to the server directly and
// synchronously. An Error is shown as info and counts as not sent; success refreshes the schema
// cache before reloading, so showCachedKey reads the new key.
void TableStructureEditor::runKeyChange(const std::string& question, const QString& message,
                                        const std::function<bool(AgentTable&)>& send) {
    if (!m_services.questions().confirm(question))
        return;
    std::shared_ptr<AgentTable> request = m_services.newRequestClient();
    setBusy(message);
    bool sent = false;
    try {
        sent = send(*request);
    } catch (const Error& error) {
        m_services.reporter().showInfo(error.what());
    }
    setBusy({});
    if (!sent)
        return;
    m_services.projectController().refreshSchemaCache();
    load();
}

void TableStructureEditor::createPrimaryKey() {
    const std::string key = trim(text(m_primaryKey));
    // Nothing is asked or sent without both a key and a table name.
    if (key.empty() || table().empty())
        return;
    runKeyChange(createPrimaryKeyQuestion(key, table()), tr("Creating primary key..."),
                 [this, &key](AgentTable& request) { return request.setTablePrimaryKey(table(), key); });
}

// The typed key only names the key in the question; an empty key is what is sent to drop it.
void TableStructureEditor::dropPrimaryKey() {
    const std::string key = trim(text(m_primaryKey));
    if (key.empty())
        return;
    runKeyChange(dropPrimaryKeyQuestion(key, table()), tr("Dropping primary key..."),
                 [this](AgentTable& request) { return request.setTablePrimaryKey(table(), ""); });
}

// The referencing column is the one in the Edit Field tab's name edit. Brackets are stripped from
// all three names, and every one of them, plus the table name, must be non-empty.
void TableStructureEditor::createForeignKey() {
    const std::string field = stripBrackets(text(m_fieldName));
    const std::string referencedTable = stripBrackets(text(m_referencedTable));
    const std::string referencedColumn = stripBrackets(text(m_referencedColumn));
    if (table().empty() || field.empty() || referencedTable.empty() || referencedColumn.empty())
        return;
    runKeyChange(createForeignKeyQuestion(table(), field, referencedTable, referencedColumn),
                 tr("Creating foreign key..."), [&](AgentTable& request) {
                     return request.createForeignKey(table(), field, referencedTable, referencedColumn);
                 });
}

// Repeated calls do nothing. A pending load is cancelled and ended here, with its reselect
// dropped, so loadCancelled then ignores it. The lock is released before the page is asked to
// close this editor.
void TableStructureEditor::closeEditor() {
    if (m_closed)
        return;
    m_closed = true;
    m_namePanel->hide();
    m_side->hide();
    if (m_loadRequest) {
        const std::shared_ptr<AgentTable> request = m_loadRequest;
        request->cancel();
        m_afterLoad = nullptr;
        endLoad(*request);
    }
    m_lock.reset();
    emit closeRequested();
}

} // namespace tessix
