/*
 * Lays out the import window and gives each control the objectName it is known by. The window
 * holds, from top to bottom: a task bar, the main tabs (source and destination, column mappings,
 * import results) and a progress line. Each button is connected through button() to one of the
 * window's methods. The please-wait panel's cancel reaches the one running request, m_request, and
 * so does the destructor. The task names are read once, 200 ms after construction.
 */
#include "ui/import/import_window.h"

#include "client/agent_table.h"
#include "import/column_mapping.h"
#include "import/import_tasks.h"
#include "ui/results/result_table_model.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/shell/widget_property_host.h"
#include "ui/shell/workspace_services.h"
#include "ui/widgets/file_browse_button.h"
#include "ui/widgets/palette_colours.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace tessix {

namespace {

// The button gets no parent here; the layout it is added to reparents it. Joining the group makes
// it exclusive with the other buttons of its row.
QRadioButton* radio(const QString& text, const QString& name, bool checked, QButtonGroup* group) {
    auto* button = new QRadioButton(text);
    button->setObjectName(name);
    button->setChecked(checked);
    group->addButton(button);
    return button;
}

// A label that keeps the width of its text beside buttons that share its row.
QLabel* fixedLabel(const QString& text) {
    // A fixed horizontal policy keeps the label at its text width, so the row's stretch goes to
    // the space after the radio buttons.
    auto* label = new QLabel(text);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

// Every list in the window is made here, so that each one carries an objectName.
QListWidget* namedList(const QString& name) {
    auto* list = new QListWidget;
    list->setObjectName(name);
    return list;
}

} // namespace

// m_controls is built with the window itself as its argument.
ImportWindow::ImportWindow(WorkspaceServices& services, QWidget& mainWindow)
    : m_services(services), m_mainWindow(mainWindow), m_source(services.reporter(), "cdsSource11"),
      m_controls(std::make_unique<WidgetPropertyHost>(*this)) {
    // The tab order must match the SourceTab enum: TSV is 0, XML is 1, MDB is 2 and WXT is 3.
    setObjectName("TFormImport");
    m_sourceTabs = new QTabWidget;
    m_sourceTabs->setObjectName("pcSource");
    m_sourceTabs->addTab(buildTsvPage(), "TSV");
    m_sourceTabs->addTab(buildXmlPage(), "XML");
    m_sourceTabs->addTab(buildAccessPage(), "MDB");
    m_sourceTabs->addTab(buildVolumePage(), "WXT");

    m_sourceModel = new ResultTableModel(this);
    m_sourceGrid = new QTableView;
    m_sourceGrid->setObjectName("gridSource");
    m_sourceGrid->setModel(m_sourceModel);
    // The source grid only shows the loaded source; no cell can be edited.
    m_sourceGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The grid takes the height the source, options and destination leave.
    QWidget* options = buildOptions();
    QWidget* destination = buildDestination();
    QWidget* statements = buildStatementButtons();
    // With a Maximum vertical policy, these four boxes never grow taller than their size hints.
    // The grid's stretch factor of 1 then gets all the extra height.
    for (QWidget* fixed : {static_cast<QWidget*>(m_sourceTabs), options, destination, statements})
        fixed->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Capping the source tabs at the options box's height keeps the volume page's list from making
    // the top row taller than the options.
    m_sourceTabs->setMaximumHeight(options->sizeHint().height());
    auto* top = new QHBoxLayout;
    // The stretch factors split the width 3:2, so the source and destination columns line up above
    // and below the grid.
    top->addWidget(m_sourceTabs, 3);
    top->addWidget(options, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(destination, 3);
    bottom->addWidget(statements, 2);
    auto* dataPage = new QWidget;
    auto* dataLayout = new QVBoxLayout(dataPage);
    dataLayout->setContentsMargins(2, 2, 2, 2);
    dataLayout->addLayout(top);
    dataLayout->addWidget(m_sourceGrid, 1);
    dataLayout->addLayout(bottom);

    m_mainTabs = new QTabWidget;
    m_mainTabs->setObjectName("pcImport");
    m_mainTabs->addTab(dataPage, tr("Source and Destination"));
    m_mainTabs->addTab(buildMappingPage(), tr("Column Mappings"));
    m_results = new QTextBrowser;
    m_results->setObjectName("wbImportResults");
    m_mainTabs->addTab(m_results, tr("Import Results"));

    m_progress = new QLabel;
    m_progress->setObjectName("lbProgress");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildTaskBar());
    layout->addWidget(m_mainTabs, 1);
    layout->addWidget(m_progress);

    m_pleaseWait = new PleaseWaitPanel("panelPleaseWaitImport", tr("Working. Please wait..."), {}, this);
    // Cancel only affects a request that is running. Without one, the click does nothing here.
    connect(m_pleaseWait, &PleaseWaitPanel::cancelClicked, this, [this] {
        if (m_request)
            m_request->cancel();
    });
    // The task names are read after the constructor returns. Because `this` is the context, the
    // call is dropped if the window is gone within the 200 ms.
    QTimer::singleShot(200, this, [this] { refreshTaskNames(); });
}

// A request still running when the window goes is cancelled first.
ImportWindow::~ImportWindow() {
    if (m_request)
        m_request->cancel();
}

// The action is copied into the connection, with the window as its context, so it stops firing
// once the window is destroyed.
QPushButton* ImportWindow::button(const QString& text, const QString& name,
                                  const std::function<void()>& action) {
    auto* created = new QPushButton(text);
    created->setObjectName(name);
    connect(created, &QPushButton::clicked, this, action);
    return created;
}

QLineEdit* ImportWindow::edit(const QString& name) {
    auto* created = new QLineEdit;
    created->setObjectName(name);
    return created;
}

QCheckBox* ImportWindow::check(const QString& text, const QString& name, bool checked) {
    auto* created = new QCheckBox(text);
    created->setObjectName(name);
    created->setChecked(checked);
    return created;
}

QWidget* ImportWindow::buildTaskBar() {
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* title = new QLabel(tr("VEDIV Adavo Rovodi Doza"));
    title->setObjectName("lbImportCaption");
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    layout->addSpacing(20);
    // The box is editable, so a task name that is not yet in its list can be typed.
    m_taskBox = new QComboBox;
    m_taskBox->setObjectName("cbImportTask");
    m_taskBox->setEditable(true);
    m_taskBox->setMinimumWidth(220);
    layout->addWidget(new QLabel(tr("Import task:")));
    layout->addWidget(m_taskBox);
    layout->addWidget(button(tr("open"), "bOpenTask", [this] { openTask(); }));
    layout->addWidget(button(tr("save"), "bSaveTask", [this] { saveTask(); }));
    layout->addWidget(button(tr("close"), "bCloseTask", [this] { closeTask(); }));
    layout->addWidget(button(tr("delete"), "bDeleteTask", [this] { deleteTask(); }));
    layout->addStretch(1);
    return bar;
}

QWidget* ImportWindow::buildTsvPage() {
    auto* page = new QWidget;
    m_tsvFile = edit("edTSVFile");
    // textEdited fires only on user edits, not on setText. A file name put in by code therefore
    // keeps the marker, and the first typed change hides it.
    connect(m_tsvFile, &QLineEdit::textEdited, this, [this] { m_commandLineMarker->hide(); });
    m_commandLineMarker = new QLabel("!");
    m_commandLineMarker->setObjectName("lbCommandLineFile");
    setTextColour(*m_commandLineMarker, Qt::red);
    QFont bold = m_commandLineMarker->font();
    bold.setBold(true);
    m_commandLineMarker->setFont(bold);
    m_commandLineMarker->setToolTip(tr("Filename retrieved from command line"));
    m_commandLineMarker->hide();
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(tr("TSV file:")));
    file->addWidget(m_tsvFile, 1);
    file->addWidget(m_commandLineMarker);
    file->addWidget(makeFileBrowseButton(*m_tsvFile, tr("TSV files (*.tsv)"), "bBrowseTsvFile"));
    auto* buttons = new QHBoxLayout;
    // Both buttons run loadTsv; the flag chooses a full load or the schema only.
    buttons->addWidget(button(tr("Load File"), "bLoadTsv", [this] { loadTsv(false); }));
    buttons->addWidget(button(tr("get schema"), "bTsvSchema", [this] { loadTsv(true); }));
    buttons->addWidget(button(tr("Edit File"), "bEditTsv", [this] { editTsvFile(); }));
    buttons->addWidget(button(tr("Create file"), "bCreateTsv", [this] { createTsvFile(); }));
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(file);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

QWidget* ImportWindow::buildXmlPage() {
    auto* page = new QWidget;
    m_xmlFile = edit("edXMLFile");
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(tr("XML or CDS file:")));
    file->addWidget(m_xmlFile, 1);
    file->addWidget(makeFileBrowseButton(*m_xmlFile, tr("XML files (*.xml *.cds)"), "bBrowseXmlFile"));
    file->addWidget(button(tr("open table"), "bOpenXml", [this] { openXml(); }));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(file);
    layout->addStretch(1);
    return page;
}

