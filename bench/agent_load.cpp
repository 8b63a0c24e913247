// Load test of tessix-agent: N concurrent keep-alive clients post a fixed number of requests to a real agent
// on loopback ("test_http", the framing floor, and "open_sql" of a 100-row select on the SQLite page) and
// report requests per second and latency percentiles. Bounded in count and time; loopback only.
//
// With --soak S it instead runs a soak: N normal clients (keep-alive "open_sql") beside as many hostile ones
// (idle kept-alive connections, heads and bodies sent a byte at a time) for S seconds, reporting the normal
// clients' latency, errors and the agent's resident memory; then it runs failing statements and reports the
// agent's open descriptors before and after.
//
// usage: agent_load [--clients N] [--requests N] [--open-sql-requests N] [--max-seconds S]
//        agent_load --soak S [--clients N] [--failing-statements N]

#include "bench_agent.h"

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
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::Clock;
using bench::procStatusKilobytes;
using bench::readWhole;
using bench::startAgent;

struct Options {
    int clients = 8;
    int requests = 50000;
    int openSqlRequests = 10000;
    int maxSeconds = 60;
    int soakSeconds = 0;
    int failingStatements = 2000;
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

void prepareFolder(const std::filesystem::path& folder) {
    bench::writeAgentFiles(folder);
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

void stopAgent(pid_t agent, const std::filesystem::path& folder) {
    bench::stopAgent(agent);
    std::filesystem::remove_all(folder);
}

// The SQL Server page answers "test_http" before it connects; a ".db" data source goes to the SQLite page.
Scenario scenario(const std::string& name, const std::string& mode, const std::string& connectionString,
                  const std::string& sql, const std::string& mustContain, int requests) {
    tessix::FormFields fields;
    tessix::setScrambledField(fields, "mode", mode);
    if (!sql.empty())
        tessix::setScrambledField(fields, "sql", sql);
    bench::AgentPost post = bench::agentPost(fields, connectionString);
    return {name, post.path, post.body, mustContain, requests};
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
        else if (name == "--soak")
            options.soakSeconds = value;
        else if (name == "--failing-statements")
            options.failingStatements = value;
    }
    return options;
}

// What a hostile client does: hold a kept-alive connection idle, or send a head or a body a byte at a time.
enum class Hostility { Idle, SlowHead, SlowBody };

int connectTo(int port) {
    int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// True once the agent has closed the connection (read and dropped whatever it sent before).
bool closedByPeer(int descriptor, int waitMilliseconds) {
    pollfd watched{descriptor, POLLIN, 0};
    if (poll(&watched, 1, waitMilliseconds) <= 0)
        return false;
    char buffer[4096];
    return recv(descriptor, buffer, sizeof(buffer), 0) <= 0;
}

// Keeps one hostile connection open until the deadline, opening a new one whenever the agent closes it.
void hostileClient(int port, Hostility kind, Clock::time_point deadline, std::atomic<int>& reconnects) {
    while (Clock::now() < deadline) {
        int descriptor = connectTo(port);
        if (descriptor < 0)
            return;
        std::string start = kind == Hostility::Idle ? "GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n"
                            : kind == Hostility::SlowHead
                                ? "POST /TessixCe.aspx HTTP/1.1\r\nHost: x\r\n"
                                : "POST /TessixCe.aspx HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n";
        send(descriptor, start.data(), start.size(), MSG_NOSIGNAL);
        while (Clock::now() < deadline && !closedByPeer(descriptor, 500)) {
            if (kind != Hostility::Idle)
                send(descriptor, "a", 1, MSG_NOSIGNAL);
        }
        close(descriptor);
        ++reconnects;
    }
}

// Counted once the clients that hung up last have been seen to go and their sockets closed.
long openDescriptors(pid_t pid) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        ++count;
    return count;
}

int soak(pid_t agent, int port, const Options& options) {
    Scenario normal = scenario("open_sql 100 rows", "open_sql", "Data Source=./bench.db",
                               "select * from items order by id", "<tr><td>100<td>100<td>", 1 << 30);
    long rssStart = procStatusKilobytes(agent, "VmRSS");
    auto deadline = Clock::now() + std::chrono::seconds(options.soakSeconds);
    std::atomic<int> reconnects{0};
    std::vector<std::thread> hostile;
    for (int i = 0; i < options.clients; ++i)
        hostile.emplace_back(hostileClient, port, static_cast<Hostility>(i % 3), deadline,
                             std::ref(reconnects));
    Options normalOptions = options;
    normalOptions.maxSeconds = options.soakSeconds;
    Outcome outcome = run(normal, port, normalOptions);
    for (std::thread& thread : hostile)
        thread.join();
    long rssEnd = procStatusKilobytes(agent, "VmRSS");
    std::printf(
        "soak %d s: %d normal clients (keep-alive open_sql of 100 rows), %d hostile (idle, slow head, "
        "slow body), %d hostile connections closed by the agent\n",
        options.soakSeconds, options.clients, options.clients, reconnects.load());
    std::printf("normal requests %d, errors %d, p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", outcome.done,
                outcome.errors, percentile(outcome.latenciesMs, 0.50), percentile(outcome.latenciesMs, 0.99),
                percentile(outcome.latenciesMs, 1.0));
    std::printf("agent RSS %ld KiB at start, %ld KiB at end\n", rssStart, rssEnd);

    Scenario failing = scenario("failing statement", "open_sql", "Data Source=./bench.db",
                                "select * from no_such_table", "no such table", options.failingStatements);
    long descriptorsBefore = openDescriptors(agent);
    Options one = options;
    one.clients = 1;
    Outcome failed = run(failing, port, one);
    long descriptorsAfter = openDescriptors(agent);
    std::printf("%d failing statements (%d not answered with the error): open descriptors %ld before, %ld "
                "after\n",
                failed.done, failed.errors, descriptorsBefore, descriptorsAfter);
    return outcome.errors + failed.errors;
}

} // namespace

int main(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessix-agent-load-" + std::to_string(getpid()));
    prepareFolder(folder);
    int port = 0;
    pid_t agent = startAgent(folder, port);

    if (options.soakSeconds > 0) {
        int errors = soak(agent, port, options);
        stopAgent(agent, folder);
        return errors == 0 ? 0 : 1;
    }
    std::vector<Scenario> scenarios = {
        scenario("test_http", "test_http", "Data Source=unused", "", "tessix_ASPX_1.0.0.64",
                 options.requests),
        scenario("open_sql 100 rows", "open_sql", "Data Source=./bench.db", "select * from items order by id",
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
    stopAgent(agent, folder);
    return failures == 0 ? 0 : 1;
}
