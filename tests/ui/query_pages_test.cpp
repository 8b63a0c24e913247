// The query pages of a project folder, with the real editor and locks held by real other processes.

#include "desktop_fixture.h"
#include "project/named_lock.h"
#include "project/project_operations.h"
#include "project/settings_folder.h"
#include "ui/query/sql_editor.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/temp_folder.h"
#include "util/text_file.h"
#include "workspace/query/page_renumbering.h"
#include "workspace/query/query_pages.h"

#include <QProcess>
#include <QTest>
#include <filesystem>

using namespace tessix;
namespace fs = std::filesystem;

namespace {

// A fixed project id given to `setProject` in every test.
constexpr const char* kProjectId = "{11111111-2222-3333-4444-555555555555}";

// Holds a lock from another process (flock(1) on the lock's file) until it is destroyed.
class ForeignLock {
public:
    // `flock` takes the lock on the file and runs `cat`, which holds it by waiting on stdin.
    // `waitForStarted` only means the process is running, not that the lock is taken yet.
    explicit ForeignLock(const std::string& lockName) {
        fs::create_directories(fs::path(lockFilePath(lockName)).parent_path());
        m_process.start("flock", {QString::fromStdString(lockFilePath(lockName)), "cat"});
        m_process.waitForStarted();
    }
    ~ForeignLock() {
        // Closing stdin ends `cat`, so `flock` exits and releases the lock. Waiting ensures the
        // lock is gone before the next test starts.
        m_process.closeWriteChannel();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

} // namespace

// `init` creates a temporary settings folder, points the settings at it and builds the editor and
// a `QueryPages` over the project folder. `cleanup` tears down in reverse: the pages before the
// editor they use, and the override cleared before the folder is deleted.
class QueryPagesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempFolder> m_settings;
    std::unique_ptr<SqlEditor> m_editor;
    std::unique_ptr<QueryPages> m_pages;
    RecordingReporter m_reporter;
    test::ScriptedQuestions m_questions;

    fs::path folder() const { return m_settings->path() / "project"; }
    std::string page(const char* name) const { return (folder() / name).string(); }
    void writePage(const char* name, const std::string& text) { writeTextFileUtf8(folder() / name, text); }
    // Messages in the order they were reported; the tests read the last one.
    std::vector<std::string> infos() const { return m_reporter.texts(RecordingReporter::Kind::Info); }
    QString currentName() const {
        return QString::fromStdString(fs::path(m_pages->currentPath()).filename().string());
    }

private slots:
    void init() {
        m_settings = std::make_unique<test::TempFolder>();
        setSettingsFolderOverride(m_settings->path().string());
        fs::create_directories(folder());
        m_editor = std::make_unique<SqlEditor>("mainSynEdit");
        m_pages = std::make_unique<QueryPages>(*m_editor, m_reporter, m_questions);
        m_pages->setProject(folder(), kProjectId);
    }
    void cleanup() {
        // `QueryPages` was built on the editor, so it is destroyed first.
        m_pages.reset();
        m_editor.reset();
        setSettingsFolderOverride("");
        m_settings.reset();
    }

    void aNewPageReusesAnEmptyLastPageElseTakesTheNextNumber() {
        writePage("editor_001.sql", "select 1");
        writePage("editor_002.sql", "");
        // The empty last page, editor_002, is reused. Once it has text, `newPage` saves it and
        // makes editor_003. The saved file gets its line end as CRLF, and the new file holds only
        // the same three prefix bytes every saved page starts with.
        m_pages->loadEditorFiles();
        m_pages->newPage();
        QCOMPARE(currentName(), QString("editor_002.sql"));
        m_editor->setText("select 2");
        m_pages->newPage();
        QCOMPARE(currentName(), QString("editor_003.sql"));
        QCOMPARE(readFileBytes(page("editor_002.sql")), std::string("\xEF\xBB\xBFselect 2\r\n"));
        QCOMPARE(readFileBytes(page("editor_003.sql")), std::string("\xEF\xBB\xBF"));
        QCOMPARE(m_pages->names(),
                 (std::vector<std::string>{"editor_001.sql", "editor_002.sql", "editor_003.sql"}));
        QCOMPARE(m_pages->selectedIndex(), 2);
    }

    void whileAProjectOpensANewPageReusesThePageHoldingTheEditorText() {
        writePage("editor_001.sql", "select 'a'");
        writePage("editor_002.sql", "  select 'kept'\r\n");
        m_editor->setText("select 'kept'");
        // While a project is loading, `newPage` picks the page whose text matches the editor's
        // after trimming, here editor_002 despite its spaces and CRLF. It keeps the editor text
        // instead of making a new page.
        m_pages->projectLoading = true;
        m_pages->loadEditorFiles();
        m_pages->newPage();
        QCOMPARE(currentName(), QString("editor_002.sql"));
        QCOMPARE(m_editor->text(), QString("select 'kept'"));
    }

