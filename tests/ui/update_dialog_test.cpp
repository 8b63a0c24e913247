// The "Update database" dialog and "Execute Huge Sql" against a real tessix-agent on loopback over a SQLite
// file.

#include "demo/demo_project.h"
#include "dialogs_fixture.h"
#include "ui/dialogs/project_dialogs.h"
#include "ui/query/query_page.h"
#include "ui/query/sql_editor.h"
#include "ui/update/apply_updates_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <sqlite3.h>

using namespace tessix;

namespace {

// The number of rows of a table of a SQLite file.
int rowCount(const std::string& file, const std::string& table) {
    // The count stays -1 when the file does not open read-only or the count statement fails to
    // prepare or yield a row, so a failed read can never equal an expected row count.
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, ("select count(*) from " + table).c_str(), -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        // sqlite3_finalize accepts a null statement, so it runs whether or not prepare succeeded.
        sqlite3_finalize(statement);
    }
    // Close runs even when the open failed, because sqlite3_open_v2 can hand back a handle on
    // failure, and closing a null handle does nothing.
    sqlite3_close(db);
    return count;
}

// A script of `rows` inserts into Items, each after "--new command"; behind a first line that names
// identity_insert (a comment, which SQLite skips) when `identityInsert`.
std::string insertScript(int rows, bool identityInsert, int failingRow = -1) {
    // Each row adds two CRLF-ended lines, the marker and the insert. With identityInsert on, the
    // script is 35 + 700 × 96 + 1,992 digit characters = 69,227 characters for 700 rows.
    std::string script = identityInsert ? "-- set identity_insert [Items] on\r\n" : "";
    for (int id = 1; id <= rows; ++id) {
        script += "--new command\r\n";
        // Only Items is created in init, so the row numbered failingRow inserts into a table that
        // does not exist and fails. The default -1 matches no id, because ids start at 1.
        script += id == failingRow ? "insert into Missing values (1)\r\n"
                                   : "insert into Items (Id, Name) values (" + std::to_string(id) +
                                         ", 'a name long enough to fill the chunks')\r\n";
    }
    return script;
}

// Shows the dialog without a modal loop, presses "Execute" and keeps what it then shows.
class ExecutingDialog : public UpdateDialog {
public:
    // Replaces the modal loop so the test drives the dialog synchronously. The dialog is destroyed
    // on return, so the public fields are all a test can inspect afterwards.
    void showModal(AgentTable& ParentCds, const UpdateDialogContent& content) override {
        ApplyUpdatesDialog dialog(ParentCds, content);
        dialog.show();
        // A failed QVERIFY here returns from showModal early, leaving every field below at its
        // default.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The dialog must open with the Execute button focused.
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.executeButton()));
        shownScript = dialog.editor()->text().toStdString();
        tunnel = dialog.findChild<QLabel*>("lbTunnel")->text();
        noteVisible = dialog.findChild<QLabel*>("panelNote")->isVisible();
        // The click runs the whole script before returning, so what is read below is the state
        // after execution finished or stopped.
        dialog.executeButton()->click();
        // The hook runs while the dialog is still shown after execution, before status and buttons
        // are captured.
        if (afterExecute)
            afterExecute(dialog);
        status = dialog.statusText();
        cancelCaption = dialog.cancelButton()->text();
        executeEnabled = dialog.executeButton()->isEnabled();
        // False when the dialog closed itself after a successful run.
        stillOpen = dialog.isVisible();
    }

    std::function<void(ApplyUpdatesDialog&)> afterExecute;
    std::string shownScript;
    QString tunnel;
    // These defaults are what a test sees if showModal returned early.
    bool noteVisible = true;
    QString status;
    QString cancelCaption;
    bool executeEnabled = false;
    bool stillOpen = true;
};

} // namespace

// init and cleanup give every test slot a fresh sandbox and a client whose database already holds
// an empty Items table.
class UpdateDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::ProjectDialogsSandbox> m_sandbox;
    // Declared after m_sandbox, and cleanup resets it first, because it is built with the
    // sandbox's reporter.
    std::unique_ptr<AgentTable> m_client;

    test::ProjectDialogsSandbox& sandbox() { return *m_sandbox; }

