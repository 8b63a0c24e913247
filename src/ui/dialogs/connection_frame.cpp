/*
 * Shows and edits the connection fields of a ConnectionFrameModel: widget edits are written into
 * the model's fields and passed to model actions (urlChosen, connectionStringLeft, databaseChosen,
 * testConnection), and reload copies the fields back into the widgets. The m_loading flag marks
 * changes the code makes itself, so the change handlers do not take them for the user's choices.
 * The address and database lists are fetched just before their drop-downs open. Every action that
 * asks the model for data calls commitEdits first, so the model sees what is still being typed.
 */
#include "ui/dialogs/connection_frame.h"

#include "client/agent_table.h"
#include "project/connection_string.h"
#include "protocol/agent_request.h"
#include "ui/dialogs/combo_items.h"
#include "ui/dialogs/connection_string_builder.h"
#include "ui/dialogs/server_configuration_dialog.h"
#include "ui/widgets/icons.h"
#include "util/reporter.h"
#include "workspace/dialogs/connection_frame_model.h"
#include "workspace/dialogs/database_source.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tessix {

namespace {

// A combo box that fills its list just before the list opens.
class ListOnOpenComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Runs in showPopup before the base class opens the list, so items set here already appear in
    // this opening.
    std::function<void()> beforePopup;

