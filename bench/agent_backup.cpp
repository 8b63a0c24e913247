// Throughput and memory of the agent's backup run: a 5-column SQLite table of N rows backed up through a real
// tessix-agent (one "backup_database" request on loopback), against the sqlite3 shell writing the same rows
// as tab-separated text in the same run. Reports rows per second of both, their ratio and the agent's peak
// resident memory (VmHWM) after the run, each size on a fresh agent so that the peaks compare.
//
// usage: agent_backup [ROWS...]   (default 100000 1000000)

#include "bench_agent.h"

#include <cstdio>
#include <functional>
#include <httplib.h>
#include <sqlite3.h>
#include <vector>

namespace {

// Rebuilds the file from scratch for each size. The recursive CTE yields ids 1..rows; for n =
// 1500, qty is 500, name is "customer name 1500" and price is 1875.0.
void createTable(const std::filesystem::path& file, long rows) {
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string sql =
        "CREATE TABLE t (id INTEGER PRIMARY KEY, qty INT, name TEXT, price REAL, added DATETIME);"
        "WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < " +
        std::to_string(rows) +
        ") INSERT INTO t SELECT n, n % 1000, 'customer name ' || n, n * 1.25, "
        "datetime(1700000000 + n, 'unixepoch') FROM seq;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Measures wall-clock time whether or not the work succeeds; the result goes to ok.
double secondsOf(const std::function<bool()>& work, bool& ok) {
    auto started = bench::Clock::now();
    ok = work();
    return std::chrono::duration<double>(bench::Clock::now() - started).count();
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<long> sizes = bench::sizesOf(argc, argv, {100000, 1000000});
    // Named by the process id, so runs at the same time use separate folders.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessix-agent-backup-" + std::to_string(getpid()));
    bench::writeAgentFiles(folder);
    std::filesystem::create_directories(folder / "backups");

    int failures = 0;
    std::printf("%10s %14s %14s %7s %12s %12s\n", "rows", "agent rows/s", "sqlite3 rows/s", "ratio",
                "VmHWM kB", "volume MB");
    for (long rows : sizes) {
        std::filesystem::path database = folder / "bench.db";
        createTable(database, rows);
        int port = 0;
        // startAgent fills port with the port the agent listens on.
        pid_t agent = bench::startAgent(folder, port);

        tessix::FormFields fields;
        tessix::setScrambledField(fields, "mode", "backup_database");
        tessix::setScrambledField(fields, "backup_dir", "backups");
        tessix::setScrambledField(fields, "session_str", "[job_type]\r\nincremental_backup\r\n");
        tessix::setScrambledField(fields, "workstation_id", "bench");
        bench::AgentPost post = bench::agentPost(fields, "Data Source=./bench.db");
        bool agentOk = false;
        double agentSeconds = secondsOf(
            [&] {
                httplib::Client client("127.0.0.1", port);
                // A large backup can take minutes, so the read timeout is raised to 600 seconds.
                client.set_read_timeout(std::chrono::seconds(600));
                auto result = client.Post(post.path.c_str(), post.body, "application/x-www-form-urlencoded");
                // Success needs status 200 and "exported ok" in the reply; anything else prints up
                // to 2000 bytes of the reply, or the client error.
                if (result && result->status == 200 && result->body.find("exported ok") != std::string::npos)
                    return true;
                std::fprintf(stderr, "agent reply: %s\n",
                             result ? result->body.substr(0, 2000).c_str()
                                    : httplib::to_string(result.error()).c_str());
                return false;
            },
            agentOk);
        // Read before stopping, while the agent's /proc entry still exists.
        long peak = bench::procStatusKilobytes(agent, "VmHWM");
        bench::stopAgent(agent);

        double volumeBytes = 0;
        // If several .db_bak files exist, the size of the last one listed is kept.
        for (const auto& entry : std::filesystem::directory_iterator(folder / "backups"))
            if (entry.path().extension() == ".db_bak")
                volumeBytes = static_cast<double>(entry.file_size());
        // Emptied and recreated so that the next size starts with no volumes.
        std::filesystem::remove_all(folder / "backups");
        std::filesystem::create_directories(folder / "backups");

        bool shellOk = false;
        std::string command = "sqlite3 '" + database.string() + "' '.mode tabs' 'select * from t' > '" +
                              (folder / "shell.tsv").string() + "'";
        // The shell counts as successful only with exit status 0.
        double shellSeconds = secondsOf([&] { return std::system(command.c_str()) == 0; }, shellOk);
        std::filesystem::remove(folder / "shell.tsv");

        // A failed size prints no figures but counts toward the exit status.
        if (!agentOk || !shellOk) {
            std::printf("%10ld run failed (agent %s, sqlite3 %s)\n", rows, agentOk ? "ok" : "failed",
                        shellOk ? "ok" : "failed");
            ++failures;
            continue;
        }
        // ratio = shellSeconds / agentSeconds, so above 1 means the agent was faster: 2 s against
        // 1 s prints 2.00. Volume is in decimal megabytes.
        std::printf("%10ld %14.0f %14.0f %7.2f %12ld %12.1f\n", rows, rows / agentSeconds,
                    rows / shellSeconds, shellSeconds / agentSeconds, peak, volumeBytes / 1e6);
    }
    std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
