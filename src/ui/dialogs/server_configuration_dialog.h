#pragma once

#include "workspace/dialogs/server_configuration_model.h"

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QPlainTextEdit;

namespace tessix {

class Reporter;

// The server configuration dialog ("Server Configuration"): the agent URL and account, the credentials
// file they give ("Generate Tessix.config"), the agent's files for upload ("Generate Resources") and
// "Test". On "OK" the caller takes back url(), userName() and password().
class ServerConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    ServerConfigurationDialog(const std::string& url, const std::string& password,
                              const std::string& userName, Reporter& reporter, QWidget* parent = nullptr);

    std::string url();
    std::string userName();
    // The password in its "ENC-" form.
    std::string password();
    // The credentials file text as shown.
    QString credentialsText() const;

    // How the folder of "Generate Resources" is shown (the file manager by default).
    std::function<void(const std::string& folder)> showFolder;

    void generateCredentials();
    void generateResources();
    void test();

private:
    void readFields();
    void showFields();

    ServerConfigurationModel m_model;
    QLineEdit* m_url;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QPlainTextEdit* m_credentials;
};

} // namespace tessix
