// Throughput and memory of a TSV import: an 8-column TSV file of N rows imported by `tessix-cli import` into
// a SQLite table through a real tessix-agent on loopback, against the sqlite3 shell importing the same file
// (".mode tabs", ".import") in the same run. Reports rows per second of both, their ratio and the peak
// resident memory of the importing tessix-cli process; the import's memory is bounded by its reads of the
// file, so the peak must not grow with the file.
//
// usage: import_agent_bench [ROWS...]   (default 100000 200000 400000)
// The ratio target (>= 0.2 of sqlite3's rows per second) is checked at 200,000 rows, the flat memory between
// the smallest and the largest size (at most 25% more).

#include "bench_agent.h"
#include "project/project_list.h"
#include "project/settings_folder.h"

#include <cstdio>
#include <iterator>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr long kRatioRows = 200000;
constexpr double kRatioTarget = 0.2;
constexpr double kMemoryGrowthLimit = 1.25;

// The file: its schema line, then rows of 8 columns (numbers, texts, a date).
void writeTsv(const std::filesystem::path& file, long rows) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fputs("id:int\tqty:int\tname:nvarchar:60\tprice:float\tadded:datetime\tcode:nvarchar:12\tflag:int\t"
               "note:nvarchar:100\r\n",
               out);
    for (long i = 1; i <= rows; ++i)
        std::fprintf(out,
                     "%ld\t%ld\tcustomer name %ld\t%ld.25\t2024-%02ld-%02ld 10:%02ld:00\tC-%06ld\t%ld\t"
                     "a note about row %ld that is a little longer\r\n",
                     i, i % 1000, i, i % 5000, i % 12 + 1, i % 28 + 1, i % 60, i, i % 2, i);
    std::fclose(out);
}

void execSql(const std::filesystem::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        std::fprintf(stderr, "sqlite: %s\n", message ? message : "?");
    sqlite3_free(message);
    sqlite3_close(db);
}

long countRows(const std::filesystem::path& database, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    long count = -1;
    if (sqlite3_prepare_v2(db, ("select count(*) from " + table).c_str(), -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

struct ProcessRun {
    int status = -1;
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKilobytes = 0;
};

double secondsOf(const timeval& time) {
    return time.tv_sec + time.tv_usec / 1e6;
}

// The processor time a process has used so far (user and system), from /proc.
double processorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::atol(field.c_str());
    return double(ticks) / sysconf(_SC_CLK_TCK);
}

// Runs a program with its standard output and error into `log`, and waits for it.
ProcessRun runProcess(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto started = bench::Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int descriptor = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(descriptor, STDOUT_FILENO);
        dup2(descriptor, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    ProcessRun run;
    struct rusage usage {};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(bench::Clock::now() - started).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    run.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    return run;
}

// The settings folder of tessix-cli with the project "Bench" on the agent's SQLite file.
void writeProject(const std::filesystem::path& settings, int port) {
    tessix::setSettingsFolderOverride(settings.string());
    tessix::ProjectList list;
    tessix::Project& project = list.createProject();
    project.projectName = "Bench";
    project.localWebServer = false;
    project.tessixUrl = "http://127.0.0.1:" + std::to_string(port) + "/Tessix.aspx";
    project.tessixUserName = "tessix_user1";
    project.tessixPassword = "bench-password";
    project.type1ConnectionString = "Data Source=./bench.db";
    project.defaultDatabase = "bench";
    list.saveProjectList();
    tessix::setSettingsFolderOverride("");
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<long> sizes = bench::sizesOf(argc, argv, {100000, 200000, 400000});
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessix-import-bench-" + std::to_string(getpid()));
    bench::writeAgentFiles(folder);
    const std::filesystem::path database = folder / "bench.db";
    int port = 0;
    const pid_t agent = bench::startAgent(folder, port);
    writeProject(folder / "settings", port);

    int failures = 0;
    std::printf("%10s %14s %14s %7s %14s %10s %12s\n", "rows", "import rows/s", "sqlite3 rows/s", "ratio",
                "cli peak kB", "cli cpu s", "agent cpu s");
    std::vector<long> peaks;
    for (long rows : sizes) {
        const std::filesystem::path tsv = folder / "rows.tsv";
        writeTsv(tsv, rows);
        std::filesystem::remove(database);
        execSql(database, "create table t (id integer, qty integer, name text, price real, added datetime, "
                          "code text, flag integer, note text)");

        const ProcessRun shell =
            runProcess({"sqlite3", database.string(), ".mode tabs", ".import " + tsv.string() + " s"},
                       folder / "sqlite3.log");
        const double agentBefore = processorSeconds(agent);
        const ProcessRun cli =
            runProcess({TESSIX_CLI_BINARY, "import", "--settings", (folder / "settings").string(),
                        "--project", "Bench", "--table", "t", tsv.string()},
                       folder / "cli.log");
        const double agentSeconds = processorSeconds(agent) - agentBefore;
        const long imported = countRows(database, "t");
        const long shellRows = countRows(database, "s");
        if (cli.status != 0 || imported != rows || shellRows != rows) {
            std::fprintf(stderr, "rows %ld: tessix-cli status %d, %ld rows; sqlite3 %ld rows\n%s\n", rows,
                         cli.status, imported, shellRows,
                         bench::readWhole(folder / "cli.log").substr(0, 2000).c_str());
            ++failures;
            continue;
        }
        const double importRate = rows / cli.seconds;
        const double shellRate = rows / shell.seconds;
        const double ratio = importRate / shellRate;
        std::printf("%10ld %14.0f %14.0f %7.2f %14ld %10.2f %12.2f\n", rows, importRate, shellRate, ratio,
                    cli.peakKilobytes, cli.cpuSeconds, agentSeconds);
        peaks.push_back(cli.peakKilobytes);
        if (rows == kRatioRows && ratio < kRatioTarget) {
            std::printf("  below the target of %.1f x sqlite3\n", kRatioTarget);
            ++failures;
        }
    }
    if (peaks.size() >= 2 && peaks.back() > peaks.front() * kMemoryGrowthLimit) {
        std::printf("  the peak memory grew with the file: %ld kB -> %ld kB\n", peaks.front(), peaks.back());
        ++failures;
    }
    kill(agent, SIGTERM);
    waitpid(agent, nullptr, 0);
    std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
