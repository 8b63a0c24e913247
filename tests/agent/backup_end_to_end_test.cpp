/*
 * Tests the agent's backup modes end to end against one agent process shared by the whole suite,
 * with a fresh sales database and an emptied backups folder before each test. Requests go through
 * AgentClient. Replies are stripped of their common header with afterHeader and compared, along
 * with volumes and progress files, after withoutTimes replaces time stamps with "T". Incremental
 * runs chain: nextSessionOf cuts the next-session text out of a reply, and storedSession turns it
 * into the session text of the following run. Other tests cover custom, read-only and single-table
 * runs, refused sessions and folders, hang-ups and cancels, progress files, listings and chunked
 * downloads.
 */
#include "agent/agent_client.h"
#include "agent/agent_fixtures.h"
#include "agent/agent_process.h"
#include "protocol/scramble.h"
#include "util/strings.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <set>
#include <thread>

namespace tessix::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "backup-engine";

// Row 2's item holds a real tab character, which the volumes write as "<tessix:tab>". `notes` has
// no integer key and is reported as skipped. `empty_table` has no rows, so its reached id is -1.
const char* const kSales = R"(
    CREATE TABLE orders (id INTEGER PRIMARY KEY, item TEXT, updated_dt DATETIME);
    INSERT INTO orders VALUES (1, 'tea', '2024-01-01 10:00:00'), (2, 'a	b', '2024-01-02 10:00:00'),
                              (3, 'cake', '2024-01-03 10:00:00');
    CREATE TABLE notes (txt TEXT);
    INSERT INTO notes VALUES ('kept out');
    CREATE TABLE empty_table (id INTEGER PRIMARY KEY, v TEXT);
)";

// A session text with a job type only, so a first run finds each table's keys and maxima by
// itself.
const char* const kIncremental = "[job_type]\r\nincremental_backup\r\n";

// Large enough that a run over it outlasts the requests sent beside it.
const char* const kBigTable =
    "DROP TABLE IF EXISTS big; CREATE TABLE big (id INTEGER PRIMARY KEY, a INT, b TEXT, c REAL, d TEXT);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)"
    "  INSERT INTO big SELECT i, i * 7, 'row ' || i, i / 3.0, 'x' FROM n;";

// Times in replies and volumes, which differ from run to run, as "T".
std::string withoutTimes(const std::string& text) {
    // Accepts ':' or '_' between the time parts and '.' or '_' before the milliseconds, so
    // "2024-01-03 10:00:00.000" matches both in replies and in file names. The lookahead keeps a
    // longer run of digits from matching. "1900-1-1 00:00:00" has no milliseconds and stays as
    // written.
    static const std::regex time(R"(\d{4}-\d\d-\d\d \d\d[:_]\d\d[:_]\d\d[._]\d{3}(?!\d))");
    return std::regex_replace(text, time, "T");
}

// The reply after the common header.
std::string afterHeader(const std::string& text) {
    std::size_t br = text.find("<br>\r\n");
    // Six characters skip "<br>\r\n". An error reply without that line comes back whole, which is
    // why error tests compare against the full reply.
    return br == std::string::npos ? text : text.substr(br + 6);
}

// A next-session text as the desktop stores it for the next run: the leading dots removed.
std::string storedSession(const std::string& next) {
    // Each "..." line loses its dots under the job type: "...[orders]" and "...id=3" become
    // "[orders]" and "id=3".
    std::string session = kIncremental;
    for (const std::string& line : splitLines(next))
        if (startsWith(line, "..."))
            session += line.substr(3) + "\r\n";
    return session;
}

// The next-session text of a reply: the lines from its first "..." line up to "[debug messages]".
std::string nextSessionOf(const std::string& reply) {
    std::size_t from = reply.find("...");
    std::size_t to = reply.find("\r\n[debug messages]");
    // Empty when the reply has no "..." line or no debug section, so a failed run gives an empty
    // next session rather than a throw.
    return from == std::string::npos || to == std::string::npos ? std::string()
                                                                : reply.substr(from, to - from);
}

// The backup engine's modes on the SQLite page, over a fresh database and an empty backup folder per test.
class BackupEngine : public ::testing::Test {
protected:
    // One agent serves every test of the suite. State is reset per test in SetUp, by recreating
    // files, rather than by restarting the agent.
    static void SetUpTestSuite() {
        s_folder = std::make_unique<TempFolder>();
        writeFile(root() / "tessix.config", credentials("tessix_user1", encryptX(kPassword)));
        s_agent = std::make_unique<AgentProcess>(root());
    }
    static void TearDownTestSuite() {
        // The agent stops before its folder is removed.
        s_agent.reset();
        s_folder.reset();
    }
    void SetUp() override {
        // The database is removed and rebuilt from kSales, so tables and rows that other tests
        // added do not carry over.
        fs::remove(root() / "sales.db");
        execSqliteFile(root() / "sales.db", kSales);
        fs::remove_all(backups());
        fs::create_directory(backups());
    }

