// Load test of tessix-agent: N concurrent keep-alive clients post a fixed number of requests to a real agent
// on loopback ("test_http", the framing floor, and "open_sql" of a 100-row select on the SQLite page) and
// report requests per second and latency percentiles. Bounded in count and time; loopback only.
//
// usage: agent_load [--clients N] [--requests N] [--open-sql-requests N] [--max-seconds S]

#include "protocol/agent_request.h"
#include "protocol/request_body.h"
#include "protocol/scramble.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int clients = 8;
    int requests = 50000;
    int openSqlRequests = 10000;
    int maxSeconds = 60;
};

struct Scenario {
    std::string name;
    std::string path;
    std::string body;
    std::string mustContain;
    int requests;
};

struct Outcome {
    int done = 0;
    int errors = 0;
    double seconds = 0;
    std::vector<double> latenciesMs;
};

std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void prepareFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "tessix.config") << "[tessix_username]\r\ntessix_user1\r\n[tessix_password]\r\n"
                                            << tessix::EncryptX("bench-password") << "\r\n";
    std::ofstream(folder / "web.config")
        << "<configuration><appSettings><add key=\"use_compression\" value=\"false\"/></appSettings>"
           "<system.web><customErrors mode=\"Off\"/></system.web></configuration>";
    sqlite3* db = nullptr;
    sqlite3_open((folder / "bench.db").c_str(), &db);
    sqlite3_exec(
        db,
        "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(40), price DECIMAL(10,2), added DATETIME);"
        "WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 100) "
        "INSERT INTO items SELECT n, 'item <' || n || '>', n * 1.25, '2024-01-02 03:04:05' FROM seq;",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

pid_t startAgent(const std::filesystem::path& folder, int& port) {
    std::filesystem::path log = folder / "agent.log";
    pid_t pid = fork();
    if (pid == 0) {
        int descriptor = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(descriptor, STDERR_FILENO);
        execl(TESSIX_AGENT_BINARY, TESSIX_AGENT_BINARY, "--root", folder.c_str(), "--bind", "127.0.0.1",
              "--port", "0", "--quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        std::string text = readWhole(log);
        std::size_t marker = text.find("127.0.0.1:");
        if (marker != std::string::npos && text.find('\n', marker) != std::string::npos) {
            port = std::stoi(text.substr(marker + 10));
            return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGTERM);
    throw std::runtime_error("the agent did not start");
}

// The SQL Server page answers "test_http" before it connects; a ".db" data source goes to the SQLite page.
Scenario scenario(const std::string& name, const std::string& mode, const std::string& connectionString,
                  const std::string& sql, const std::string& mustContain, int requests) {
    tessix::FormFields fields;
    tessix::setScrambledField(fields, "mode", mode);
    if (!sql.empty())
        tessix::setScrambledField(fields, "sql", sql);
    std::string url = tessix::composeAgentRequest(
        fields, {"http://127.0.0.1/Tessix.aspx", "tessix_user1", "bench-password", connectionString});
    return {name, url.substr(url.find('/', 7)), tessix::urlEncodedBody(fields), mustContain, requests};
}

Outcome run(const Scenario& scenario, int port, const Options& options) {
    std::atomic<int> next{0};
    std::atomic<int> errors{0};
    std::mutex latencyMutex;
    Outcome outcome;
    auto deadline = Clock::now() + std::chrono::seconds(options.maxSeconds);
    auto started = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < options.clients; ++c) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::vector<double> latencies;
            while (next.fetch_add(1) < scenario.requests && Clock::now() < deadline) {
                auto sent = Clock::now();
                auto result =
                    client.Post(scenario.path.c_str(), scenario.body, "application/x-www-form-urlencoded");
                latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!result || result->status != 200 ||
                    result->body.find(scenario.mustContain) == std::string::npos)
                    ++errors;
            }
            std::lock_guard lock(latencyMutex);
            outcome.latenciesMs.insert(outcome.latenciesMs.end(), latencies.begin(), latencies.end());
        });
    }
    for (std::thread& client : clients)
        client.join();
    outcome.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    outcome.done = static_cast<int>(outcome.latenciesMs.size());
    outcome.errors = errors.load();
    return outcome;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()))];
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        int value = std::max(1, std::atoi(argv[i + 1]));
        if (name == "--clients")
            options.clients = value;
        else if (name == "--requests")
            options.requests = value;
        else if (name == "--open-sql-requests")
            options.openSqlRequests = value;
        else if (name == "--max-seconds")
            options.maxSeconds = value;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessix-agent-load-" + std::to_string(getpid()));
    prepareFolder(folder);
    int port = 0;
    pid_t agent = startAgent(folder, port);

    std::vector<Scenario> scenarios = {
        scenario("test_http", "test_http", "Data Source=unused", "", "tessix_ASPX_1.0.0.64",
                 options.requests),
        scenario("open_sql 100 rows", "open_sql", "Data Source=bench.db", "select * from items order by id",
                 "<tr><td>100<td>100<td>", options.openSqlRequests),
    };
    int failures = 0;
    std::printf("%d clients, loopback port %d\n", options.clients, port);
    std::printf("%-20s %9s %7s %10s %9s %9s\n", "scenario", "requests", "errors", "req/s", "p50 ms",
                "p99 ms");
    for (const Scenario& s : scenarios) {
        Outcome outcome = run(s, port, options);
        failures += outcome.errors;
        std::printf("%-20s %9d %7d %10.0f %9.3f %9.3f\n", s.name.c_str(), outcome.done, outcome.errors,
                    outcome.done / outcome.seconds, percentile(outcome.latenciesMs, 0.50),
                    percentile(outcome.latenciesMs, 0.99));
    }
    kill(agent, SIGTERM);
    waitpid(agent, nullptr, 0);
    std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