    void showPopup() override {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

} // namespace

ConnectionFrame::ConnectionFrame(ConnectionFrameModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName("FrameTessixConnection");
    m_projectName = new QLineEdit(this);
    m_projectName->setObjectName("edProjectName");
    m_tunnelling = new QCheckBox(tr("Enable Tunnelling"), this);
    m_tunnelling->setObjectName("cbEnableTunnelling");
    auto* urlBox = new ListOnOpenComboBox(this);
    m_url = urlBox;
    m_url->setObjectName("cbTessixUrl");
    m_url->setEditable(true);
    m_url->setInsertPolicy(QComboBox::NoInsert);
    m_url->lineEdit()->setPlaceholderText("<type or select http/https url>");
    m_serverConfiguration = new QPushButton(themeIcon("network-server"), tr("Server..."), this);
    m_serverConfiguration->setObjectName("bServerConfiguration");
    m_serverConfiguration->setToolTip(tr("Agent account and the files for the web server"));
    m_connectionString = new QLineEdit(this);
    m_connectionString->setObjectName("edConnectionString");
    m_build = new QPushButton(tr("..."), this);
    m_build->setObjectName("bBuildConnectionString");
    m_build->setToolTip(tr("Build the connection string"));
    auto* databaseBox = new ListOnOpenComboBox(this);
    m_database = databaseBox;
    m_database->setObjectName("cbDatabase");
    m_database->setEditable(true);
    m_database->setInsertPolicy(QComboBox::NoInsert);
    m_test = new QPushButton(themeIcon("network-transmit-receive"), tr("Test Connection"), this);
    m_test->setObjectName("bTestConnection");

    auto* urlRow = new QHBoxLayout;
    urlRow->addWidget(m_url, 1);
    urlRow->addWidget(m_serverConfiguration);
    auto* connectionRow = new QHBoxLayout;
    connectionRow->addWidget(m_connectionString, 1);
    connectionRow->addWidget(m_build);
    auto* testRow = new QHBoxLayout;
    testRow->addStretch(1);
    testRow->addWidget(m_test);
    m_databaseFile = new QLabel(this);
    m_databaseFile->setObjectName("lbDatabaseFile");
    m_databaseFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_databaseFile->setWordWrap(true);
    // The address and the connection string are long texts: they take the width there is, never less than
    // a readable part of them.
    const int readableWidth = fontMetrics().averageCharWidth() * 32;
    for (QWidget* longText : std::initializer_list<QWidget*>{m_url, m_connectionString}) {
        longText->setMinimumWidth(readableWidth);
        longText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    m_form = new QFormLayout(this);
    QFormLayout* form = m_form;
    form->setContentsMargins(0, 0, 0, 0);
    // Non-fixed fields stretch to the form's width, and on a narrow form a long row puts its field
    // under its label.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(tr("Project name"), m_projectName);
    // The empty label puts the checkbox in the field column, under the other fields.
    form->addRow(QString(), m_tunnelling);
    form->addRow(tr("Connection Method / Tunnelling:"), urlRow);
    form->addRow(tr("Connection String:"), connectionRow);
    form->addRow(tr("Database file:"), m_databaseFile);
    form->addRow(tr("Database name"), m_database);
    form->addRow(testRow);

    // The constructor already fills the address list; it is fetched again on opening only under
    // tunnelling and only while it is still empty.
    urlBox->beforePopup = [this] {
        if (m_tunnelling->isChecked() && m_url->count() == 0)
            fillUrlList();
    };
    // The database list is fetched on every opening, because it depends on the connection string,
    // which may have changed; fillDatabaseList commits the typed fields first.
    databaseBox->beforePopup = [this] { fillDatabaseList(); };
    // textEdited fires only for typing, not for setText in reload, so showing the model's name
    // does not write it back.
    connect(m_projectName, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.fields.projectName = text.toStdString(); });
    connect(m_tunnelling, &QCheckBox::clicked, this, &ConnectionFrame::tunnellingClicked);
    // currentTextChanged also fires for setCurrentText in reload and for setComboItems; urlChosen
    // drops those while m_loading is set.
    connect(m_url, &QComboBox::currentTextChanged, this, &ConnectionFrame::urlChosen);
    connect(m_connectionString, &QLineEdit::editingFinished, this, &ConnectionFrame::connectionStringLeft);
    // Choosing from the list and finishing typing both reach databaseChosen; it returns when the
    // name equals the model's, so one edit does not run the model twice.
    connect(m_database, &QComboBox::textActivated, this, &ConnectionFrame::databaseChosen);
    connect(m_database->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { databaseChosen(m_database->currentText()); });
    connect(m_build, &QPushButton::clicked, this, &ConnectionFrame::buildClicked);
    connect(m_serverConfiguration, &QPushButton::clicked, this, &ConnectionFrame::serverConfigurationClicked);
    connect(m_test, &QPushButton::clicked, this, &ConnectionFrame::testClicked);

    fillUrlList();
    reload();
}

void ConnectionFrame::reload() {
    // Held over the setters so urlChosen and databaseChosen ignore the changes those setters
    // cause.
    m_loading = true;
    const ConnectionFields& fields = m_model.fields;
    m_projectName->setText(QString::fromStdString(fields.projectName));
    m_tunnelling->setChecked(fields.tunnelling);
    m_url->setCurrentText(QString::fromStdString(fields.url));
    m_connectionString->setText(QString::fromStdString(fields.connectionString));
    m_database->setCurrentText(QString::fromStdString(fields.database));
    // Long values are read from their start.
    m_url->lineEdit()->setCursorPosition(0);
    m_connectionString->setCursorPosition(0);
    m_loading = false;
    // setChecked on the checkbox does not emit clicked, so tunnellingClicked does not run here and
    // the visibility must be updated explicitly.
    updateEnabledState();
    showDatabaseFile();
}

void ConnectionFrame::showDatabaseFile() {
    const std::string connectionString = m_connectionString->text().toStdString();
    // When the string does not use the compact page, the label is emptied and its row hidden along
    // with its caption.
    const bool file = usesCompactPage(connectionString);
    m_databaseFile->setText(file ? QString::fromStdString(databaseFileFromConnectionString(connectionString))
                                 : QString());
    m_form->setRowVisible(m_databaseFile, file);
}

void ConnectionFrame::setEditable(bool editable) {
    m_editable = editable;
    updateEnabledState();
}

void ConnectionFrame::commitEdits() {
    m_model.fields.projectName = m_projectName->text().toStdString();
    // The model's action runs only when the text differs, since connectionStringLeft can rewrite
    // the database field.
    if (m_model.fields.connectionString != m_connectionString->text().toStdString())
        connectionStringLeft();
    if (m_model.fields.database != m_database->currentText().toStdString())
        databaseChosen(m_database->currentText());
}

void ConnectionFrame::updateEnabledState() {
    const bool tunnelling = m_tunnelling->isChecked();
    for (QWidget* field : std::initializer_list<QWidget*>{m_projectName, m_tunnelling, m_connectionString,
                                                          m_build, m_database})
        field->setEnabled(m_editable);
    // The address box and the server button are shown only under tunnelling, and enabled only when
    // the frame is also editable.
    m_url->setVisible(tunnelling);
    m_serverConfiguration->setVisible(tunnelling);
    m_url->setEnabled(m_editable && tunnelling);
    m_serverConfiguration->setEnabled(m_editable && tunnelling);
}

void ConnectionFrame::tunnellingClicked(bool checked) {
    // clicked fires only on a user's click, so reload never reaches here.
    m_model.fields.tunnelling = checked;
    updateEnabledState();
}

void ConnectionFrame::urlChosen(const QString& url) {
    if (m_loading)
        return;
    // Skipped while loading, otherwise reload or a list refill would hand the model a URL the user
    // did not choose.
    m_model.urlChosen(url.toStdString());
}

void ConnectionFrame::connectionStringLeft() {
    m_model.fields.connectionString = m_connectionString->text().toStdString();
    // The model may change the database from the new string, so the database box is updated from
    // the model afterwards.
    m_model.connectionStringLeft();
    showDatabaseFile();
    // The box is set under m_loading, so databaseChosen, should it be reached, returns at once
    // rather than sending the value back.
    m_loading = true;
    m_database->setCurrentText(QString::fromStdString(m_model.fields.database));
    m_loading = false;
}

void ConnectionFrame::databaseChosen(const QString& database) {
    // Example: with "sales" in the model, finishing an edit that still reads "sales" calls
    // nothing.
    if (m_loading || database.toStdString() == m_model.fields.database)
        return;
    m_model.databaseChosen(database.toStdString());
    // The model's choice of database can rewrite the connection string, so the field shows the
    // model's string again.
    m_connectionString->setText(QString::fromStdString(m_model.fields.connectionString));
}

void ConnectionFrame::fillUrlList() {
    // Refilling the list is no choice of a URL: the account stays.
    m_loading = true;
    setComboItems(m_url, m_model.buildTransportsList());
    m_loading = false;
}

void ConnectionFrame::fillDatabaseList() {
    // Commits first so the model lists the databases of the connection string on screen, not the
    // last one committed.
    commitEdits();
    m_loading = true;
    setComboItems(m_database, m_model.listDatabases());
    m_loading = false;
}

void ConnectionFrame::buildClicked() {
    commitEdits();
    std::unique_ptr<DatabaseSource> source = m_model.databaseSource();
    // Under tunnelling the agent connection is tested first, and a failed test leaves the builder
    // unopened.
    if (m_model.fields.tunnelling && !m_model.client().testConnection())
        return;
    const std::string built = ConnectionStringBuilderDialog::execute(*source, m_model.reporter(),
                                                                     m_model.fields.connectionString, this);
    // execute returns an empty string when the dialog is cancelled, which leaves the connection
    // string as it was.
    if (built.empty())
        return;
    m_connectionString->setText(QString::fromStdString(built));
    showDatabaseFile();
    // Hands the built string to the model as if the user had left the field, so the model and the
    // database box update.
    connectionStringLeft();
}

void ConnectionFrame::serverConfigurationClicked() {
    // The dialog edits the URL, password and user name; all three are copied back only on
    // acceptance, then reload shows them.
    ServerConfigurationDialog dialog(m_model.fields.url, m_model.fields.password, m_model.fields.userName,
                                     m_model.reporter(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_model.fields.url = dialog.url();
    m_model.fields.userName = dialog.userName();
    m_model.fields.password = dialog.password();
    reload();
}

void ConnectionFrame::testClicked() {
    commitEdits();
    // testConnection returns only when the test is over; the button is disabled until then.
    m_test->setEnabled(false);
    const bool succeeded = m_model.testConnection();
    m_test->setEnabled(true);
    // Only success is reported here.
    if (succeeded)
        m_model.reporter().showInfo("Test connection succeeded.");
}

} // namespace tessix