    static const fs::path& root() { return s_folder->path(); }
    static fs::path backups() { return root() / "backups"; }
    static AgentClient agent(const std::string& database = "sales.db") {
        return AgentClient(s_agent->port(), "tessix_user1", kPassword, "Data Source=./" + database);
    }
    static std::string post(const std::string& mode, const FormFields& fields,
                            const std::string& database = "sales.db") {
        return agent(database).post(mode, fields).text;
    }
    // The workstation id "ws1" names the progress and next-session files, as in
    // "backupsession_ws1.log". readonly stays "0" unless a test asks for a read-only run.
    static std::string run(const std::string& session, const std::string& readOnly = "0") {
        return afterHeader(post("backup_database", fields({{"backup_dir", "backups"},
                                                           {"session_str", session},
                                                           {"readonly", readOnly},
                                                           {"workstation_id", "ws1"}})));
    }
    static std::string progressMode(const std::string& mode, const std::string& type = "incremental_backup",
                                    const std::string& position = "") {
        return afterHeader(post(mode, fields({{"backup_dir", "backups"},
                                              {"workstation_id", "ws1"},
                                              {"backup_type", type},
                                              {"stream_position", position}})));
    }
    // The names of the backup folder's files, times as "T".
    static std::set<std::string> backupFiles() {
        // A set, so the order in which the directory lists its entries does not matter.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(backups()))
            names.insert(withoutTimes(entry.path().filename().string()));
        return names;
    }
    // The one file of the backup folder whose name, times as "T", is `name`.
    static fs::path backupFile(const std::string& name) {
        for (const auto& entry : fs::directory_iterator(backups()))
            if (withoutTimes(entry.path().filename().string()) == name)
                return entry.path();
        // An empty path when no name matches; tests compare against fs::path() to assert that a
        // file is absent.
        return {};
    }
    static std::string volume(const std::string& name) { return withoutTimes(readWhole(backupFile(name))); }

    static std::unique_ptr<TempFolder> s_folder;
    static std::unique_ptr<AgentProcess> s_agent;
};

std::unique_ptr<TempFolder> BackupEngine::s_folder;
std::unique_ptr<AgentProcess> BackupEngine::s_agent;

// The orders column line as the volumes write it, with the columns separated by tabs; several
// expectations share it.
const char* const kOrdersSchema = "id:bigint:8\titem:TEXT:2147483647\tupdated_dt:DATETIME:8";

TEST_F(BackupEngine, AFirstIncrementalRunDetectsKeysAndWritesTheWholeVolume) {
    std::string reply = run(kIncremental);
    // The reply names the ".PART" file written during the run, while afterwards the folder holds
    // the volume under its final name. The maxima found are id 3 for orders and -1 for the empty
    // table.
    EXPECT_EQ(withoutTimes(reply),
              "\r\n\r\n[database_backup]\r\n\r\n[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int"
              "<td>computed:String<tr><td>1<td>exported ok. fn=backups/sales_JOB=00000_T.db_bak.PART</table>"
              "...[job_id]\r\n...00000\r\n"
              "...[empty_table]\r\n...id=-1\r\n"
              "...[orders]\r\n...id=3\r\n...updated_dt=T\r\n"
              "\r\n[debug messages]\r\n.T: starting: BackupDatabaseEx\r\n.T: finished: BackupDatabaseEx\r\n");
    // The untouched time shows that the reached updated_dt is the latest row's, with milliseconds
    // added.
    EXPECT_TRUE(contains(reply, "...updated_dt=2024-01-03 10:00:00.000\r\n")) << reply;
    EXPECT_EQ(backupFiles(), (std::set<std::string>{"sales_JOB=00000_T.db_bak", "backupsession_ws1.log",
                                                    "backupsession_ws1.nextjob.ini"}));
    // The next-job file holds exactly the reply's next-session text, dots included; storedSession
    // is what strips them for the next run.
    EXPECT_EQ(readWhole(backups() / "backupsession_ws1.nextjob.ini"), nextSessionOf(reply));

    EXPECT_EQ(volume("sales_JOB=00000_T.db_bak"),
              std::string("[export start date/time]\r\nT\r\n\r\n[job id]\r\n00000\r\n\r\n"
                          "[list of tables]\r\nempty_table\r\nnotes\r\norders\r\n\r\n\r\n"
                          "[table details]\r\nempty_table: 0 .. -1\r\nnotes: 0 .. 0\r\norders: 0 .. 3\r\n\r\n"
                          "[table.field: from .. to]\r\n...[empty_table].id: >0 .. <=-1\r\n"
                          "...[orders].id: >0 .. <=3\r\n...[orders].updated_dt: 1900-1-1 00:00:00 .. T\n\r\n"
                          "[empty_table]\r\nid:bigint:8\tv:TEXT:2147483647\r\n//id: 0..-1\r\n\r\n"
                          "[orders]\r\n") +
                  kOrdersSchema +
                  "\r\n//id: 0..3\r\n1\ttea\tT\r\n2\ta<tessix:tab>b\tT\r\n3\tcake\tT\r\n\r\n"
                  "[orders..updates]\r\n" +
                  kOrdersSchema +
                  "\r\n//updated_dt: 1900-1-1 00:00:00..T\r\n\r\n"
                  "\r\n[next_session_info]\r\n...[job_id]\r\n...00000\r\n...[empty_table]\r\n...id=-1\r\n"
                  "...[orders]\r\n...id=3\r\n...updated_dt=T\r\n\r\n[index]\r\norders|3\r\n\r\n");

    std::string progress = withoutTimes(readWhole(backups() / "backupsession_ws1.log"));
    EXPECT_TRUE(startsWith(progress,
                           "initializing\r\nbacking up table: empty_table\r\nbacking up table: notes\r\n"
                           "backing up table: orders\r\n...processing updates for table: orders\r\n"
                           "\r\n[progress details]\r\n\r\ntable: empty_table.id:0..-1\r\n"
                           "table: notes. ...SKIPPED\r\ntable: orders.id:0..3\r\n"
                           "updated_dt:1900-1-1 00:00:00..T\r\n\r\n\r\n[database_backup]\r\n"
                           "...[job_id]\r\n"))
        << progress;
    EXPECT_TRUE(endsWith(progress,
                         "\r\n[debug messages]\r\n.T: starting: BackupDatabaseEx\r\n"
                         ".T: finished: BackupDatabaseEx\r\n.T: finalizing\r\n\r\n[finalization]\r\n"
                         "<completed>\r\n"))
        << progress;
}

