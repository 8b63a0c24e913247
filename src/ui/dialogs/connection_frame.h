#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessix {

class ConnectionFrameModel;

// The connection frame (ConnectionFrame): project name, "Enable Tunnelling", agent URL, connection
// string with its builder, database and "Test Connection", over a ConnectionFrameModel that it shows and
// edits.
class ConnectionFrame : public QWidget {
    Q_OBJECT
public:
    ConnectionFrame(ConnectionFrameModel& model, QWidget* parent = nullptr);

    // Shows the model's fields (after the model changed them).
    void reload();
    // Read-only (a project list entry being looked at) or editable.
    void setEditable(bool editable);
    // Hands the fields still being typed to the model.
    void commitEdits();

    ConnectionFrameModel& model() const { return m_model; }

private:
    void tunnellingClicked(bool checked);
    void urlChosen(const QString& url);
    void connectionStringLeft();
    void databaseChosen(const QString& database);
    void fillUrlList();
    void fillDatabaseList();
    void buildClicked();
    void serverConfigurationClicked();
    void testClicked();
    void updateEnabledState();
    void showDatabaseFile();

    ConnectionFrameModel& m_model;
    bool m_editable = true;
    bool m_loading = false;
    QLineEdit* m_projectName;
    QCheckBox* m_tunnelling;
    QComboBox* m_url;
    QPushButton* m_serverConfiguration;
    QLineEdit* m_connectionString;
    // The file a SQLite project's connection string names; its row shows only for such a project.
    QLabel* m_databaseFile;
    QFormLayout* m_form;
    QPushButton* m_build;
    QComboBox* m_database;
    QPushButton* m_test;
};

} // namespace tessix