QWidget* ImportWindow::buildAccessPage() {
    auto* page = new QWidget;
    m_accessFile = edit("edMDBFile");
    m_accessTable = edit("edMDB_Table");
    m_accessTables = new QComboBox;
    m_accessTables->setObjectName("cbMDB_Tables");
    // The chosen table is only copied into the editable box below. "open table" reads that box, so
    // a typed name works too.
    connect(m_accessTables, &QComboBox::textActivated, this,
            [this](const QString& table) { m_accessTable->setText(table); });
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(tr("Access file:")), 0, 0);
    auto* accessFile = new QHBoxLayout;
    accessFile->addWidget(m_accessFile, 1);
    accessFile->addWidget(
        makeFileBrowseButton(*m_accessFile, tr("Access files (*.mdb *.accdb)"), "bBrowseMdbFile"));
    layout->addLayout(accessFile, 0, 1);
    layout->addWidget(button(tr("list tables"), "bListMdbTables", [this] { listAccessTables(); }), 0, 2);
    layout->addWidget(new QLabel(tr("Table:")), 1, 0);
    layout->addWidget(m_accessTables, 1, 1);
    layout->addWidget(m_accessTable, 2, 1);
    layout->addWidget(button(tr("open table"), "bOpenMdbTable", [this] { openAccessTable(); }), 2, 2);
    // Stretching the empty row 3 keeps the three rows at the top of the page.
    layout->setRowStretch(3, 1);
    return page;
}