// The second run starts from the first run's maxima. orders id 3..4 takes only the new row 4. The
// updated_dt range from the old maximum to the new one catches the update to row 2 in the updates
// block. empty_table goes from -1 to 1 and takes its first row.
TEST_F(BackupEngine, ASecondRunTakesOnlyNewAndUpdatedRows) {
    std::string first = run(kIncremental);
    execSqliteFile(root() / "sales.db",
                   "INSERT INTO orders VALUES (4, 'pie', '2024-01-04 10:00:00');"
                   "UPDATE orders SET item = 'coffee', updated_dt = '2024-02-01 08:00:00' "
                   "WHERE id = 2; INSERT INTO empty_table VALUES (1, 'first');");
    std::string second = run(storedSession(nextSessionOf(first)));
    EXPECT_TRUE(contains(second, "fn=backups/sales_JOB=00001_")) << second;
    EXPECT_EQ(nextSessionOf(second), "...[job_id]\r\n...00001\r\n...[empty_table]\r\n...id=1\r\n"
                                     "...[orders]\r\n...id=4\r\n...updated_dt=2024-02-01 08:00:00.000\r\n");

    std::string text = volume("sales_JOB=00001_T.db_bak");
    EXPECT_TRUE(
        contains(text, "[table details]\r\nempty_table: -1 .. 1\r\nnotes: 0 .. 0\r\norders: 3 .. 4\r\n"))
        << text;
    EXPECT_TRUE(
        contains(text, "[empty_table]\r\nid:bigint:8\tv:TEXT:2147483647\r\n//id: -1..1\r\n1\tfirst\r\n\r\n"))
        << text;
    EXPECT_TRUE(
        contains(text, std::string("[orders]\r\n") + kOrdersSchema + "\r\n//id: 3..4\r\n4\tpie\tT\r\n\r\n"))
        << text;
    EXPECT_TRUE(contains(text, std::string("[orders..updates]\r\n") + kOrdersSchema +
                                   "\r\n//updated_dt: T..T\r\n2\tcoffee\tT\r\n\r\n"))
        << text;
    // The index lists how many rows each block holds, and only blocks that hold rows.
    EXPECT_TRUE(endsWith(text, "[index]\r\nempty_table|1\r\norders|1\r\norders..updates|1\r\n\r\n")) << text;
}

TEST_F(BackupEngine, SkippedTablesAndBareNumberSections) {
    // "skip_table" keeps empty_table out of the volume and is carried into the next session as
    // "no_action_taken". A bare number under orders is read as the row id already reached.
    std::string reply = run(std::string(kIncremental) + "[empty_table]\r\nskip_table\r\n[orders]\r\n2\r\n");
    EXPECT_EQ(nextSessionOf(reply), "...[job_id]\r\n...00000\r\n...[empty_table]\r\n...no_action_taken\r\n"
                                    "...skip_table\r\n...[orders]\r\n...id=3\r\n");
    std::string text = volume("sales_JOB=00000_T.db_bak");
    EXPECT_TRUE(contains(text, "[table details]\r\nnotes: 0 .. 0\r\norders: 2 .. 3\r\n\r\n")) << text;
    EXPECT_FALSE(contains(text, "[empty_table]\r\nid:")) << text;
    // "2" is the row id reached: only row 3 is new, and without update fields there is no updates block.
    EXPECT_TRUE(
        contains(text, std::string("[orders]\r\n") + kOrdersSchema + "\r\n//id: 2..3\r\n3\tcake\tT\r\n\r\n"))
        << text;
    EXPECT_FALSE(contains(text, "..updates")) << text;
}