    void loadingAnotherPageSavesTheModifiedOne() {
        writePage("editor_001.sql", "one");
        writePage("editor_002.sql", "two");
        m_pages->loadEditorFiles();
        m_pages->firstPage();
        QCOMPARE(m_editor->text(), QString("one"));
        m_editor->setText("one\nchanged");
        // Moving on saves the modified page first, with LF turned into CRLF and a final CRLF
        // added, and then loads the next page unmodified. Moving past either end stays on the end
        // page.
        m_pages->nextPage();
        QCOMPARE(m_editor->text(), QString("two"));
        QVERIFY(!m_editor->isModified());
        QCOMPARE(readTextFile(page("editor_001.sql")), std::string("one\r\nchanged\r\n"));
        m_pages->nextPage();
        QCOMPARE(currentName(), QString("editor_002.sql"));
        m_pages->previousPage();
        m_pages->previousPage();
        QCOMPARE(currentName(), QString("editor_001.sql"));
    }

    void arrangeRenumbersThePagesInOrder() {
        writePage("editor_001.sql", "a");
        writePage("editor_004.sql", "b");
        writePage("editor_007.sql", "c");
        m_pages->loadEditorFiles();
        m_pages->selectPage(2);
        // Pages 1, 4 and 7 become 1, 2 and 3. The report counts the two files that were renamed.
        // The selection follows the selected page, editor_007, to editor_003, and a second run
        // finds nothing to do.
        m_pages->arrangePages();
        QCOMPARE(QString::fromStdString(infos().back()), QString("Arrangement completed for 2 editors"));
        QCOMPARE(m_pages->names(),
                 (std::vector<std::string>{"editor_001.sql", "editor_002.sql", "editor_003.sql"}));
        QCOMPARE(readTextFile(page("editor_003.sql")), std::string("c"));
        QCOMPARE(currentName(), QString("editor_003.sql"));
        QCOMPARE(m_editor->text(), QString("c"));
        m_pages->arrangePages();
        QCOMPARE(QString::fromStdString(infos().back()), QString("No arrangements were performed."));
    }

    // Names that sort before the page they copy, differ only in case, are not numbers or look like the
    // temporary names, plus a page another copy made after the list was read: each text survives.
    void arrangeKeepsEveryPageWhateverNamesTheFolderHolds() {
        writePage("editor_001 (copy).sql", "copy");
        writePage("editor_001.sql", "one");
        writePage("editor_002.sql", "two");
        writePage("Editor_002.SQL", "TWO");
        writePage("editor_10.sql", "ten");
        writePage("editor_arranging_1.sql", "left over");
        writePage("editor_x.sql", "x");
        m_pages->loadEditorFiles();
        // The editor holds editor_002 with an unsaved change; the arrangement must save it, since
        // "two changed" is expected in the renamed file.
        m_pages->loadEditor(page("editor_002.sql"));
        m_editor->setText("two changed");
        // Written after the list was read, so `QueryPages` does not know this page, yet it must
        // still get a number.
        writePage("editor_0005.sql", "five");

        m_pages->arrangePages();

        // The texts in their expected new order: the late editor_0005 becomes page 1, and the
        // edited editor_002 becomes page 5, which stays current.
        const std::vector<std::string> texts = {"five",        "copy", "one",       "TWO",
                                                "two changed", "ten",  "left over", "x"};
        std::vector<std::string> expectedNames;
        for (size_t i = 0; i < texts.size(); ++i) {
            expectedNames.push_back(pageFileName(int(i) + 1));
            QCOMPARE(trimRight(readTextFile(page(expectedNames.back().c_str()))), texts[i]);
        }
        QCOMPARE(m_pages->names(), expectedNames);
        // Exactly eight files remain, so no temporary name is left behind.
        QCOMPARE(size_t(std::distance(fs::directory_iterator(folder()), fs::directory_iterator())),
                 texts.size());
        QCOMPARE(currentName(), QString("editor_005.sql"));
        QCOMPARE(m_pages->selectedIndex(), 4);
        QCOMPARE(m_editor->text(), QString("two changed"));
        QCOMPARE(QString::fromStdString(infos().back()), QString("Arrangement completed for 8 editors"));
        QVERIFY(m_reporter.texts(RecordingReporter::Kind::Error).empty());
        // The current page is still held under its new name.
        QVERIFY(!m_editor->isReadOnly());
        // The lock moved with the page to its new name, so another attempt to take it fails.
        QVERIFY(!NamedLock::tryAcquire(m_pages->pageLockName(m_pages->currentPath())));
    }