QWidget* ImportWindow::buildVolumePage() {
    auto* page = new QWidget;
    m_volumeFile = edit("edWXTFile");
    m_volumeTable = edit("edWXT_Table");
    m_volumeTables = namedList("lbWXT_Tables");
    // An entry's text up to the first '|' is the table name, so "orders|120" gives "orders". An
    // empty text, such as after the list is cleared, leaves the box as it is.
    connect(m_volumeTables, &QListWidget::currentTextChanged, this, [this](const QString& entry) {
        if (!entry.isEmpty())
            m_volumeTable->setText(entry.section('|', 0, 0));
    });
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(tr("Volume or WXT file:")));
    file->addWidget(m_volumeFile, 1);
    file->addWidget(makeFileBrowseButton(*m_volumeFile, tr("Backup volumes and WXT files (*_bak *.wxt)"),
                                         "bBrowseWxtFile"));
    file->addWidget(button(tr("Project Folder"), "bProjectFolder", [this] { showProjectBackupFolder(); }));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(button(tr("list tables"), "bListWxtTables", [this] { listVolumeTables(); }));
    buttons->addWidget(m_volumeTable);
    buttons->addWidget(button(tr("open table"), "bOpenWxtTable", [this] { openVolumeTable(); }));
    buttons->addWidget(button(tr("Split Backup File"), "bSplitBackupFile", [this] { splitBackupFile(); }));
    buttons->addWidget(button(tr("Export"), "bExportVolume", [this] { exportVolume(); }));
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_volumeTables, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(file);
    layout->addLayout(row, 1);
    return page;
}