TEST_F(BackupEngine, ACustomRunTakesItsContainerTablesWithJobZero) {
    // The job id 41 given in the session is not used: the volume's job id reads 00000. The tables
    // appear in the order the session lists them, not alphabetically. Starting orders from id=1
    // takes rows 2 and 3 only.
    std::string reply =
        run("[job_type]\r\ncustom_backup\r\n[job_id]\r\n41\r\n[container_tables]\r\norders\r\n"
            "notes\r\n[orders]\r\nid=1\r\n");
    EXPECT_EQ(withoutTimes(reply), "\r\n\r\n[database_backup_CUSTOM]\r\n...[orders]\r\n...id=3\r\n"
                                   "\r\n[debug messages]\r\n.T: starting: BackupDatabaseEx\r\n"
                                   ".T: finished: BackupDatabaseEx\r\n");
    // Custom runs use their own names: a "_CUSTOM_" volume and a "custom_" progress file, with no
    // next-job file.
    EXPECT_EQ(backupFiles(), (std::set<std::string>{"sales_CUSTOM_T.db_bak", "custom_ws1.log"}));
    std::string text = volume("sales_CUSTOM_T.db_bak");
    EXPECT_TRUE(startsWith(text, "[export start date/time]\r\nT\r\n\r\n[job id]\r\n00000\r\n\r\n"
                                 "[list of tables]\r\norders\r\nnotes\r\n\r\n\r\n"))
        << text;
    EXPECT_TRUE(contains(text, "//id: 1..3\r\n2\ta<tessix:tab>b\tT\r\n3\tcake\tT\r\n")) << text;
    EXPECT_TRUE(contains(text, "[next_session_info]\r\n...[orders]\r\n...id=3\r\n\r\n")) << text;
    // A custom run names a table without row-id field and nothing more.
    std::string progress = readWhole(backups() / "custom_ws1.log");
    EXPECT_TRUE(contains(progress, "\r\ntable: orders.id:1..3\r\ntable: notes\r\n")) << progress;
}

TEST_F(BackupEngine, AReadOnlyRunOnlyReportsMaximumValues) {
    // A next-job file written beforehand must come through the read-only run unchanged.
    writeFile(backups() / "backupsession_ws1.nextjob.ini", "before");
    std::string reply = run(kIncremental, "1");
    EXPECT_EQ(withoutTimes(reply),
              "\r\n\r\n[database_backup_READ_ONLY]\r\n...[max_values]\r\n"
              "...[empty_table]\r\n...id=-1\r\n...[orders]\r\n...id=3\r\n...updated_dt=T\r\n"
              "\r\n[debug messages]\r\n.T: starting: BackupDatabaseEx\r\n"
              ".T: finished: BackupDatabaseEx\r\n");
    // A read-only run writes no volume and no progress file, and only reports the maxima under
    // "[max_values]".
    EXPECT_EQ(backupFiles(), std::set<std::string>{"backupsession_ws1.nextjob.ini"});
    EXPECT_EQ(readWhole(backups() / "backupsession_ws1.nextjob.ini"), "before");
}

// The first column of the first row is no number: the table cannot be read, and without update fields its
// value falls back to 0, while with them the run stops.
TEST_F(BackupEngine, ATableWhoseFirstRowDoesNotReadIsProblematic) {
    execSqliteFile(root() / "sales.db", "CREATE TABLE odd (code TEXT, id INT, updated_dt DATETIME);"
                                        "INSERT INTO odd VALUES ('x', 1, '2024-01-01');");
    // Given as id=0, odd still reaches 0, because its first column 'x' reads as no number, and it
    // gets no data block.
    std::string reply = run(std::string(kIncremental) + "[odd]\r\nid=0\r\n");
    EXPECT_TRUE(contains(reply, "...[odd]\r\n...id=0\r\n")) << reply;
    std::string text = volume("sales_JOB=00000_T.db_bak");
    EXPECT_TRUE(contains(text, "odd: 0 .. 0\r\n")) << text;
    EXPECT_FALSE(contains(text, "[odd]\r\ncode:")) << text;

    fs::remove_all(backups());
    fs::create_directory(backups());
    // With an update field and no date after it, the session is refused before anything is
    // written.
    EXPECT_EQ(run(std::string(kIncremental) + "[odd]\r\nid=0\r\nupdated_dt\r\n"),
              "error: no '..' found in table odd, s=updated_dt=1900-1-1 00:00:00");
}

TEST_F(BackupEngine, SessionTextsThatCannotBeReadAreRefused) {
    struct Case {
        const char* section;
        const char* error;
    };
    const Case cases[] = {
        {"id=12:30:00", "error: table first update field should be integer, not a datetime, table=orders"},
        {"id=abc", "error: table first field format incorrect. could not parse integer: abc, table=orders"},
        {"id=1=2", "error: table first field format incorrect. '=' not found in: id=1=2, table=orders"},
        {"id=1\r\nupdated_dt=1=2", "error: table orders datelineAr.Length != 2"},
        {"id=1\r\nupdated_dtx=2020-01-01 00:00:00",
         "error: while parsing field [orders].[updated_dtx]. Error message=no such column: updated_dtx"},
        {"id=1\r\nupdated_dt=yesterday', 'x",
         "error: table orders update field updated_dt holds no date-time: "
         "yesterday', 'x"},
    };
    for (const Case& c : cases) {
        fs::remove_all(backups());
        fs::create_directory(backups());
        // The folder is emptied before each case, so the progress file and the absent volume
        // belong to that case alone.
        EXPECT_EQ(run(std::string(kIncremental) + "[orders]\r\n" + c.section + "\r\n"), c.error) << c.section;
        // The run says why it stopped on its progress file, and leaves no finished volume.
        EXPECT_TRUE(endsWith(readWhole(backups() / "backupsession_ws1.log"), std::string(c.error) + "\r\n"));
        EXPECT_EQ(backupFile("sales_JOB=00000_T.db_bak"), fs::path());
    }
}

