#pragma once

#include "workspace/dialogs/connection_string_builder_model.h"

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace tessix {

class DatabaseSource;
class Reporter;

// The connection-string builder ("SQL Server connection..."): server, log-on, database and advanced items
// of a SQL Server connection string, listed and tested through a DatabaseSource.
class ConnectionStringBuilderDialog : public QDialog {
    Q_OBJECT
public:
    ConnectionStringBuilderDialog(DatabaseSource& source, Reporter& reporter,
                                  const std::string& connectionString, QWidget* parent = nullptr);

    // Shows the builder modally; the new connection string, empty when canceled.
    static std::string execute(DatabaseSource& source, Reporter& reporter,
                               const std::string& connectionString, QWidget* parent = nullptr);

    // The connection string of the fields as they stand.
    std::string connectionString();

    void accept() override;

private:
    void showDetails();
    void readDetails();
    void updateLogOnFields();
    void fillServers();
    void fillDatabases();
    void testClicked();

    ConnectionStringBuilderModel m_model;
    QComboBox* m_server;
    QRadioButton* m_integrated;
    QRadioButton* m_specificUser;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QCheckBox* m_allowSavingPassword;
    QComboBox* m_database;
    QTableWidget* m_advanced;
};

} // namespace tessix
