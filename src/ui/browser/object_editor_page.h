#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;

namespace tessix {

class AgentTable;
class NamedLock;
class ObjectNameHistory;
class PleaseWaitPanel;
class SqlEditor;
class WorkspaceServices;
struct RequestOutcome;

// The "Edit Object" page: the text of a view, procedure, function or trigger fetched from the server, edited
// and saved back as an alter statement. A lock keeps a second running copy from editing the same object;
// every saved version is copied into the project's "SpBackups" folder.
class ObjectEditorPage : public QWidget {
    Q_OBJECT
public:
    explicit ObjectEditorPage(WorkspaceServices& services, QWidget* parent = nullptr);
    ~ObjectEditorPage() override;

    // "Fetch": the text of the object named in the name box, on a request worker.
    void fetch();
    // Puts the name into the name box and fetches it.
    void fetchObject(const QString& name);
    // "Save": the editor's text as an alter statement, run at once.
    void save();
    // The fetch's cancel (task group "th").
    void fetchCancelled(AgentTable& request);

    // The open project's name history and folder; cleared (and the lock released) when it closes.
    void projectOpened(const std::string& projectId, const std::string& databaseId, const std::string& folder,
                       const std::string& historyFile);
    void projectClosed();
    void releaseLock();

    QComboBox* nameBox() const { return m_name; }
    SqlEditor* editor() const { return m_editor; }
    QPushButton* fetchButton() const { return m_fetch; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* browseButton() const { return m_browse; }
    const std::string& heldLockName() const { return m_lockName; }

signals:
    // The browse button beside the name box.
    void browseRequested();

private:
    void fetchFinished(AgentTable& request, const RequestOutcome& outcome);
    void endFetch(AgentTable& request);
    void takeSnapshot();
    void writeBackup(const std::string& fileName, const std::vector<std::string>& lines);
    // False when the user keeps the server's newer text (a copy of it is written either way).
    bool confirmOverwrite(const std::string& name);
    std::vector<std::string> editorLines() const;
    std::string lockNameFor(const std::string& objectName) const;

    WorkspaceServices& m_services;
    QComboBox* m_name;
    QPushButton* m_browse;
    QPushButton* m_fetch;
    QPushButton* m_save;
    SqlEditor* m_editor;
    PleaseWaitPanel* m_pleaseWait;
    std::unique_ptr<ObjectNameHistory> m_history;
    std::unique_ptr<NamedLock> m_lock;
    std::string m_lockName;
    std::string m_projectId;
    std::string m_databaseId;
    std::string m_backupFolder;
    // The text as last fetched or saved, its copy's file name (empty once written) and the server's text at
    // the fetch (to notice a change by someone else before saving over it).
    std::vector<std::string> m_originalLines;
    std::string m_originalBackupName;
    std::string m_fetchedText;
    std::string m_fetchedName;
};

} // namespace tessix