TEST_F(BackupEngine, AStatementThatFailsHalfWayLeavesThePartFileAndTheReason) {
    // json() fails on the row that holds no JSON, well after the first rows were written.
    execSqliteFile(root() / "sales.db",
                   "CREATE TABLE raw (id INTEGER PRIMARY KEY, doc TEXT);"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
                   "  INSERT INTO raw SELECT i, CASE i WHEN 4000 THEN 'oops' ELSE '[1]' END FROM n;"
                   "CREATE VIEW docs AS SELECT id, json(doc) doc FROM raw;");
    std::string reply =
        run("[job_type]\r\ncustom_backup\r\n[container_tables]\r\norders\r\ndocs\r\n[docs]\r\nid=0\r\n");
    EXPECT_EQ(reply,
              "error: malformed JSON\r\n\r\nsql=select * from \"docs\" where \"id\" > 0 and \"id\" <= 5000");
    // A failed run keeps its ".PART" file, which holds the rows written before the failure.
    EXPECT_EQ(backupFiles(), (std::set<std::string>{"sales_CUSTOM_T.db_bak.PART", "custom_ws1.log"}));
    std::string text = volume("sales_CUSTOM_T.db_bak.PART");
    EXPECT_TRUE(contains(text, "3\tcake\tT\r\n")) << text.substr(0, 2000);
    std::string progress = readWhole(backups() / "custom_ws1.log");
    // The progress file ends with the last row count reported before row 4000 failed, then the
    // error and the statement, with no finalization.
    EXPECT_TRUE(endsWith(progress,
                         "processing row: 3500\r\nerror: malformed JSON\r\n\r\nsql=select * from \"docs\" "
                         "where \"id\" > 0 and \"id\" <= 5000\r\n"))
        << progress;
    EXPECT_FALSE(contains(progress, "[finalization]"));
    // The listing leaves out ".PART" files, so the failed run's file is not offered.
    EXPECT_EQ(afterHeader(post("get_db_backups", fields({{"backup_dir", "backups"}}))),
              "\r\n[backup_files]\r\n");
}

TEST_F(BackupEngine, ARunWithoutItsFolderCannotStart) {
    std::string reply = afterHeader(
        post("backup_database",
             fields({{"backup_dir", "missing"}, {"session_str", kIncremental}, {"workstation_id", "ws1"}})));
    EXPECT_EQ(withoutTimes(reply),
              "error: permission denied, while initializing file: missing/sales_JOB=00000_T.db_bak.PART");
}

TEST_F(BackupEngine, EveryModeRefusesFoldersOutsideTheAgentFolder) {
    TempFolder outside;
    fs::create_directory_symlink(outside.path(), root() / "out");
    // Every mode must refuse each folder. They include parent references with either separator,
    // absolute and drive paths, a symlink named "out" that leads outside, a path through that
    // symlink, and a name with an embedded NUL (eight bytes long, so the NUL stays in the string).
    const char* const modes[] = {"backup_database",     "backup_table",          "init_backup_progress",
                                 "get_backup_progress", "check_backup_progress", "cancel_backup",
                                 "get_db_backups",      "download_backup_file"};
    const std::string folders[] = {
        "..\\elsewhere", "backups/../../elsewhere",  "/tmp", "\\tmp", "C:\\temp", "out",
        "out\\deeper",   std::string("back\0ups", 8)};
    for (const char* mode : modes)
        for (const std::string& folder : folders)
            EXPECT_EQ(
                post(mode, fields({{"backup_dir", folder}, {"fn", "x.db_bak"}, {"table_name", "orders"}})),
                "error: invalid backup folder")
                << mode << " " << folder;
    // Nothing was written through the symlink into the outside folder.
    EXPECT_TRUE(fs::is_empty(outside.path()));
    fs::remove(root() / "out");
    // Both separators and a leading ".\" name folders inside.
    for (const char* folder : {".\\backups", "./backups", "backups\\", ""})
        EXPECT_EQ(afterHeader(post("get_db_backups", fields({{"backup_dir", folder}}))).substr(0, 18),
                  "\r\n[backup_files]\r\n")
            << folder;
}

// A caller that hangs up stops the run's statement: the run ends as a failed one.
TEST_F(BackupEngine, ACallerThatHangsUpStopsTheRun) {
    execSqliteFile(root() / "big.db", kBigTable);
    AgentClient impatient = agent("big.db");
    // With a 300 ms read timeout, the client gives up and throws while the run over a million rows
    // is still going, which closes its connection.
    impatient.setReadTimeout(std::chrono::milliseconds(300));
    EXPECT_THROW(impatient.post("backup_database", fields({{"backup_dir", "backups"},
                                                           {"session_str", kIncremental},
                                                           {"workstation_id", "ws1"}})),
                 std::runtime_error);
    // The agent notices the closed connection while the run streams rows.
    std::string progress;
    // Polls the progress file every 50 ms, up to 200 times, until an error line appears.
    for (int wait = 0; wait < 200 && !contains(progress, "error: "); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        progress = readWhole(backups() / "backupsession_ws1.log");
    }
    EXPECT_TRUE(contains(progress, "processing row: 500\r\n")) << progress;
    EXPECT_TRUE(contains(progress, "\r\nerror: ")) << progress;
    EXPECT_FALSE(contains(progress, "[finalization]")) << progress;
    // The run stops as a failed one: its ".PART" volume stays, and there is no finalization and no
    // next-job file.
    EXPECT_EQ(backupFiles(), (std::set<std::string>{"big_JOB=00000_T.db_bak.PART", "backupsession_ws1.log"}));
}

