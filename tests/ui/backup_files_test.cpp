// The "Backup Files" page on the demo project: the agent's volumes made by real backup runs, their
// download with the progress panel (resumed, cancelled, failed), and the actions on a local volume, against a
// real tessix-agent on loopback over the demo's SQLite file.

#include "backup/backup_state_file.h"
#include "client/local_agent_host.h"
#include "demo/demo_project.h"
#include "desktop_fixture.h"
#include "project/named_lock.h"
#include "project/program_settings.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "table/export_readers.h"
#include "ui/backup/backup_files_page.h"
#include "ui/backup/backup_workspace_page.h"
#include "ui/backup/download_progress_panel.h"
#include "ui/backup/volume_list_view.h"
#include "ui/shell/settings_page.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTreeWidget>
#include <fstream>
#include <sqlite3.h>

using namespace tessix;
namespace fs = std::filesystem;

namespace {

// The number of rows of a table of a SQLite file.
std::int64_t countRows(const std::string& database, const std::string& table) {
    // Takes the first cell of the first row of count(*). at() throws if the query returns no rows.
    return std::stoll(test::sqliteRows(database, "select count(*) from " + table).at(0).at(0));
}

void execSql(const std::string& database, const std::string& sql) {
    // No callback is given because the statement's rows are not needed; the statement must return
    // SQLITE_OK.
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    QCOMPARE(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk when this
    // returns. Binary mode keeps the bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Saves a picture of the widget into TESSIX_SCREENSHOTS_DIR when that is set (the README's screenshots).
void saveScreenshot(QWidget& widget, const QString& name) {
    // An unset or empty variable means no picture is saved.
    const QString folder = qEnvironmentVariable("TESSIX_SCREENSHOTS_DIR");
    if (!folder.isEmpty())
        widget.grab().save(folder + "/" + name);
}

} // namespace

// Slots run in order and share one sandbox, one desktop and the local agent. initTestCase makes
// three volumes on the agent; later slots download, rename, delete and examine their local copies,
// and a later slot may rely on what earlier slots left, such as the four local volumes near the
// end.
class BackupFilesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;
    // Agent file names, as each run printed them.
    std::vector<std::string> m_volumes; // on the agent, in the order the runs made them
    // Paths the page asked to show in the file manager (m_revealed) or to open (m_opened). The
    // openers set in initTestCase record them instead.
    QStringList m_revealed;
    QStringList m_opened;
    // Customer rows before the two inserted ones. Later counts are checked as this plus 2.
    std::int64_t m_customersAtFirstRun = 0;
    // Set by init, so that errors() and infos() return only what the current slot produced.
    size_t m_errorsBefore = 0;
    size_t m_infosBefore = 0;

    // The messages of the current test.
    std::vector<std::string> errors() {
        const std::vector<std::string> all = m_desktop->errors();
        // min keeps the start inside the list if the desktop holds fewer messages than were
        // counted.
        return {all.begin() + std::ptrdiff_t(std::min(m_errorsBefore, all.size())), all.end()};
    }
    std::vector<std::string> infos() {
        const std::vector<std::string> all = m_desktop->infos();
        return {all.begin() + std::ptrdiff_t(std::min(m_infosBefore, all.size())), all.end()};
    }

    MainWindow& window() { return *m_desktop->window; }
    // The volume or WXT file box of the Data Import page.
    QString importVolumeBox() { return window().findChild<QLineEdit*>("edWXTFile")->text(); }
    BackupFilesPage& page() { return window().pages().find<BackupWorkspacePage>()->filesPage(); }
    const ProjectDetails& details() { return window().projectController().currentDetails; }
    fs::path agentBackups() { return localAgentFolder() / "backups"; }
    // qFatal stops the whole program when a named widget is missing, instead of returning null to
    // the caller.
    template <class Widget = QWidget> Widget* child(const char* name) {
        Widget* found = window().findChild<Widget*>(name);
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    VolumeListView* list(const char* name) { return child<VolumeListView>(name); }
    DownloadProgressPanel* panel() { return child<DownloadProgressPanel>("panelDownloadBackups"); }
    QString panelText(const char* label) { return child<QLabel>(label)->text(); }
    // A local copy is named with the tunnel host name, "_" and the agent's volume name, in the
    // folder that backupFile gives.
    std::string localName(const std::string& volume) {
        return backupFile(details(), details().tunnelHostName + "_" + volume);
    }
    QStringList names(VolumeListView* view) {
        QStringList names;
        for (int row = 0; row < view->topLevelItemCount(); ++row)
            names << view->topLevelItem(row)->text(0);
        return names;
    }
    QStringList logLines() {
        QStringList lines;
        for (int row = 0; row < child<QListWidget>("lbDownloadLog")->count(); ++row)
            lines << child<QListWidget>("lbDownloadLog")->item(row)->text();
        return lines;
    }
    bool contains(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    void refreshAndWait() {
        page().refresh();
        // Refreshing disables the refresh button until the refresh ends, so only one runs at a
        // time.
        QVERIFY(!child<QPushButton>("bRefreshBackupFiles")->isEnabled()); // one refresh at a time
        QTRY_VERIFY_WITH_TIMEOUT(!page().busy(), 30000);
        QVERIFY(child<QPushButton>("bRefreshBackupFiles")->isEnabled());
    }
    // A download must make the page busy at once; this then waits up to 60 s and for the desktop
    // to go idle.
    void downloadAndWait() {
        page().downloadPending();
        QVERIFY(page().busy());
        QTRY_VERIFY_WITH_TIMEOUT(!page().busy(), 60000);
        QVERIFY(m_desktop->waitUntilIdle());
    }
    // Selects the local volume of this name (the page examines it).
    void selectLocal(const std::string& volume) {
        // Matches only the file name, and exactly one local row must match. On failure the local
        // names and the volume are printed.
        const QList<QTreeWidgetItem*> found =
            list("lvLocalBackups")
                ->findItems(QString::fromStdString(fs::path(localName(volume)).filename().string()),
                            Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(names(list("lvLocalBackups")).join(", ") + " / " +
                                               QString::fromStdString(volume)));
        // Clears the selection first so only this volume is selected and examined.
        list("lvLocalBackups")->clearSelection();
        found.front()->setSelected(true);
    }
    void click(const char* button) { child<QPushButton>(button)->click(); }
    // A backup run of the demo project by the command-line program; the volume it wrote.
    std::string runBackup(const QStringList& more = {}) {
        QProcess cli;
        // Runs the command-line program with the sandbox settings and the demo project, adding any
        // extra arguments at the end.
        cli.start(TESSIX_CLI_BINARY,
                  QStringList{"backup", "run", "--settings",
                              QString::fromStdString(m_sandbox->path().string()), "--project",
                              QString::fromStdString(std::string(kDemoProjectName))} +
                      more);
        if (!cli.waitForFinished(120000) || cli.exitCode() != 0)
            qWarning("%s", cli.readAllStandardError().constData());
        // The trimmed standard output is the name of the volume the run wrote.
        return trim(cli.readAllStandardOutput().toStdString());
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        QVERIFY(m_desktop->waitUntilIdle());
        // Waits up to 20 s for the schema cache to fill, which shows the project has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(!window().projectController().schemaCache().objects().empty(), 20000);
        QVERIFY(m_desktop->waitUntilIdle());
        // Paths to reveal or open are recorded instead of being shown on the desktop.
        page().setDesktopOpeners({[this](const QString& path) { m_revealed << path; },
                                  [this](const QString& path) { m_opened << path; }});
        // The agent writes into its backup folder but does not make it.
        fs::create_directories(agentBackups());
        // The first run takes every row of three tables, the second the customers added after it, the third
        // is a custom run of two tables.
        saveBackupState(details().lastBackupStateFile,
                        "...[job_id]\r\n...00000\r\n...[Customers]\r\n...customerid=0\r\n"
                        "...[Orders]\r\n...orderid=0\r\n...[Products]\r\n...productid=0\r\n");
        // Counted before the first run, so it equals the rows that run takes.
        m_customersAtFirstRun = countRows(demoDatabasePath(), "Customers");
        m_volumes.push_back(runBackup());
        execSql(demoDatabasePath(),
                "insert into Customers (Name, City, Country, CreatedAt) values "
                "('Ann', 'Oslo', 'Norway', '2026-01-01'), ('Ben', 'Rome', 'Italy', '2026-01-02')");
        m_volumes.push_back(runBackup());
        // The third run names only two tables.
        m_volumes.push_back(runBackup({"--custom", "Customers,Products"}));
        for (const std::string& volume : m_volumes)
            QVERIFY2(volume.ends_with(".db_bak"), volume.c_str());
        // Opens the backup workspace; the first slot relies on this showing the page.
        window().findChild<QAction*>("bQuickBackup")->trigger();
    }
    void cleanupTestCase() {
        m_desktop.reset();
        m_sandbox.reset();
    }
    void init() {
        m_errorsBefore = m_desktop->errors().size();
        m_infosBefore = m_desktop->infos().size();
    }
    // Clears queued answers so none carries over into the next slot.
    void cleanup() { m_desktop->questions.answers.clear(); }

    void showingThePageListsTheAgentsVolumesAsPending() {
        // Shown with an empty local list, the page refreshes by itself.
        QTRY_COMPARE_WITH_TIMEOUT(list("lvRemoteBackups")->topLevelItemCount(), 3, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!page().busy(), 20000);
        QCOMPARE(list("lvLocalBackups")->topLevelItemCount(), 0);
        QCOMPARE(list("lvPendingBackups")->topLevelItemCount(), 3);
        for (const std::string& volume : m_volumes) {
            const QList<QTreeWidgetItem*> rows =
                list("lvRemoteBackups")->findItems(QString::fromStdString(volume), Qt::MatchExactly);
            QCOMPARE(rows.size(), 1);
            const std::int64_t size = std::int64_t(fs::file_size(agentBackups() / volume));
            QVERIFY(size > 0);
            // Sizes are shown with grouped thousands and aligned right.
            QCOMPARE(rows.front()->text(1), QString::fromStdString(groupThousands(size)));
            QVERIFY(rows.front()->textAlignment(1) & Qt::AlignRight);
        }
        QVERIFY2(errors().empty(), join(errors(), "\n").c_str());
    }

    void aDownloadResumesFromAPartFileAndACancelFinishesTheFileUnderWay() {
        const QStringList pending = names(list("lvPendingBackups"));
        const std::string first = pending[0].toStdString();
        const std::string second = pending[1].toStdString();
        const std::string firstBytes = readFileBytes(agentBackups() / first);
        // A cut download left the first half of the first volume.
        const size_t half = firstBytes.size() / 2;
        writeFileBytes(localName(first) + ".PART", firstBytes.substr(0, half));

        QSignalSpy finished(&page(), &BackupFilesPage::downloadFinished);
        QStringList fileOfWhenCancelled;
        // Cancel as soon as the second volume starts: the log line comes before the file's end.
        auto hook = connect(child<QListWidget>("lbDownloadLog")->model(), &QAbstractItemModel::rowsInserted,
                            this, [&] {
                                const QString line = child<QListWidget>("lbDownloadLog")->item(0)->text();
                                if (line != QString::fromStdString(" downloading " + second))
                                    return;
                                fileOfWhenCancelled << panelText("lbDownloadFileOf");
                                // A failed QVERIFY here returns only from the lambda.
                                // fileOfWhenCancelled then shows whether it ran at all.
                                QVERIFY(panel()->isVisible());
                                QVERIFY(!panel()->closeButton()->isEnabled());
                                saveScreenshot(*panel(), "backup_download.png");
                                panel()->cancelButton()->click();
                            });
        downloadAndWait();
        disconnect(hook);

        // The cancel comes during file 2, so the second file still finishes and the third never
        // starts.
        QCOMPARE(fileOfWhenCancelled, QStringList{"File 2 of 3"});
        QCOMPARE(panel()->status(), QString("Canceled"));
        QVERIFY(panel()->isVisible()); // the all-files bar is not full
        QVERIFY(panel()->closeButton()->isEnabled());
        QVERIFY(panel()->cancelButton()->isHidden());
        // The totals count all three pending files, even though the third was not fetched.
        QCOMPARE(panelText("lbDownloadTotals"),
                 QString::fromStdString(
                     "Files: 3, Total size: " +
                     groupThousands(std::int64_t(fs::file_size(agentBackups() / first) +
                                                 fs::file_size(agentBackups() / second) +
                                                 fs::file_size(agentBackups() / pending[2].toStdString())))));
        QCOMPARE(finished.size(), 1);
        // The signal's argument is false for a download that did not complete.
        QCOMPARE(finished[0][0].toBool(), false);
        QVERIFY2(errors().empty(), join(errors(), "\n").c_str());

        QCOMPARE(readFileBytes(localName(first)), firstBytes);
        QCOMPARE(readFileBytes(localName(second)), readFileBytes(agentBackups() / second));
        QVERIFY(!fs::exists(localName(pending[2].toStdString())));
        // The resumed download leaves no part file behind once the full file is in place.
        QVERIFY(!fs::exists(localName(first) + ".PART"));
        QVERIFY(!fs::exists(localName(pending[2].toStdString()) + ".PART"));
        const QStringList log = logLines();
        QVERIFY(log.contains(QString::fromStdString(" ...resuming from " + std::to_string(half))));
        QVERIFY(log.contains(QString::fromStdString(" finished downloading " + second)));
        QVERIFY(!log.contains(QString::fromStdString(" downloading " + pending[2].toStdString())));
        // The newest line is on top.
        QCOMPARE(log.front(), QString::fromStdString(" finished downloading " + second));

        // Two local copies are now present, and only the third volume is still pending.
        QCOMPARE(list("lvLocalBackups")->topLevelItemCount(), 2);
        QCOMPARE(names(list("lvPendingBackups")), QStringList{pending[2]});
        panel()->closeButton()->click();
        QVERIFY(!panel()->isVisible());
    }

    void aLocalCopyUnderAnotherCaseIsNotPending() {
        const QStringList local = names(list("lvLocalBackups"));
        const std::string name = local[0].toStdString();
        // localName("x") is used only for its folder.
        const fs::path folder = fs::path(localName("x")).parent_path();
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        fs::rename(folder / name, folder / upper);
        refreshAndWait();
        // The copy renamed to upper case still matches its volume, so only one volume stays
        // pending.
        QCOMPARE(list("lvPendingBackups")->topLevelItemCount(), 1);
        QVERIFY(names(list("lvLocalBackups")).contains(QString::fromStdString(upper)));
        // The original name is restored, so later slots find the copy through localName.
        fs::rename(folder / upper, folder / name);
        refreshAndWait();
    }

    void theLastPendingVolumeCompletesTheDownload() {
        QSignalSpy finished(&page(), &BackupFilesPage::downloadFinished);
        const QString last = names(list("lvPendingBackups")).value(0);
        downloadAndWait();
        QCOMPARE(panel()->status(), QString("Completed"));
        // The auto-close setting is on at this point, so a completed download hides the panel by
        // itself.
        QVERIFY(!panel()->isVisible()); // closed by itself: "AutoCloseBackupProgress" is on
        QCOMPARE(panelText("lbDownloadTotals"),
                 QString::fromStdString(
                     "Files: 1, Total size: " +
                     groupThousands(std::int64_t(fs::file_size(agentBackups() / last.toStdString())))));
        QCOMPARE(panelText("lbDownloadTotalPercent"), QString("100%"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), true);
        QCOMPARE(list("lvPendingBackups")->topLevelItemCount(), 0);
        QCOMPARE(list("lvLocalBackups")->topLevelItemCount(), 3);
        QVERIFY2(errors().empty(), join(errors(), "\n").c_str());

        // The local list is ordered by modification time, oldest first, whatever the names.
        const auto now = fs::file_time_type::clock::now();
        for (size_t run = 0; run < m_volumes.size(); ++run)
            fs::last_write_time(localName(m_volumes[run]), now - std::chrono::minutes(10 - run));
        refreshAndWait();
        QStringList runOrder;
        for (const std::string& volume : m_volumes)
            runOrder << QString::fromStdString(details().tunnelHostName + "_" + volume);
        QCOMPARE(names(list("lvLocalBackups")), runOrder);

        // Nothing pending: done at once.
        downloadAndWait();
        QCOMPARE(panel()->status(), QString("Completed"));
        QCOMPARE(panelText("lbDownloadTotals"), QString("Files: 0, Total size: 0"));
    }

    void withAutoCloseOffACompletedDownloadStaysOpenAndThePanelWritesTheSettingBack() {
        auto* setting = qobject_cast<QCheckBox*>(window().settingsPage()->control(kAutoCloseDownloadControl));
        QVERIFY(setting->isChecked());
        // Clicking clears the auto-close setting, so this download's panel must stay open.
        setting->click();
        // The newest volume again pending: its local copy goes.
        const std::string volume = m_volumes.back();
        fs::remove(localName(volume));
        refreshAndWait();
        QCOMPARE(list("lvPendingBackups")->topLevelItemCount(), 1);
        downloadAndWait();
        QCOMPARE(panel()->status(), QString("Completed"));
        QCOMPARE(panelText("lbDownloadTotalPercent"), QString("100%"));
        QVERIFY(panel()->isVisible());
        QVERIFY(!panel()->autoClose()->isChecked());
        QCOMPARE(readFileBytes(localName(volume)), readFileBytes(agentBackups() / volume));
        // Ticked on the panel, the setting follows, and the next completed download closes the panel.
        panel()->autoClose()->click();
        QVERIFY(setting->isChecked());
        panel()->closeButton()->click();
        fs::remove(localName(volume));
        refreshAndWait();
        downloadAndWait();
        QCOMPARE(panel()->status(), QString("Completed"));
        QVERIFY(!panel()->isVisible());
        QVERIFY2(errors().empty(), join(errors(), "\n").c_str());
    }

    void examiningAVolumeShowsItsHeadItsContentsAndItsNextSession() {
        selectLocal(m_volumes[0]);
        const QString preview = child<QPlainTextEdit>("memoSelectedVolume")->toPlainText();
        QVERIFY(preview.startsWith("[export start date/time]"));
        const QString contents = child<QPlainTextEdit>("memoVolumeContents")->toPlainText();
        QVERIFY2(contents.contains("tables:") && contents.contains("Customers"), qPrintable(contents));
        QVERIFY(m_customersAtFirstRun > 100);
        QVERIFY2(contents.contains(QString("[Customers]\t%1 rows").arg(m_customersAtFirstRun)),
                 qPrintable(contents));
        // The range of the first run runs from above 0 up to the customer count at that run.
        QVERIFY(contents.contains("ranges:\n  [Customers].customerid: >0 .. <=" +
                                  QString::number(m_customersAtFirstRun)));
        // No "line N: " entry may appear in the contents of a readable volume.
        QVERIFY(!contents.contains(QRegularExpression("^line \\d+: ", QRegularExpression::MultilineOption)));
        const QString next = child<QPlainTextEdit>("memoSelectedNextSession")->toPlainText();
        QVERIFY2(next.startsWith("...[job_id]"), qPrintable(next));
        QVERIFY2(errors().empty(), join(errors(), "\n").c_str());
    }

    void anUnreadableVolumeSaysWhichLineFailed() {
        // Built from the database id like a real volume name, so the page lists it as one.
        const std::string broken = details().databaseId + "_JOB=99999_broken.db_bak";
        writeFileBytes(localName(broken), "[list of tables]\r\nt\r\n\r\n\r\n[t]\r\nid:int:4\r\n1\t2\t3\r\n");
        refreshAndWait();
        selectLocal(broken);
        const QString contents = child<QPlainTextEdit>("memoVolumeContents")->toPlainText();
        QVERIFY2(contents.contains("line 7: "), qPrintable(contents));

        // A volume removed after the listing.
        fs::remove(localName(broken));
        // The file was removed after the listing, so examining it reports that it does not exist.
        click("bExamineVolume");
        QVERIFY(contains(errors(), "File does not exist: " + localName(broken)));
        click("bLocateVolume");
        // Locating the removed file adds a second error and reveals nothing.
        QCOMPARE(errors().size(), 2u);
        QVERIFY(m_revealed.isEmpty());
        refreshAndWait();
    }

    void takingOverANextSessionSavesTheStateAndSaysSo() {
        const std::string stateFile = details().lastBackupStateFile;
        const std::string before = readBackupState(stateFile);
        selectLocal(m_volumes[0]);
        const QString next = child<QPlainTextEdit>("memoSelectedNextSession")->toPlainText();
        QSignalSpy takenOver(&page(), &BackupFilesPage::nextIncrementalStateTakenOver);

        // The first confirmation is refused, so the state file and the signal stay untouched.
        m_desktop->questions.answers = {false};
        click("bTakeOverNextSession");
        QCOMPARE(readBackupState(stateFile), before);
        QCOMPARE(takenOver.size(), 0);

        // The queued answer is used up. The state file is replaced next, so this question was
        // accepted.
        click("bTakeOverNextSession");
        QCOMPARE(m_desktop->questions.asked.back(),
                 std::string("Are you sure you want to revert to the state of this backup volume?"));
        // Compared after turning \r\n into \n, dropping the byte order mark and trimming. The raw
        // bytes checked next keep both.
        QCOMPARE(QString::fromStdString(readTextFile(stateFile))
                     .replace("\r\n", "\n")
                     .remove(QChar(0xFEFF))
                     .trimmed(),
                 next);
        QVERIFY(readFileBytes(stateFile).starts_with("\xEF\xBB\xBF...[job_id]\r\n"));
        QCOMPARE(takenOver.size(), 1);
        QCOMPARE(takenOver[0][0].toString(), next);
        QCOMPARE(child<QPlainTextEdit>("memoNextIncrementalBackup")->toPlainText(), next);
        QVERIFY(contains(infos(), "Next \"incremental backup\" will resume from this volume"));
        // Taking over records when the project's backup state was set.
        QVERIFY(details().projectBackupStateDt > 0);

        click("bLocateBackupState");
        QCOMPARE(m_revealed.takeLast(), QString::fromStdString(stateFile));
    }

    void gatheringATableWritesItsRowsToAWxtFile() {
        selectLocal(m_volumes[0]);
        // The table name is accepted in square brackets.
        child<QLineEdit>("edGatherTable")->setText("[Customers]");
        click("bExtractToWxt");
        QVERIFY2(errors().empty(), join(errors(), "\n").c_str());
        QVERIFY(fs::path(importVolumeBox().toStdString())
                    .filename()
                    .string()
                    .starts_with("Customers_NEWRECORDS_"));
        const fs::path folder = m_sandbox->path() / "combined_tables";
        std::vector<std::string> written;
        for (const auto& entry : fs::directory_iterator(folder))
            written.push_back(entry.path().filename().string());
        // The folder must hold exactly two files, one of them the new-rows file.
        QCOMPARE(written.size(), 2u);
        const auto newRows = std::find_if(written.begin(), written.end(), [](const std::string& name) {
            return name.starts_with("Customers_NEWRECORDS_");
        });
        QVERIFY(newRows != written.end());
        const std::vector<std::string> lines = readTextFileLines((folder / *newRows).string());
        QCOMPARE(lines[0], std::string("[index]"));
        // "[index]", the table, its header and schema line, then the rows of both incremental volumes from
        // the selected one on (the custom volume is left out).
        QCOMPARE(std::int64_t(lines.size()) - 4, m_customersAtFirstRun + 2);

        child<QLineEdit>("edGatherTable")->setText("NoSuchTable");
        click("bExtractToWxt");
        // An unknown table gives an info line, not an error.
        QVERIFY(contains(infos(), "No rows found for table: NoSuchTable"));
    }

    void extractingIncrementalVolumesWritesTheirRowsToASqliteFile() {
        selectLocal(m_volumes[0]);
        click("bExtractJobFiles");
        const std::string target = (m_sandbox->path() / "exports" / "exports.db").string();
        QVERIFY2(errors().empty(), join(errors(), "\n").c_str());
        // Both incremental volumes from the selected one on are written, so the customers are the
        // first count plus 2.
        QCOMPARE(countRows(target, "customers"), m_customersAtFirstRun + 2);
        QCOMPARE(countRows(target, "orders"), countRows(demoDatabasePath(), "Orders"));
        // The written file is revealed after extraction.
        QCOMPARE(m_revealed.takeLast(), QString::fromStdString(target));

        // The selected volume goes to the import window's export list.
        click("bExtractToSqlite");
        QVERIFY2(errors().empty(), join(errors(), "\n").c_str());
        QCOMPARE(importVolumeBox(), QString::fromStdString(localName(m_volumes[0])));
    }

    void aVolumeGoesToTheImportWindowTheFileManagerOrTheEditor() {
        selectLocal(m_volumes[0]);
        click("bImportSelectedFile");
        QVERIFY2(errors().empty(), join(errors(), "\n").c_str());
        QCOMPARE(importVolumeBox(), QString::fromStdString(localName(m_volumes[0])));
        click("bLocateVolume");
        QCOMPARE(m_revealed.takeLast(), QString::fromStdString(localName(m_volumes[0])));
        click("bOpenVolumeInEditor");
        QCOMPARE(m_opened.takeLast(), QString::fromStdString(localName(m_volumes[0])));
        child<QLineEdit>("edGatherTable")->setText("Customers");
        saveScreenshot(page(), "backup_files.png");
    }

    void aVolumeThatASecondCopyDownloadsIsLeftToIt() {
        // A new run adds a fourth volume, which becomes the only pending one.
        const std::string volume = runBackup({"--custom", "Products"});
        QVERIFY(volume.ends_with(".db_bak"));
        // Holding the download lock for that local file imitates another copy that is downloading
        // it.
        std::unique_ptr<NamedLock> otherCopy =
            NamedLock::tryAcquire(lockNameOf("backup download " + localName(volume)));
        QVERIFY(otherCopy);
        downloadAndWait();
        QCOMPARE(panel()->status(), QString("Failed"));
        QCOMPARE(errors(),
                 std::vector<std::string>{"Another copy of the program is downloading " + localName(volume)});
        // A refused download leaves neither the final file nor a part file.
        QVERIFY(!fs::exists(localName(volume)));
        QVERIFY(!fs::exists(localName(volume) + ".PART"));

        // Releasing the lock lets the same download complete.
        otherCopy.reset();
        downloadAndWait();
        QCOMPARE(panel()->status(), QString("Completed"));
        QCOMPARE(readFileBytes(localName(volume)), readFileBytes(agentBackups() / volume));
    }

    void aDownloadWhoseAgentIsGoneLeavesNoFileUnderTheFinalName() {
        // The state now differs from the agent's (taken over from an older volume): a custom run.
        const std::string volume = runBackup({"--custom", "Customers"});
        QVERIFY(volume.ends_with(".db_bak"));
        // The agent stops once the listing is in, and cannot be started again.
        const ClientEnvironment working = clientEnvironment();
        // When the pending list fills, the agent is stopped, and the environment points at a
        // program that does not exist, so the agent cannot be started again.
        auto hook = connect(list("lvPendingBackups")->model(), &QAbstractItemModel::rowsInserted, this, [&] {
            QVERIFY(stopLocalAgent(localAgentFolder()));
            ClientEnvironment broken = working;
            broken.agentProgram = "/nonexistent/tessix-agent";
            setClientEnvironment(broken);
        });
        QSignalSpy finished(&page(), &BackupFilesPage::downloadFinished);
        downloadAndWait();
        disconnect(hook);

        QCOMPARE(panel()->status(), QString("Failed"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), false);
        // The listing went through; the volume's chunks did not.
        const std::vector<std::string> shown = errors();
        QVERIFY2(
            std::any_of(shown.begin(), shown.end(),
                        [&](const std::string& error) { return error.starts_with("Could not download "); }),
            join(shown, "\n").c_str());
        QVERIFY(!fs::exists(localName(volume)));
        QVERIFY(!fs::exists(localName(volume) + ".PART"));
        // Four local copies: the three first volumes and the one from the previous slot.
        QCOMPARE(list("lvLocalBackups")->topLevelItemCount(), 4);

        // A listing that fails says so and leaves the agent's lists empty.
        const size_t shownBefore = m_desktop->errors().size();
        refreshAndWait();
        // A failed listing adds exactly one error and empties both agent lists, while the local
        // list stays.
        QCOMPARE(m_desktop->errors().size(), shownBefore + 1);
        QCOMPARE(list("lvRemoteBackups")->topLevelItemCount(), 0);
        QCOMPARE(list("lvPendingBackups")->topLevelItemCount(), 0);
        QCOMPARE(list("lvLocalBackups")->topLevelItemCount(), 4);
        // Puts back the working environment so the agent can start again.
        setClientEnvironment(working);

        // With the agent back the volume comes down.
        m_errorsBefore = m_desktop->errors().size();
        downloadAndWait();
        QCOMPARE(panel()->status(), QString("Completed"));
        QCOMPARE(readFileBytes(localName(volume)), readFileBytes(agentBackups() / volume));
    }
};

QTEST_MAIN(BackupFilesTest)
#include "backup_files_test.moc"
