/*
 * Edits SQL Server connection details in a dialog over a model built from a DatabaseSource, a
 * reporter and the starting connection string. showDetails copies the model's details into the
 * widgets and readDetails copies them back. Every step that reaches the model (refreshing
 * databases, testing, accepting, reading the result) calls readDetails first, so the model sees
 * the screen. execute runs the dialog modally and returns the built string, or an empty string
 * when the dialog is not accepted. The server list is fetched at construction; the database list
 * is fetched only on its refresh button.
 */
#include "ui/dialogs/connection_string_builder.h"

#include "ui/dialogs/combo_items.h"
#include "ui/widgets/icons.h"
#include "workspace/dialogs/database_source.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessix {

namespace {

// With NoInsert, typed text stays the current text without being added to the list, and
// setComboItems keeps it across refills.
QComboBox* editableComboBox(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QPushButton* refreshButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(themeIcon("view-refresh", QStyle::SP_BrowserReload), QString(), parent);
    button->setObjectName(name);
    // Both refresh buttons share this tooltip; only their object names tell them apart.
    button->setToolTip(QObject::tr("Refresh the list"));
    return button;
}

QHBoxLayout* row(QWidget* field, QWidget* button) {
    auto* layout = new QHBoxLayout;
    // The field takes all spare width; the button keeps its own size.
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return layout;
}

} // namespace

ConnectionStringBuilderDialog::ConnectionStringBuilderDialog(DatabaseSource& source, Reporter& reporter,
                                                             const std::string& connectionString,
                                                             QWidget* parent)
    : QDialog(parent), m_model(source, reporter, connectionString) {
    setObjectName("TConnectionStringBuilder");
    setWindowTitle(tr("SQL Server connection..."));
    auto* tunnel = new QLabel(tr("Http Tunnel"), this);
    tunnel->setObjectName("lbHttpTunnel");
    tunnel->setStyleSheet("QLabel { color: palette(highlight); font-weight: bold; }");
    // The tunnel label is shown only when the model goes through the agent.
    tunnel->setVisible(m_model.throughAgent());

    m_server = editableComboBox("cbServer", this);
    auto* refreshServers = refreshButton("bRefreshServers", this);
    m_integrated = new QRadioButton(tr("Use Windows integrated security"), this);
    m_integrated->setObjectName("rbIntegratedSecurity");
    m_specificUser = new QRadioButton(tr("Use a specific user name and password"), this);
    m_specificUser->setObjectName("rbSpecificUser");
    m_userName = new QLineEdit(this);
    m_userName->setObjectName("edUserName");
    m_password = new QLineEdit(this);
    m_password->setObjectName("edPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_allowSavingPassword = new QCheckBox(tr("Allow saving password"), this);
    m_allowSavingPassword->setObjectName("cbAllowSavingPassword");
    m_database = editableComboBox("cbDatabase", this);
    auto* refreshDatabases = refreshButton("bRefreshDatabases", this);
    // Starts with no rows and two columns of name and value pairs; the value column takes the
    // remaining width.
    m_advanced = new QTableWidget(0, 2, this);
    m_advanced->setObjectName("lvAdvanced");
    m_advanced->setHorizontalHeaderLabels({tr("Name"), tr("Value")});
    m_advanced->horizontalHeader()->setStretchLastSection(true);
    m_advanced->verticalHeader()->hide();
    auto* addItem = new QPushButton(themeIcon("list-add"), tr("Add"), this);
    addItem->setObjectName("bAddAdvanced");
    auto* removeItem = new QPushButton(themeIcon("list-remove"), tr("Remove"), this);
    removeItem->setObjectName("bRemoveAdvanced");
    auto* test = new QPushButton(themeIcon("network-transmit-receive"), tr("Test connection"), this);
    test->setObjectName("bTestConnection");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* logOn = new QGroupBox(tr("Log on to the server"), this);
    auto* logOnFields = new QFormLayout;
    logOnFields->addRow(tr("User name:"), m_userName);
    logOnFields->addRow(tr("Password:"), m_password);
    logOnFields->addRow(QString(), m_allowSavingPassword);
    auto* logOnLayout = new QVBoxLayout(logOn);
    logOnLayout->addWidget(m_integrated);
    logOnLayout->addWidget(m_specificUser);
    logOnLayout->addLayout(logOnFields);
    auto* advanced = new QGroupBox(tr("Advanced"), this);
    auto* advancedButtons = new QHBoxLayout;
    advancedButtons->addStretch(1);
    advancedButtons->addWidget(addItem);
    advancedButtons->addWidget(removeItem);
    auto* advancedLayout = new QVBoxLayout(advanced);
    advancedLayout->addWidget(m_advanced);
    advancedLayout->addLayout(advancedButtons);
    auto* form = new QFormLayout;
    form->addRow(tr("Server name:"), row(m_server, refreshServers));
    auto* databaseForm = new QFormLayout;
    databaseForm->addRow(tr("Database:"), row(m_database, refreshDatabases));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(test);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tunnel);
    layout->addLayout(form);
    layout->addWidget(logOn);
    layout->addLayout(databaseForm);
    layout->addWidget(advanced, 1);
    layout->addLayout(bottom);
    resize(480, 560);

    // toggled fires on both checking and unchecking, so the log-on fields follow whichever of the
    // two exclusive buttons is chosen.
    connect(m_integrated, &QRadioButton::toggled, this, &ConnectionStringBuilderDialog::updateLogOnFields);
    connect(refreshServers, &QPushButton::clicked, this, &ConnectionStringBuilderDialog::fillServers);
    connect(refreshDatabases, &QPushButton::clicked, this, &ConnectionStringBuilderDialog::fillDatabases);
    // Adds an empty row at the end; readDetails skips rows without a name, so an unfilled row
    // never reaches the details.
    connect(addItem, &QPushButton::clicked, this, [this] { m_advanced->insertRow(m_advanced->rowCount()); });
    connect(removeItem, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no row is current, so Remove then does nothing.
        if (m_advanced->currentRow() >= 0)
            m_advanced->removeRow(m_advanced->currentRow());
    });
    connect(test, &QPushButton::clicked, this, &ConnectionStringBuilderDialog::testClicked);
    // accepted goes to the overridden accept, which lets the model refuse before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &ConnectionStringBuilderDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConnectionStringBuilderDialog::reject);

    // The details are shown before the server list is fetched, and setComboItems keeps the server
    // text already shown.
    showDetails();
    setComboItems(m_server, m_model.servers());
}