TEST_F(BackupEngine, CancelMidRunStopsAtTheNextCheck) {
    execSqliteFile(root() / "big.db", kBigTable);
    // Starting the progress file first with init_backup_progress gives the later polls and the
    // cancel a file to work on. Its reply shows no earlier incremental state.
    ASSERT_EQ(afterHeader(post("init_backup_progress",
                               fields({{"backup_dir", "backups"},
                                       {"workstation_id", "ws1"},
                                       {"backup_type", "incremental_backup"}}),
                               "big.db")),
              "[last incremental state]\r\n");
    // The run is posted on its own thread and blocks there until it ends. Its reply is collected
    // later with get().
    auto running = std::async(std::launch::async, [] {
        return afterHeader(post(
            "backup_database",
            fields({{"backup_dir", "backups"}, {"session_str", kIncremental}, {"workstation_id", "ws1"}}),
            "big.db"));
    });
    // The run is one long request; the agent serves the progress polls and the cancel beside it.
    std::string position = "0";
    std::string seen;
    for (int poll = 0; poll < 500 && !contains(seen, "processing row: "); ++poll) {
        std::string reply = afterHeader(post("get_backup_progress",
                                             fields({{"backup_dir", "backups"},
                                                     {"workstation_id", "ws1"},
                                                     {"backup_type", "incremental_backup"},
                                                     {"stream_position", position}}),
                                             "big.db"));
        // The reply's text before "[stream_position]" is new progress; the number after its 19
        // characters is where the next poll resumes.
        std::size_t at = reply.find("[stream_position]\r\n");
        if (at != std::string::npos) {
            seen += reply.substr(0, at);
            position = trim(reply.substr(at + 19));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(contains(seen, "processing row: ")) << seen;
    // The cancel is sent only after some progress has been seen, so it lands mid-run.
    post(
        "cancel_backup",
        fields({{"backup_dir", "backups"}, {"workstation_id", "ws1"}, {"backup_type", "incremental_backup"}}),
        "big.db");
    // A cancelled run replies with nothing after the header.
    EXPECT_EQ(running.get(), "");

    std::string progress = readWhole(backups() / "backupsession_ws1.log");
    EXPECT_TRUE(endsWith(progress, "\r\n\r\n[finalization]\r\n<canceled>\r\n")) << progress;
    // The cancel request file is consumed, and the run finalizes as "<canceled>". The size bound
    // shows it stopped well before the whole table was written.
    EXPECT_FALSE(fs::exists(backups() / "backupsession_ws1.cancel"));
    EXPECT_EQ(backupFiles(), (std::set<std::string>{"big_JOB=00000_T.db_bak.PART", "backupsession_ws1.log"}));
    EXPECT_LT(fs::file_size(backupFile("big_JOB=00000_T.db_bak.PART")), 20'000'000u);
    EXPECT_EQ(afterHeader(post("get_db_backups", fields({{"backup_dir", "backups"}}), "big.db")),
              "\r\n[backup_files]\r\n");
    EXPECT_EQ(progressMode("check_backup_progress"), "[result]\r\n-2\r\n");
}

// Runs that complete, fail or are refused leave no descriptor open in the agent.
TEST_F(BackupEngine, RunsLeaveNoDescriptorsBehind) {
    // Counts the entries of the agent's /proc/<pid>/fd directory, which lists its open descriptors
    // on Linux.
    auto openDescriptors = [] {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry :
             fs::directory_iterator("/proc/" + std::to_string(s_agent->pid()) + "/fd"))
            ++count;
        return count;
    };
    auto settled = [&](std::size_t expected) {
        // Connections of earlier requests close a little after their replies.
        std::size_t count = openDescriptors();
        // Waits up to 100 × 20 ms for the count to fall back to `expected`.
        for (int wait = 0; wait < 100 && count > expected; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            count = openDescriptors();
        }
        return count;
    };
    // A first run and a pause let descriptors opened once, on first use, settle before the
    // baseline is taken.
    run(kIncremental);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::size_t before = openDescriptors();
    run(kIncremental);
    // A refused session, a missing table, a missing file and a progress poll cover failing and
    // refused paths as well as a completed run.
    run(std::string(kIncremental) + "[orders]\r\nid=abc\r\n");
    post("backup_table", fields({{"backup_dir", "backups"}, {"table_name", "missing"}}));
    post("download_backup_file", fields({{"backup_dir", "backups"}, {"fn", "sales_none.db_bak"}}));
    progressMode("get_backup_progress", "incremental_backup", "0");
    EXPECT_EQ(settled(before), before);
}

TEST_F(BackupEngine, ProgressModesFollowTheProgressFile) {
    // With no progress file, check gives -1 and a poll gives nothing.
    EXPECT_EQ(progressMode("check_backup_progress"), "[result]\r\n-1\r\n");
    EXPECT_EQ(progressMode("get_backup_progress", "incremental_backup", "0"), "");
    writeFile(backups() / "backupsession_ws1.nextjob.ini", "...[job_id]\r\n...00004\r\n");
    EXPECT_EQ(progressMode("init_backup_progress"),
              "[last incremental state]\r\n...[job_id]\r\n...00004\r\n");
    EXPECT_EQ(
        progressMode("get_backup_progress", "incremental_backup", "0"),
        "\r\n[progress]\r\ninitializing backup type: incremental_backup\r\n\r\n[stream_position]\r\n46\r\n");
    EXPECT_EQ(progressMode("get_backup_progress", "incremental_backup", "46"),
              "\r\n[progress]\r\n\r\n[stream_position]\r\n46\r\n");
    EXPECT_EQ(progressMode("get_backup_progress", "incremental_backup", "26"),
              "\r\n[progress]\r\nincremental_backup\r\n\r\n[stream_position]\r\n46\r\n");
    EXPECT_EQ(progressMode("check_backup_progress"), "[result]\r\n0\r\n");

    // A pending run written to 20 seconds ago holds off a second start for the rest of its minute.
    fs::last_write_time(backups() / "backupsession_ws1.log",
                        fs::file_time_type::clock::now() - std::chrono::seconds(20));
    EXPECT_EQ(progressMode("check_backup_progress"), "[result]\r\n20\r\n");
    EXPECT_EQ(progressMode("init_backup_progress"),
              "error: another backup is in progress. Please try in 40 seconds");
    // Another type has its own files.
    EXPECT_EQ(progressMode("init_backup_progress", "custom_backup"), "");
    EXPECT_EQ(readWhole(backups() / "custom_ws1.log"), "initializing backup type: custom_backup\r\n");
    // A stale run no longer does.
    fs::last_write_time(backups() / "backupsession_ws1.log",
                        fs::file_time_type::clock::now() - std::chrono::seconds(61));
    writeFile(backups() / "backupsession_ws1.cancel", "requesting cancel");
    // Past 60 s the pending run no longer blocks. Starting again also removes the stale cancel
    // request file.
    EXPECT_EQ(progressMode("init_backup_progress"),
              "[last incremental state]\r\n...[job_id]\r\n...00004\r\n");
    EXPECT_FALSE(fs::exists(backups() / "backupsession_ws1.cancel"));
    // A finished run does not either, however fresh.
    writeFile(backups() / "backupsession_ws1.log", "x\r\n[finalization]\r\n<completed>\r\n");
    // A log that ends in a finalization section reports -2, whatever its age, and does not block a
    // start.
    EXPECT_EQ(progressMode("check_backup_progress"), "[result]\r\n-2\r\n");
    EXPECT_EQ(progressMode("init_backup_progress"),
              "[last incremental state]\r\n...[job_id]\r\n...00004\r\n");

    // A cancel replies with nothing and leaves the request file for a running job to find.
    EXPECT_EQ(progressMode("cancel_backup"), "");
    EXPECT_EQ(readWhole(backups() / "backupsession_ws1.cancel"), "requesting cancel");
}

TEST_F(BackupEngine, ListingShowsFinishedVolumesOfTheDatabase) {
    // Only regular files of this database that start with "sales_" and end in ".db_bak" are
    // listed, each with its size. A ".PART" file, another database's volume, "salesJOB" without
    // the underscore and a directory are all left out.
    writeFile(backups() / "sales_JOB=00001_a.db_bak", "12345");
    writeFile(backups() / "sales_2010_CUSTOM_b.db_bak", "");
    writeFile(backups() / "sales_JOB=00002_c.db_bak.PART", "x");
    writeFile(backups() / "other_JOB=00001_d.db_bak", "x");
    writeFile(backups() / "salesJOB.db_bak", "x");
    fs::create_directory(backups() / "sales_folder.db_bak");
    std::string reply = afterHeader(post("get_db_backups", fields({{"backup_dir", "backups"}})));
    ASSERT_TRUE(startsWith(reply, "\r\n[backup_files]\r\n")) << reply;
    std::vector<std::string> lines = splitLines(reply.substr(18));
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()),
              (std::set<std::string>{"sales_JOB=00001_a.db_bak|5", "sales_2010_CUSTOM_b.db_bak|0"}));
    EXPECT_EQ(afterHeader(post("get_db_backups", fields({{"backup_dir", "absent"}}))),
              "\r\n[backup_files]\r\n");
}