QWidget* ImportWindow::buildOptions() {
    auto* box = new QGroupBox(tr("Options"));
    auto* dates = new QButtonGroup(box);
    auto* schemas = new QButtonGroup(box);
    m_loadEntireFile = check(tr("Load entire file"), "cbLoadEntireFile", true);
    m_autoArrange = check(tr("Auto arrange"), "cbAutoArrange", false);
    // Switching "Auto arrange" on arranges the columns at once. Switching it off changes nothing
    // that is shown.
    connect(m_autoArrange, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            arrangeColumns();
    });
    m_insertPrimaryKey = check(tr("Update primary key (disable if primary key is an identity key)"),
                               "cbInsertPrimaryKey", true);
    m_identityInsert = check(tr("Enable Identity Insert"), "cbIdentityInsert", false);
    m_schemaSource = edit("edSchemaSource");

    auto* layout = new QGridLayout(box);
    layout->setVerticalSpacing(2);
    // These two boxes are kept in no member, like the radio buttons below, so only their
    // objectNames identify them.
    layout->addWidget(check(tr("Ignore First Line"), "cbIgnoreFirstLine", false), 0, 0);
    layout->addWidget(check(tr("convert from fixed_width"), "cbConvertFixedToCSV", false), 0, 1);
    layout->addWidget(m_loadEntireFile, 0, 2);
    // The rows sit in a grid whose spacing is tight: the labels keep their distance from the radio buttons.
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(8);
    dateRow->addWidget(fixedLabel(tr("Source date format")));
    // The date buttons share one exclusive group and the schema buttons another. The defaults are
    // yyyy-mm-dd and "From input file".
    dateRow->addWidget(radio("mm/dd/yy", "date_mmddyy", false, dates));
    dateRow->addWidget(radio("dd/mm/yy", "date_ddmmyy", false, dates));
    dateRow->addWidget(radio("yyyy-mm-dd", "date_yyyymmdd", true, dates));
    dateRow->addStretch(1);
    layout->addLayout(dateRow, 1, 0, 1, 3);
    auto* schemaRow = new QHBoxLayout;
    schemaRow->setSpacing(8);
    schemaRow->addWidget(fixedLabel(tr("Source Schema")));
    schemaRow->addWidget(radio(tr("From input file"), "cbSchema_FromFile", true, schemas));
    schemaRow->addWidget(radio(tr("Custom Source Schema"), "cbSchema_Custom", false, schemas));
    schemaRow->addWidget(radio(tr("Automatic fields"), "cbSchema_Auto", false, schemas));
    schemaRow->addStretch(1);
    layout->addLayout(schemaRow, 2, 0, 1, 3);
    auto* schemaText = new QHBoxLayout;
    schemaText->addWidget(new QLabel(tr("Input schema:")));
    schemaText->addWidget(m_schemaSource, 1);
    layout->addLayout(schemaText, 3, 0, 1, 3);
    layout->addWidget(m_insertPrimaryKey, 4, 0, 1, 3);
    layout->addWidget(m_identityInsert, 5, 0);
    layout->addWidget(m_autoArrange, 5, 1);
    return box;
}

QWidget* ImportWindow::buildDestination() {
    auto* box = new QGroupBox(tr("Destination"));
    m_destinationName = edit("edDestinationTableName");
    // The destination name starts as "table".
    m_destinationName->setText("table");
    m_primaryKey = edit("edDestinationPrimaryKey");
    m_rowCount = edit("edDestinationRows");
    // The row count is shown but cannot be typed in.
    m_rowCount->setReadOnly(true);
    m_schemaDest = edit("edSchemaDest");
    auto* layout = new QGridLayout(box);
    layout->setVerticalSpacing(2);
    layout->addWidget(new QLabel(tr("Table or sql command: e.g. table1 or select f1,f2 from table1")), 0, 0,
                      1, 4);
    layout->addWidget(m_destinationName, 1, 0, 1, 3);
    // The true flag marks the schema read as asked for by the user.
    layout->addWidget(button(tr("get schema"), "bGetDestinationSchema", [this] { getSchema(true); }), 1, 3);
    layout->addWidget(new QLabel(tr("Primary Key:")), 2, 0);
    layout->addWidget(m_primaryKey, 2, 1);
    layout->addWidget(m_rowCount, 2, 2);
    layout->addWidget(m_schemaDest, 3, 0, 1, 3);
    layout->addWidget(
        button(tr("load destination schema"), "bLoadDestinationSchema", [this] { loadDestinationSchema(); }),
        3, 3);
    auto* changes = new QHBoxLayout;
    changes->addWidget(button(tr("create new table"), "bCreateTable", [this] { createNewTable(); }));
    changes->addWidget(button(tr("create primary key"), "bCreatePrimaryKey", [this] { createPrimaryKey(); }));
    changes->addWidget(button(tr("drop primary key"), "bDropPrimaryKey", [this] { dropPrimaryKey(); }));
    changes->addWidget(button(tr("truncate destination table"), "bTruncateDestination",
                              [this] { truncateDestinationTable(); }));
    layout->addLayout(changes, 4, 0, 1, 4);
    return box;
}

