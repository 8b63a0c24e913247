/*
 * Edits the server URL, user name and password used for the HTTP transport, through a model that
 * does the checks and generation. The widgets and the model are synced by hand: readFields copies
 * the trimmed texts into the model before each model call, and showFields writes the model back
 * afterward because the call may change them. Generate Tessix.config shows the model's credential
 * lines in a read-only box. Generate Resources writes the resources through the model, refreshes
 * those lines and then opens the folder through the replaceable showFolder callback.
 */
#include "ui/dialogs/server_configuration_dialog.h"

#include "client/client_environment.h"
#include "ui/shell/shell_services.h"
#include "ui/widgets/icons.h"
#include "util/strings.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessix {

ServerConfigurationDialog::ServerConfigurationDialog(const std::string& url, const std::string& password,
                                                     const std::string& userName, Reporter& reporter,
                                                     QWidget* parent)
    : QDialog(parent), showFolder([](const std::string& folder) { showInExplorer(folder); }),
      m_model(url, password, userName, reporter) {
    setObjectName("TFormServerConfiguration");
    setWindowTitle(tr("Server Configuration"));
    m_url = new QLineEdit(this);
    m_url->setObjectName("edTessixUrl");
    auto* urlNote = new QLabel(tr("Full path to Tessix.aspx"), this);
    // Disabled so it shows as a greyed hint under the URL field.
    urlNote->setEnabled(false);
    m_userName = new QLineEdit(this);
    m_userName->setObjectName("edTessixUserName");
    m_password = new QLineEdit(this);
    m_password->setObjectName("edTessixPassword");
    m_password->setEchoMode(QLineEdit::Password);
    auto* defaultAccount = new QPushButton(tr("< default account"), this);
    defaultAccount->setObjectName("bDefaultAccount");
    m_credentials = new QPlainTextEdit(this);
    m_credentials->setObjectName("edTessixConfig");
    m_credentials->setReadOnly(true);
    // A fixed-width font keeps the generated config lines aligned.
    m_credentials->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* test = new QPushButton(themeIcon("network-transmit-receive"), tr("Test"), this);
    test->setObjectName("bTest");
    auto* generateConfig = new QPushButton(tr("Generate Tessix.config"), this);
    generateConfig->setObjectName("bGenerateTessixConfig");
    auto* generateResources =
        new QPushButton(themeIcon("folder-open", QStyle::SP_DirOpenIcon), tr("Generate Resources"), this);
    generateResources->setObjectName("bGenerateResources");
    auto* explanation =
        new QLabel(tr("In order for the HTTP Transport to function, a set of files will need to be "
                      "copied on your server, in an HTTP accessible folder."),
                   this);
    explanation->setWordWrap(true);
    auto* locate = new QLabel(tr("Click the following button to locate these resources."), this);
    locate->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(defaultAccount);
    auto* form = new QFormLayout;
    form->addRow(tr("Tessix application Url:"), m_url);
    form->addRow(QString(), urlNote);
    form->addRow(tr("Tessix User Name:"), m_userName);
    form->addRow(tr("Tessix Password:"), passwordRow);
    auto* configButtons = new QHBoxLayout;
    configButtons->addWidget(test);
    configButtons->addStretch(1);
    configButtons->addWidget(generateConfig);
    auto* resourcesRow = new QHBoxLayout;
    resourcesRow->addStretch(1);
    resourcesRow->addWidget(generateResources);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(configButtons);
    layout->addWidget(m_credentials, 1);
    layout->addWidget(explanation);
    layout->addWidget(locate);
    layout->addLayout(resourcesRow);
    layout->addWidget(buttons);
    resize(520, 460);

    // Leaving the password field lets the model act on the new password, then shows whatever the
    // model changed.
    connect(m_password, &QLineEdit::editingFinished, this, [this] {
        readFields();
        m_model.passwordLeft();
        showFields();
    });
    connect(defaultAccount, &QPushButton::clicked, this, [this] {
        m_model.defaultAccount();
        showFields();
    });
    connect(test, &QPushButton::clicked, this, &ServerConfigurationDialog::test);
    connect(generateConfig, &QPushButton::clicked, this, &ServerConfigurationDialog::generateCredentials);
    connect(generateResources, &QPushButton::clicked, this, &ServerConfigurationDialog::generateResources);
    connect(buttons, &QDialogButtonBox::accepted, this, &ServerConfigurationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ServerConfigurationDialog::reject);
    showFields();
}

// Each getter reads the widgets first, so it returns what is typed now even if no handler has run
// since.
std::string ServerConfigurationDialog::url() {
    readFields();
    return m_model.url;
}

std::string ServerConfigurationDialog::userName() {
    readFields();
    return m_model.userName;
}

std::string ServerConfigurationDialog::password() {
    readFields();
    // The password goes through the same passwordLeft step as when the field loses focus, so the
    // result matches what the field would show afterward.
    m_model.passwordLeft();
    return m_model.password;
}

QString ServerConfigurationDialog::credentialsText() const {
    return m_credentials->toPlainText();
}

void ServerConfigurationDialog::readFields() {
    // The URL and user name are trimmed, e.g. " admin " becomes "admin", but the password is kept
    // exactly as typed.
    m_model.url = trim(m_url->text().toStdString());
    m_model.userName = trim(m_userName->text().toStdString());
    m_model.password = m_password->text().toStdString();
}

void ServerConfigurationDialog::showFields() {
    m_url->setText(QString::fromStdString(m_model.url));
    m_userName->setText(QString::fromStdString(m_model.userName));
    m_password->setText(QString::fromStdString(m_model.password));
}

void ServerConfigurationDialog::generateCredentials() {
    readFields();
    const std::vector<std::string> lines = m_model.credentialsLines();
    // The lines are joined with newlines only, e.g. three lines give text with two line breaks.
    m_credentials->setPlainText(QString::fromStdString(join(lines, "\n")));
    // Generating may change the model's fields, so they are shown again.
    showFields();
}

void ServerConfigurationDialog::generateResources() {
    readFields();
    const auto folder = m_model.generateResources(agentResourcesPath(), agentProgramPath());
    // With no folder the model produced nothing, so neither the credentials nor the folder are
    // shown.
    if (!folder)
        return;
    // The credential lines are regenerated before the folder opens.
    generateCredentials();
    // Checked because the callback may have been cleared.
    if (showFolder)
        showFolder(folder->string());
}

void ServerConfigurationDialog::test() {
    readFields();
    m_model.test();
    // The test may change the model's fields, so they are written back to the widgets.
    showFields();
}

} // namespace tessix