TEST_F(BackupEngine, DownloadsComeInChunksOfAMillionBytes) {
    // The bytes repeat a pattern of 251 values, so a chunk taken from the wrong offset would not
    // match.
    std::string bytes(2'500'000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    writeFile(backups() / "sales_JOB=00001_a.db_bak", bytes);
    auto download = [](const std::string& from) {
        // The chunk_size of "5" does not shrink the chunks: the replies come in 1,000,000-byte
        // pieces.
        return afterHeader(post("download_backup_file", fields({{"backup_dir", "backups"},
                                                                {"fn", "sales_JOB=00001_a.db_bak"},
                                                                {"resume_from", from},
                                                                {"chunk_size", "5"}})));
    };
    auto hex = [&bytes](std::size_t from, std::size_t count) {
        std::string text;
        char pair[3];
        for (std::size_t i = from; i < from + count; ++i) {
            std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(bytes[i]));
            text += pair;
        }
        return text;
    };
    // From 2,000,000, only the remaining 500,000 bytes come back, and the next resume position is
    // the file's end.
    EXPECT_EQ(download("2000000"), "\r\n[total_file_size]\r\n2500000\r\n\r\n[resume_from]\r\n2000000\r\n"
                                   "\r\n[bytes_read]\r\n500000\r\n\r\n[next_resume_from]\r\n2500000\r\n"
                                   "\r\n[chunk]\r\n" +
                                       hex(2'000'000, 500'000) + "\r\n");
    std::string first = download("");
    EXPECT_TRUE(startsWith(first, "\r\n[total_file_size]\r\n2500000\r\n\r\n[resume_from]\r\n0\r\n"
                                  "\r\n[bytes_read]\r\n1000000\r\n\r\n[next_resume_from]\r\n1000000\r\n"))
        << first.substr(0, 200);
    // An empty resume position starts at 0, and the chunk is the first million bytes as two
    // uppercase hex digits each.
    EXPECT_TRUE(endsWith(first, "\r\n[chunk]\r\n" + hex(0, 1'000'000) + "\r\n"));
    // Resuming at the end gives zero bytes, an empty chunk and an unchanged position.
    EXPECT_EQ(download("2500000"),
              "\r\n[total_file_size]\r\n2500000\r\n\r\n[resume_from]\r\n2500000\r\n"
              "\r\n[bytes_read]\r\n0\r\n\r\n[next_resume_from]\r\n2500000\r\n\r\n[chunk]\r\n\r\n");
}

TEST_F(BackupEngine, DownloadsStayInsideTheBackupFolder) {
    TempFolder outside;
    writeFile(outside.path() / "secret.db_bak", "secret");
    fs::create_symlink(outside.path() / "secret.db_bak", backups() / "link.db_bak");
    fs::create_directory(backups() / "sub");
    writeFile(backups() / "sub" / "a.db_bak", "a");
    // Each name is refused: parent references with either separator, a file in a subfolder, "..",
    // the empty name, an absolute path, and a symlink inside the folder that leads to a file
    // outside it.
    for (const std::string& name :
         {std::string("../tessix.config"), std::string("..\\tessix.config"), std::string("sub/a.db_bak"),
          std::string(".."), std::string(""), std::string("/etc/passwd"), std::string("link.db_bak")})
        EXPECT_EQ(post("download_backup_file", fields({{"backup_dir", "backups"}, {"fn", name}})),
                  "error: invalid file name")
            << name;
    // A file that is not there fails the request as a server error, with no chunk.
    AgentReply missing =
        agent().post("download_backup_file", fields({{"backup_dir", "backups"}, {"fn", "none"}}));
    EXPECT_FALSE(contains(missing.text, "[chunk]")) << missing.text;
    EXPECT_TRUE(contains(missing.text, "Server Error")) << missing.text;
}

TEST_F(BackupEngine, ASingleTableWithAndWithoutCondition) {
    auto backupTable = [](const std::string& table, const std::string& condition) {
        return afterHeader(
            post("backup_table",
                 fields({{"backup_dir", "backups"}, {"table_name", table}, {"sql_condition", condition}})));
    };
    // With no condition, the volume holds every row, and its condition line is empty.
    EXPECT_EQ(backupTable("orders", ""), "");
    EXPECT_EQ(volume("sales_TABLE_orders_T.db_bak"),
              std::string("[orders]\r\n") + kOrdersSchema +
                  "\r\n//condition:\r\n1\ttea\tT\r\n2\ta<tessix:tab>b\tT\r\n3\tcake\tT\r\n\r\n");
    fs::remove_all(backups());
    fs::create_directory(backups());

    // The condition is trimmed, prefixed with "where", and its line breaks are written as "<br>"
    // on the volume's condition line.
    EXPECT_EQ(backupTable("orders", "  id > 1\r\nand\nitem <> 'tea' "), "");
    EXPECT_EQ(volume("sales_TABLE_orders_T.db_bak"),
              std::string("[orders]\r\n") + kOrdersSchema +
                  "\r\n//condition:  where id > 1<br>and<br>item <> "
                  "'tea'\r\n2\ta<tessix:tab>b\tT\r\n3\tcake\tT\r\n\r\n");
    fs::remove_all(backups());
    fs::create_directory(backups());

    // The condition filters; a second statement behind it never runs on this page.
    EXPECT_EQ(backupTable("orders", "id = 3; DELETE FROM orders"), "");
    EXPECT_TRUE(contains(volume("sales_TABLE_orders_T.db_bak"),
                         "//condition:  where id = 3; DELETE FROM orders\r\n"
                         "3\tcake\tT\r\n\r\n"));
    // orders still has 3 rows, so the DELETE after the condition never ran.
    EXPECT_EQ(afterHeader(post("open_sql", fields({{"sql", "select count(*) n from orders"}})))
                      .find("<td>3</table>") != std::string::npos,
              true);
    fs::remove_all(backups());
    fs::create_directory(backups());

    // A table name cannot lead the file out of the folder.
    std::string reply = backupTable("../escape", "");
    EXPECT_TRUE(startsWith(reply, "error: no such table: ../escape")) << reply;
    // The table name's "/" becomes "_", so the file stays inside the backups folder, and the run
    // fails on the missing table.
    EXPECT_EQ(backupFiles(), std::set<std::string>{"sales_TABLE_.._escape_T.db_bak"});
    EXPECT_FALSE(fs::exists(root() / "escape"));
}

} // namespace
} // namespace tessix::test
