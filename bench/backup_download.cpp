// Downloading a backup volume through the client's chunked download against a real tessix-agent on loopback,
// compared in the same run with fetching the same file with curl from a plain static HTTP server. Then the
// parts of one chunk on their own: the agent's answer (hexadecimal text over HTTP), the client's handling of
// the reply, the decoding and the writes.
//
// usage: backup_download [--megabytes N] [--rounds N]

#include "bench_agent.h"
#include "client/agent_table.h"
#include "client/hex_chunk.h"
#include "protocol/agent_request.h"
#include "protocol/reply_checks.h"
#include "protocol/reply_decode.h"
#include "protocol/request_body.h"
#include "protocol/scramble.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <httplib.h>
#include <random>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The volume's file name serves as the file under the agent's "backups" folder, as the static
// server's URL path and as the "fn" field of the chunk request.
constexpr const char* kVolume = "bench_volume.db_bak";

// The steady clock keeps wall-clock adjustments out of the timings.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Builds the agent's folder: the credentials and web.config, an empty SQLite file that the
// connection string names, and a volume of `bytes` pseudo-random bytes. The fixed seed 42 gives
// every run the same content.
void prepareFolder(const fs::path& folder, std::size_t bytes) {
    bench::writeAgentFiles(folder);
    fs::create_directories(folder / "backups");
    sqlite3* db = nullptr;
    // sqlite3_open creates the file when it is absent, and closing it at once leaves an empty
    // database.
    sqlite3_open((folder / "bench.db").c_str(), &db);
    sqlite3_close(db);
    std::mt19937_64 random(42);
    std::string block(1 << 20, '\0');
    std::ofstream volume(folder / "backups" / kVolume, std::ios::binary);
    // The last block is cut short. With bytes = 2,500,000 the writes are 1,048,576, then
    // 1,048,576, then 402,848 bytes.
    for (std::size_t written = 0; written < bytes; written += block.size()) {
        // The block is refilled 8 bytes at a time on every pass, so the blocks differ. Because 1
        // << 20 is a multiple of 8, no copy runs past its end.
        for (std::size_t i = 0; i < block.size(); i += 8) {
            const std::uint64_t value = random();
            std::memcpy(block.data() + i, &value, 8);
        }
        volume.write(block.data(), std::streamsize(std::min(block.size(), bytes - written)));
    }
}

// Uses the account and the "bench-password" that writeAgentFiles stored, so the agent accepts the
// client.
void configure(tessix::AgentTable& client, const fs::path& folder, int port) {
    client.settings().mssqlApplicationUrl = "http://127.0.0.1:" + std::to_string(port) + "/Tessix.aspx";
    client.settings().tessixUserName = "tessix_user1";
    client.settings().tessixPassword = "bench-password";
    client.settings().mssqlConnectionString = "Data Source=" + (folder / "bench.db").string();
    client.settings().settingsFolder = folder.string();
}

// Megabytes here are 10^6 bytes per second. For example, 200,000,000 bytes in 0.5 s give 400 MB/s.
double throughput(std::size_t bytes, double seconds) {
    return double(bytes) / 1e6 / seconds;
}

// The chunk request the client sends, for posting it without the client.
bench::AgentPost chunkRequest(const fs::path& folder, std::int64_t offset) {
    // The chunk size of 1,000,000 matches the size that main assumes when it counts chunks and
    // slices hex text.
    tessix::FormFields fields;
    tessix::setScrambledField(fields, "mode", "download_backup_file");
    tessix::setScrambledField(fields, "backup_dir", "backups");
    tessix::setScrambledField(fields, "fn", kVolume);
    tessix::setScrambledField(fields, "resume_from", std::to_string(offset));
    tessix::setScrambledField(fields, "chunk_size", "1000000");
    // The composed URL has no port. Keeping only its path lets callers post it to whatever port
    // the agent got.
    return bench::agentPost(fields, "Data Source=" + (folder / "bench.db").string());
}

} // namespace