QWidget* ImportWindow::buildStatementButtons() {
    auto* box = new QGroupBox(tr("Import"));
    m_batchFile = edit("edBatchFile");
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(2);
    layout->addWidget(
        button(tr("Copy to destination"), "bCopyToDestination", [this] { copyToDestination(); }));
    layout->addWidget(
        button(tr("Generate \"insert sql\" >>"), "bGenerateInsertSql", [this] { generateInsertSql(); }));
    layout->addWidget(
        button(tr("Generate \"update sql\" >>"), "bGenerateUpdateSql", [this] { generateUpdateSql(); }));
    layout->addWidget(button(tr("Generate \"insert sql\" >> (source cds+delta)"), "bGenerateDeltaSql",
                             [this] { generateDeltaSql(); }));
    layout->addWidget(button(tr("Generate \"insert into\" (source TSV/CDS/XML) (chunks)"), "bInsertIntoFile",
                             [this] { generateInsertIntoFile(); }));
    layout->addWidget(button(tr("Generate \"insert into\" commands (source cds)"), "bInsertIntoDataset",
                             [this] { generateInsertIntoFromDataset(); }));
    auto* batch = new QHBoxLayout;
    batch->addWidget(m_batchFile, 1);
    batch->addWidget(button(tr("Batch Process .sql file"), "bBatchProcess", [this] { batchProcess(); }));
    layout->addLayout(batch);
    return box;
}

QWidget* ImportWindow::buildMappingPage() {
    auto* page = new QWidget;
    // The association grid starts with no rows and three columns. The last column stretches, and
    // the row header is hidden because a rowid column is present.
    m_associations = new QTableWidget(0, 3);
    m_associations->setObjectName("gridAssociations");
    m_associations->setHorizontalHeaderLabels({"rowid", "source", "destination"});
    m_associations->horizontalHeader()->setStretchLastSection(true);
    m_associations->verticalHeader()->hide();
    m_sourceFields = namedList("lbSourceFields");
    m_destinationFields = namedList("lbDestinationFields");
    m_unassignedSources = namedList("lbUnassignedSources");
    m_unassignedDestinations = namedList("lbUnassignedDestinations");

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(tr("Source fields")), 0, 0);
    lists->addWidget(new QLabel(tr("Destination fields")), 0, 1);
    lists->addWidget(m_sourceFields, 1, 0);
    lists->addWidget(m_destinationFields, 1, 1);
    lists->addWidget(new QLabel(tr("Available Fields: (unassigned)")), 2, 0, 1, 2);
    lists->addWidget(m_unassignedSources, 3, 0);
    lists->addWidget(m_unassignedDestinations, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(tr("Auto"), "bAutoMap", [this] { autoMap(); }));
    buttons->addWidget(button(tr("Link"), "bLink", [this] { link(); }));
    buttons->addWidget(button(tr("Apply"), "bApplyMapping", [this] { applyMapping(); }));
    buttons->addWidget(button(tr("Cancel"), "bCancelMapping", [this] { cancelMapping(); }));
    buttons->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addLayout(lists, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_associations, 1);
    layout->addLayout(right, 1);
    return page;
}

// This reads the label's current text, the last text setProgress gave it.
QString ImportWindow::progressText() const {
    return m_progress->text();
}

void ImportWindow::setProgress(const QString& text) {
    m_progress->setText(text);
    // repaint paints the label at once instead of on the next pass of the event loop, so the text
    // shows even while the caller keeps the thread busy.
    m_progress->repaint();
}

// The returned function captures `this`, so it must not be called after the window is destroyed.
std::function<void(const std::string&)> ImportWindow::progressLine() {
    return [this](const std::string& text) { setProgress(QString::fromStdString(text)); };
}

} // namespace tessix