std::string ConnectionStringBuilderDialog::execute(DatabaseSource& source, Reporter& reporter,
                                                   const std::string& connectionString, QWidget* parent) {
    ConnectionStringBuilderDialog builder(source, reporter, connectionString, parent);
    // A cancelled dialog gives an empty string, which ConnectionFrame takes as no change.
    if (builder.exec() != QDialog::Accepted)
        return {};
    // Read after exec returns, while the widgets still hold the accepted values.
    return builder.connectionString();
}

std::string ConnectionStringBuilderDialog::connectionString() {
    // Reads the widgets first so the string matches what is on screen.
    readDetails();
    return m_model.connectionString();
}

void ConnectionStringBuilderDialog::accept() {
    readDetails();
    // When the model refuses, the dialog stays open with the values as entered.
    if (m_model.accept())
        QDialog::accept();
}

void ConnectionStringBuilderDialog::showDetails() {
    const ConnectionDetails& details = m_model.details;
    m_server->setCurrentText(QString::fromStdString(details.server));
    // Both buttons are set explicitly, so exactly one is checked whatever the earlier state was.
    m_integrated->setChecked(details.integratedSecurity);
    m_specificUser->setChecked(!details.integratedSecurity);
    m_userName->setText(QString::fromStdString(details.userName));
    m_password->setText(QString::fromStdString(details.password));
    m_allowSavingPassword->setChecked(details.allowSavingPassword);
    m_database->setCurrentText(QString::fromStdString(details.database));
    // Clearing the rows first lets showDetails run again without duplicating the advanced pairs.
    m_advanced->setRowCount(0);
    for (const auto& [name, value] : details.advanced) {
        const int at = m_advanced->rowCount();
        m_advanced->insertRow(at);
        m_advanced->setItem(at, 0, new QTableWidgetItem(QString::fromStdString(name)));
        m_advanced->setItem(at, 1, new QTableWidgetItem(QString::fromStdString(value)));
    }
    // Called directly because toggled fires only on a change, and setting the button to its
    // existing state emits nothing.
    updateLogOnFields();
}

void ConnectionStringBuilderDialog::readDetails() {
    ConnectionDetails& details = m_model.details;
    // Server and database are trimmed; the user name and password are kept exactly as typed.
    details.server = m_server->currentText().trimmed().toStdString();
    details.integratedSecurity = m_integrated->isChecked();
    details.userName = m_userName->text().toStdString();
    details.password = m_password->text().toStdString();
    details.allowSavingPassword = m_allowSavingPassword->isChecked();
    details.database = m_database->currentText().trimmed().toStdString();
    // The advanced list is rebuilt from the table on every read, so removed rows disappear from
    // the details.
    details.advanced.clear();
    for (int at = 0; at < m_advanced->rowCount(); ++at) {
        const QTableWidgetItem* name = m_advanced->item(at, 0);
        const QTableWidgetItem* value = m_advanced->item(at, 1);
        // Example: the row ("Encrypt", no value item) gives ("Encrypt", ""), while a row whose
        // name is only blanks is dropped.
        if (name && !name->text().trimmed().isEmpty())
            details.advanced.emplace_back(name->text().trimmed().toStdString(),
                                          value ? value->text().toStdString() : std::string());
    }
}

void ConnectionStringBuilderDialog::updateLogOnFields() {
    const bool specific = !m_integrated->isChecked();
    m_userName->setEnabled(specific);
    m_password->setEnabled(specific);
    m_allowSavingPassword->setEnabled(specific);
}

void ConnectionStringBuilderDialog::fillServers() {
    setComboItems(m_server, m_model.servers());
}

void ConnectionStringBuilderDialog::fillDatabases() {
    // Reads the details first so the model lists databases for the server and log-on on screen.
    readDetails();
    setComboItems(m_database, m_model.databases());
}

void ConnectionStringBuilderDialog::testClicked() {
    readDetails();
    // The details are read first, so the test uses what is on screen.
    m_model.testConnection();
}

} // namespace tessix