int main(int argc, char** argv) {
    std::size_t megabytes = 200;
    int rounds = 3;
    // Options are read in pairs, and unknown names are skipped. A final option with no value after
    // it is ignored. A value that is not a number makes stoul or stoi throw.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--megabytes")
            megabytes = std::size_t(std::stoul(argv[i + 1]));
        else if (option == "--rounds")
            rounds = std::stoi(argv[i + 1]);
    }
    // Megabytes are decimal here: 200 gives 200,000,000 bytes.
    const std::size_t bytes = megabytes * 1000000;
    // The process id in the folder name keeps concurrent runs of the benchmark from sharing files.
    const fs::path folder = fs::temp_directory_path() / ("tessix-backup-bench-" + std::to_string(getpid()));
    prepareFolder(folder, bytes);
    int agentPort = 0;
    // Blocks until the agent logs its port, or throws after 10 s.
    const pid_t agent = bench::startAgent(folder, agentPort);

    // The baseline server serves the backups folder on a port the system chooses.
    httplib::Server statics;
    statics.set_mount_point("/", (folder / "backups").string());
    const int staticPort = statics.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { statics.listen_after_bind(); });
    // Spins until the server is listening, so the first curl does not find a closed port.
    while (!statics.is_running())
        std::this_thread::yield();

    std::printf("volume: %zu bytes, %d rounds, best of each\n", bytes, rounds);
    // A start of 1e9 seconds ensures the first round's time always replaces it.
    double bestCurl = 1e9;
    double bestClient = 1e9;
    const fs::path curlTarget = folder / "curl.out";
    const std::string local = (folder / "client.out").string();
    for (int round = 0; round < rounds; ++round) {
        // Removes the last round's output so that the size check sees only this round's file.
        fs::remove(curlTarget);
        Clock::time_point start = Clock::now();
        const std::string command = "curl -s -o '" + curlTarget.string() +
                                    "' 'http://127.0.0.1:" + std::to_string(staticPort) + "/" + kVolume + "'";
        // The size check catches a curl that exits 0 but saved an error page or a short file.
        if (std::system(command.c_str()) != 0 || fs::file_size(curlTarget) != bytes)
            throw std::runtime_error("curl failed");
        bestCurl = std::min(bestCurl, secondsSince(start));

        fs::remove(local);
        // A fresh client each round, built before the clock restarts, so only the download is
        // timed.
        tessix::StderrReporter reporter;
        tessix::AgentTable client(reporter);
        configure(client, folder, agentPort);
        start = Clock::now();
        const tessix::BackupDownloadResult result = client.downloadBackupFile("backups", kVolume, local, {});
        if (result.kind != tessix::BackupDownloadResult::Kind::Done || fs::file_size(local) != bytes)
            throw std::runtime_error("the download failed: " + result.message);
        bestClient = std::min(bestClient, secondsSince(start));
    }
    // Compares only the last round's two files. Both are read whole into memory.
    if (bench::readWhole(local) != bench::readWhole(curlTarget))
        throw std::runtime_error("the downloaded volume differs from the file");
    std::printf("curl from a static server:  %7.3f s  %8.1f MB/s\n", bestCurl, throughput(bytes, bestCurl));
    std::printf("client chunked download:    %7.3f s  %8.1f MB/s  (%.2f x curl)\n", bestClient,
                throughput(bytes, bestClient), bestCurl / bestClient);

    // Where the time of one chunk goes, over the first chunks: the agent and the transfer (curl posting the
    // same chunk request on one kept-alive connection), then each step of the client on a real reply.
    const int chunks = int(std::min<std::size_t>(50, bytes / 1000000));
    // Every post asks for offset 0, so each one returns the first chunk.
    const auto [path, body] = chunkRequest(folder, 0);
    const fs::path bodyFile = folder / "request.body";
    std::ofstream(bodyFile, std::ios::binary) << body;
    std::string curlPosts = "curl -s --data-binary @'" + bodyFile.string() + "'";
    // The same URL is repeated once per chunk in one curl command, so curl reuses its connection.
    // The per-chunk figure includes curl's own start-up.
    for (int chunk = 0; chunk < chunks; ++chunk)
        curlPosts += " 'http://127.0.0.1:" + std::to_string(agentPort) + path + "'";
    curlPosts += " > /dev/null";
    Clock::time_point start = Clock::now();
    if (std::system(curlPosts.c_str()) != 0)
        throw std::runtime_error("curl could not post the chunk requests");
    const double agentAndTransfer = secondsSince(start) / chunks;

    httplib::Client raw("127.0.0.1", agentPort);
    // One real reply, fetched once, is the input that every step below works on.
    const auto sample = raw.Post(path, body, "application/x-www-form-urlencoded");
    if (!sample || sample->status != 200)
        throw std::runtime_error("a chunk request failed");
    const std::string reply = sample->body;
    std::vector<std::pair<const char*, double>> steps;
    // Runs a step `chunks` times and records its mean time under its name, in the order measured.
    const auto measure = [&](const char* name, const std::function<void()>& step) {
        const Clock::time_point begin = Clock::now();
        for (int round = 0; round < chunks; ++round)
            step();
        steps.emplace_back(name, secondsSince(begin) / chunks);
    };
    std::string text;
    std::vector<std::string> lines;
    measure("decompress", [&] { text = tessix::decompressReply(reply, tessix::UnzipMethod::Zlib, 1 << 28); });
    measure("charset", [&] { text = tessix::decodeReplyText(reply, "text/plain; charset=utf-8", ""); });
    measure("lines", [&] { lines = tessix::splitLines(text); });
    measure("join", [&] { text = tessix::join(lines, tessix::kCrLf); });
    measure("checks", [&] { static_cast<void>(tessix::checkReply(text, true)); });
    measure("unescape", [&] { text = tessix::unescapeReplyMarkers(text); });
    // The 9 characters of "[chunk]\r\n" are skipped. Then up to 2,000,000 hex characters, two per
    // byte of the 1,000,000-byte chunk, are decoded.
    measure("hex decoding", [&] {
        std::string decoded;
        tessix::appendHexBytes(std::string_view(reply).substr(reply.find("[chunk]\r\n") + 9, 2000000),
                               decoded);
    });
    const std::string chunkBytes(1000000, 'x');
    const fs::path written = folder / "writes.out";
    // Appends the same 1,000,000 bytes on every run, so writes.out grows by one megabyte per run.
    measure("write", [&] { tessix::appendFileBytes(written, chunkBytes); });

    tessix::StderrReporter reporter;
    tessix::AgentTable client(reporter);
    configure(client, folder, agentPort);
    fs::remove(local);
    start = Clock::now();
    if (client.downloadBackupFile("backups", kVolume, local, {}).kind !=
        tessix::BackupDownloadResult::Kind::Done)
        throw std::runtime_error("the download failed");
    // The whole download is divided by the number of chunks, rounded up. For 2,500,000 bytes that
    // is (2,500,000 + 999,999) / 1,000,000 = 3.
    const double wholeChunk = secondsSince(start) / double((bytes + 999999) / 1000000);
    std::printf("per 1,000,000-byte chunk: %.2f ms; agent + transfer (curl) %.2f ms", wholeChunk * 1e3,
                agentAndTransfer * 1e3);
    for (const auto& [name, seconds] : steps)
        std::printf(", %s %.2f ms", name, seconds * 1e3);
    std::printf("\n");

    // Stops the static server before joining its thread, since listen_after_bind only returns
    // then. Then the agent is stopped and waited for, and the folder is removed.
    statics.stop();
    serving.join();
    bench::stopAgent(agent);
    fs::remove_all(folder);
    return 0;
}