private slots:
    // Points the client at the sandbox's SQLite file through the local webserver settings and
    // creates Items before each test.
    void init() {
        m_sandbox = std::make_unique<test::ProjectDialogsSandbox>();
        m_client = std::make_unique<AgentTable>(sandbox().reporter());
        m_client->settings().mssqlLocalWebserver = true;
        m_client->settings().mssqlApplicationUrl = "<auto>";
        m_client->settings().mssqlConnectionString = "Data Source=" + sandbox().databaseFile();
        m_client->settings().mssqlDatabaseName = "shop";
        m_client->settings().settingsFolder = sandbox().settingsPath("");
        m_client->commandText = "create table Items (Id integer primary key, Name text)";
        // A failing create fails the test in init, before the test body runs.
        QVERIFY(m_client->execSql());
    }
    // Client before sandbox, matching the dependency set up in init.
    void cleanup() {
        m_client.reset();
        m_sandbox.reset();
    }

    // With the identity_insert header, the script must go in chunks and the dialog stays open
    // afterwards with a Close button.
    void identityInsertScriptGoesInChunks() {
        ExecutingDialog dialog;
        const std::string script = insertScript(700, true);
        // Guarantees several chunks of about 10,000 characters each.
        QVERIFY(script.size() > 30000);
        m_client->previewScript(script, {}, true, dialog);
        QCOMPARE(dialog.tunnel, QString("-"));
        QVERIFY(!dialog.noteVisible);
        QCOMPARE(rowCount(sandbox().databaseFile(), "Items"), 700);
        QVERIFY(dialog.stillOpen);
        QCOMPARE(dialog.cancelCaption, QString("Close"));
        // 700 rows × 2 lines = 1,400 lines, all processed.
        QCOMPARE(dialog.status, QString("processed lines: 1,400 of 1,400"));
        const std::vector<std::string> infos = sandbox().infos();
        QCOMPARE(infos.size(), size_t(1));
        QVERIFY(startsWith(infos.front(), "Finished successfully (Total chunks: "));
        // The prefix is 37 characters, and the length minus 38 also drops one trailing character.
        // For example, "...chunks: 7)" yields "7". value_or(0) turns a parse failure into a failed
        // range check.
        const int chunks = int(parseInt(infos.front().substr(37, infos.front().size() - 38)).value_or(0));
        // Each chunk just passes 10,000 characters.
        QVERIFY(chunks >= 3 && chunks <= int(script.size() / 10000) + 1);
        QVERIFY(m_client->editScript().executed());
        QVERIFY(sandbox().errors().empty());
    }

    // Without the header, the script goes in one piece. The note is shown, the dialog closes
    // itself and no info message is reported.
    void aScriptWithoutIdentityInsertGoesAtOnceAndCloses() {
        ExecutingDialog dialog;
        m_client->previewScript(insertScript(700, false), "Inserts for Items", true, dialog);
        QVERIFY(dialog.noteVisible);
        QVERIFY(!dialog.stillOpen);
        QCOMPARE(rowCount(sandbox().databaseFile(), "Items"), 700);
        QVERIFY(sandbox().infos().empty());
    }

    // Row 400 fails. The dialog stays open with Execute enabled and Cancel still captioned Cancel,
    // and exactly one error is reported.
    void aFailingChunkStopsAndLetsTheUserExecuteAgain() {
        ExecutingDialog dialog;
        m_client->previewScript(insertScript(700, true, 400), {}, true, dialog);
        QVERIFY(dialog.stillOpen);
        QVERIFY(dialog.executeEnabled);
        QCOMPARE(dialog.cancelCaption, QString("Cancel"));
        QVERIFY(dialog.status.startsWith("processing line: "));
        QVERIFY(dialog.status.endsWith(" of 1,400"));
        QCOMPARE(sandbox().errors().size(), size_t(1));
        const int inserted = rowCount(sandbox().databaseFile(), "Items");
        // Some rows before row 400 must be kept but not all of them, so the chunk holding the
        // failing insert keeps none of its rows.
        QVERIFY(inserted > 0 && inserted < 400);
    }

    // Captions and the screenshot are taken from the dialog as it looks after a successful chunked
    // run. 300 rows give 600 lines.
    void updateDialogLooksTidy() {
        ExecutingDialog dialog;
        dialog.afterExecute = [](ApplyUpdatesDialog& shown) {
            test::verifyCaptionsFit(shown);
            test::saveScreenshot(shown, "update-database.png");
        };
        m_client->previewScript(insertScript(300, true), "Inserts into Items, sent in chunks.", true, dialog);
        QCOMPARE(dialog.status, QString("processed lines: 600 of 600"));
    }

    // cleanup() drops this fixture's sandbox and client so only the desktop sandbox is in use. The
    // framework's later cleanup resets pointers that are already null, which is harmless.
    void executeHugeSqlOpensThePageText() {
        cleanup();
        test::DesktopSandbox desktopSandbox;
        test::Desktop desktop;
        MainWindow& window = *desktop.window;
        QVERIFY(test::openDemoAndWait(desktop));
        const QString text =
            "create table Huge (Id integer);\ninsert into Huge values (1);\ninsert into Huge values (2);";
        test::queryPage(window)->editor()->setText(text);
        QString shown;
        // Registered before executeHugeSql opens the dialog, so the handler sees the page text and
        // runs it.
        test::onNextModal<ApplyUpdatesDialog>([&](ApplyUpdatesDialog& dialog) {
            shown = dialog.editor()->text();
            dialog.executeButton()->click();
        });
        InProcessLocalDatabases localDatabases;
        projectDialogs(window, localDatabases).executeHugeSql();
        // The dialog shows CRLF line ends. replace changes shown in place before the comparison
        // with the LF text.
        QCOMPARE(shown.replace("\r\n", "\n"), text);
        // Both inserts ran against the demo project's database file.
        QCOMPARE(rowCount(demoDatabasePath(), "Huge"), 2);
        QVERIFY(desktop.errors().empty());
    }
};

QTEST_MAIN(UpdateDialogTest)
#include "update_dialog_test.moc"