    void aPageWhoseNumberIsTakenKeepsATemporaryPageName() {
        writePage("editor_001.sql", "first");
        writePage("editor_005.sql", "a");
        writePage("editor_007.sql", "b");
        // A directory named editor_002.sql blocks the first rename, while 7 → 3 still succeeds.
        // The blocked page keeps the name reported in `nowNamed`, and the reload lists it after
        // the numbered pages.
        fs::create_directory(folder() / "editor_002.sql");
        const std::vector<PageRename> renames =
            pageRenumbering({"editor_001.sql", "editor_005.sql", "editor_007.sql"});
        QCOMPARE(renames.size(), size_t(2));
        QCOMPARE(renames[0].to, std::string("editor_002.sql"));
        const RenumberOutcome outcome = renumberPageFiles(folder(), renames);
        QCOMPARE(outcome.moved, 1);
        QCOMPARE(outcome.failures.size(), size_t(1));
        QCOMPARE(readTextFile(page("editor_003.sql")), std::string("b"));
        const std::string kept = outcome.nowNamed.at("editor_005.sql");
        QCOMPARE(readTextFile(page(kept.c_str())), std::string("a"));
        m_pages->loadEditorFiles();
        QCOMPARE(m_pages->names(), (std::vector<std::string>{"editor_001.sql", "editor_003.sql", kept}));
    }

    void deletingTheCurrentLastPageSelectsTheNewLastOne() {
        writePage("editor_001.sql", "a");
        writePage("editor_002.sql", "b");
        m_pages->loadEditorFiles();
        m_pages->selectPage(1);
        m_pages->deletePage(m_pages->currentPath());
        // Deleting the current page asks with "CURRENT" in the question, removes the file and
        // loads the new last page.
        QCOMPARE(QString::fromStdString(m_questions.asked.back()), QString("Delete CURRENT page?"));
        QVERIFY(!fs::exists(page("editor_002.sql")));
        QCOMPARE(currentName(), QString("editor_001.sql"));
        QCOMPARE(m_editor->text(), QString("a"));

        // Refused, the file stays. Deleting the only page then leaves one empty editor_001 holding
        // just the prefix bytes, and the editor is emptied.
        m_questions.answers = {false};
        m_pages->deletePage(m_pages->currentPath());
        QVERIFY(fs::exists(page("editor_001.sql")));
        m_pages->deletePage(m_pages->currentPath());
        QCOMPARE(m_pages->names(), std::vector<std::string>{"editor_001.sql"});
        QCOMPARE(m_editor->text(), QString());
        QCOMPARE(readFileBytes(page("editor_001.sql")), std::string("\xEF\xBB\xBF"));
    }

    void deletingAnotherPageKeepsTheCurrentOne() {
        writePage("editor_001.sql", "a");
        writePage("editor_002.sql", "b");
        m_pages->loadEditorFiles();
        m_pages->selectPage(1);
        // Deleting a page that is not current asks the plain question. The selected index shifts
        // from 1 to 0, and the editor keeps its text.
        m_pages->deletePage(page("editor_001.sql"));
        QCOMPARE(QString::fromStdString(m_questions.asked.back()), QString("Delete page?"));
        QCOMPARE(m_pages->names(), std::vector<std::string>{"editor_002.sql"});
        QCOMPARE(m_pages->selectedIndex(), 0);
        QCOMPARE(m_editor->text(), QString("b"));
    }

    void aPageHeldByAnotherProcessIsReadOnlyAndSkipped() {
        writePage("editor_001.sql", "");
        writePage("editor_002.sql", "mine");
        m_pages->loadEditorFiles();
        ForeignLock foreign(m_pages->pageLockName(page("editor_001.sql")));
        // `QTRY_VERIFY` polls because `flock` may not hold the lock yet when its process starts.
        QTRY_VERIFY(m_pages->lockedElsewhere(page("editor_001.sql")));
        m_pages->firstPage();
        QVERIFY(m_editor->isReadOnly());
        // A page held elsewhere opens read-only with the locked paper. Selecting one's own page
        // restores write access and white paper.
        QCOMPARE(m_editor->backgroundColor(), QColor(238, 238, 255));
        // Arranging would rename a page the other copy works on.
        m_pages->selectPage(1);
        QVERIFY(!m_editor->isReadOnly());
        QCOMPARE(m_editor->backgroundColor(), QColor(Qt::white));
        // Arranging is refused while any page is held by another process, and the held page is
        // named in the report.
        m_pages->arrangePages();
        QCOMPARE(QString::fromStdString(infos().back()),
                 QString("Editor is locked in another session: editor_001.sql"));
        // The empty first page belongs to the other copy, so a new page goes after the last.
        m_pages->newPage();
        QCOMPARE(currentName(), QString("editor_003.sql"));
    }

    void searchFindsPagesByTheirTextInAnyCase() {
        writePage("editor_001.sql", "select * from Orders");
        writePage("editor_002.sql", "select * from Customers");
        writePage("editor_003.sql", "update ORDERS set x = 1");
        m_pages->loadEditorFiles();
        // Search matches page text without regard to case. An empty query returns every page, and
        // a text found nowhere returns none.
        QCOMPARE(m_pages->searchPages("orders"),
                 (std::vector<std::string>{"editor_001.sql", "editor_003.sql"}));
        QCOMPARE(m_pages->searchPages("").size(), size_t(3));
        QVERIFY(m_pages->searchPages("nothing like this").empty());
    }
};

QTEST_MAIN(QueryPagesTest)
#include "query_pages_test.moc"
