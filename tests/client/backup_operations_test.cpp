/*
 * Exercises AgentTable's backup requests and its chunked backup download against fake agents on a
 * loopback server. The first fixture uses a CannedAgent that records the unscrambled fields of
 * every request. With it, the tests check the mode and fields each call posts, how the stream
 * position and progress results are taken from replies, and how errors are reported. The hex chunk
 * decoder is tested on its own. The download tests use a ChunkAgent that serves a generated volume
 * in chunks and can be made to fail, delay, corrupt or misreport them. They check the final file,
 * the .PART file, the offsets asked for, progress events, cancelling and open descriptors.
 */
#include "client/agent_table.h"
#include "client/canned_agent.h"
#include "client/client_environment.h"
#include "client/hex_chunk.h"
#include "client/loopback_server.h"
#include "protocol/scramble.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/temp_folder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>

namespace tessix {
namespace {

using test::CannedAgent;

// Members are built in declaration order, so reporter exists before cds is constructed with it,
// and the agent is listening before the constructor reads its URL.
class BackupOperations : public ::testing::Test {
protected:
    // Every request these tests make goes to the canned agent. The settings folder is a temporary
    // folder, so files the client writes there do not outlive the test.
    BackupOperations() {
        cds.settings().mssqlApplicationUrl = agent.url();
        cds.settings().mssqlConnectionString = "Data Source=shop.db";
        cds.settings().mssqlDatabaseName = "shop";
        cds.settings().settingsFolder = folder.path().string();
    }

    test::TempFolder folder;
    CannedAgent agent;
    RecordingReporter reporter;
    AgentTable cds{reporter};
};

TEST_F(BackupOperations, EachOperationPostsItsModeAndFields) {
    // With a single canned reply, every one of the seven requests gets this reply, stream_position
    // section included.
    agent.reply({CannedAgent::goodReply("\r\n[stream_position]\r\n77\r\n")});
    std::string reply;
    // The last argument true is sent as readonly "1"; the next call passes false and must not
    // carry it over.
    ASSERT_TRUE(cds.backupDatabase("backups", "[job_id]\r\n4", reply, "ws-1", true));
    ASSERT_TRUE(cds.backupDatabase("backups", "[job_id]\r\n4", reply, "ws-1", false));
    ASSERT_TRUE(cds.backupTable("backups", "Orders", reply, "id > 5"));
    // The init reply's position 77 is stored, and the next progress request sends it back.
    ASSERT_TRUE(cds.initBackupProgress("backups", "ws-1", BackupType::Custom));
    ASSERT_TRUE(cds.getBackupProgress("backups", "ws-1", BackupType::Incremental));
    // The cancel's result is not checked; only the request it posts matters here.
    cds.cancelBackupProgress("backups", "ws-1", BackupType::Custom);
    // The directory text is sent as given, backslashes included.
    ASSERT_TRUE(cds.getDatabaseBackupFiles("..\\backups", reply));
    const std::vector<CannedAgent::Request> seen = agent.requests();
    // One request per call, cancel included.
    ASSERT_EQ(seen.size(), 7u);

    EXPECT_EQ(seen[0].mode, "backup_database");
    EXPECT_EQ(seen[0].field("session_str"), "[job_id]\r\n4");
    EXPECT_EQ(seen[0].field("workstation_id"), "ws-1");
    EXPECT_EQ(seen[0].field("backup_dir"), "backups");
    EXPECT_EQ(seen[0].field("readonly"), "1");
    EXPECT_EQ(seen[1].field("readonly"), "") << "a read-only flag does not outlive its run";
    EXPECT_EQ(seen[2].mode, "backup_table");
    EXPECT_EQ(seen[2].field("table_name"), "Orders");
    EXPECT_EQ(seen[2].field("sql_condition"), "id > 5");
    EXPECT_EQ(seen[3].mode, "init_backup_progress");
    EXPECT_EQ(seen[3].field("backup_type"), "custom_backup");
    EXPECT_EQ(seen[4].mode, "get_backup_progress");
    EXPECT_EQ(seen[4].field("backup_type"), "incremental_backup");
    EXPECT_EQ(seen[4].field("stream_position"), "77") << "the position the init reply gave";
    EXPECT_EQ(seen[5].mode, "cancel_backup");
    EXPECT_EQ(seen[6].mode, "get_db_backups");
    EXPECT_EQ(seen[6].field("backup_dir"), "..\\backups");
}

// The position is taken only from a good reply whose stream_position section holds an integer. Any
// other reply keeps the old value, and init resets it.
TEST_F(BackupOperations, TheStreamPositionMovesOnlyWithAGoodReply) {
    // The position section follows another section, so it is found by its header and not by its
    // place in the reply.
    agent.reply({CannedAgent::goodReply("\r\n[progress]\r\na\r\n\r\n[stream_position]\r\n120\r\n")});
    ASSERT_TRUE(cds.getBackupProgress("b", "w", BackupType::Incremental));
    EXPECT_EQ(cds.backupStreamPosition, 120);
    agent.reply({CannedAgent::goodReply("\r\n[stream_position]\r\nlots\r\n")});
    ASSERT_TRUE(cds.getBackupProgress("b", "w", BackupType::Incremental));
    EXPECT_EQ(cds.backupStreamPosition, 120) << "a position that is no integer is not taken";
    // This reply lacks the standard header and starts with "error:", so the call fails.
    agent.reply({"error: could not read"});
    EXPECT_FALSE(cds.getBackupProgress("b", "w", BackupType::Incremental));
    EXPECT_EQ(cds.backupStreamPosition, 120);
    // The failed request still sent the kept position of 120.
    EXPECT_EQ(agent.requests().back().field("stream_position"), "120");

    agent.reply({CannedAgent::goodReply()});
    // This good reply has no position section, yet the position becomes 0.
    ASSERT_TRUE(cds.initBackupProgress("b", "w", BackupType::Incremental));
    EXPECT_EQ(cds.backupStreamPosition, 0) << "a new session starts at 0";
}

// checkBackupProgress passes the result section's integer through, including negative values such
// as -2. It returns -10 for an empty or missing section, -11 for text that is not an integer or
// does not fit, and -12 for an error reply. 99999999999 is above the 32-bit maximum of
// 2,147,483,647.
TEST_F(BackupOperations, CheckingAProgressTellsClientSideFailuresApart) {
    struct Case {
        std::string reply;
        int result;
    };
    const Case cases[] = {
        {CannedAgent::goodReply("[result]\r\n37\r\n"), 37},
        {CannedAgent::goodReply("[result]\r\n-2\r\n"), -2},
        {CannedAgent::goodReply("[result]\r\n\r\n"), -10},
        {CannedAgent::goodReply(), -10},
        {CannedAgent::goodReply("[result]\r\nsoon\r\n"), -11},
        {CannedAgent::goodReply("[result]\r\n99999999999\r\n"), -11},
        {"error: access denied", -12},
    };
    for (const Case& c : cases) {
        agent.reply({c.reply});
        EXPECT_EQ(cds.checkBackupProgress("b", "w", BackupType::Custom), c.result) << c.reply;
    }
    // The database field comes from mssqlDatabaseName set in the fixture.
    EXPECT_EQ(agent.requests().back().field("database"), "shop");
}

// A reply is good when it starts with the standard header, even if later text contains "error:". A
// reply that begins with "error:" fails, and its full text goes to the reporter exactly once.
TEST_F(BackupOperations, ARunsReplyMayQuoteErrorsButNotStartWithOne) {
    const std::string quoted =
        CannedAgent::goodReply("[database_backup_READ_ONLY]\r\n...[max_values]\r\n"
                               "[debug messages]\r\n.x: error: column note says error:\r\n");
    agent.reply({quoted});
    std::string reply;
    EXPECT_TRUE(cds.backupDatabase("b", "", reply, "w", true));
    // The good reply's text comes back through the reply argument.
    EXPECT_NE(reply.find("...[max_values]"), std::string::npos);
    agent.reply({"error: table first field format incorrect. '=' not found in: x, table=T"});
    EXPECT_FALSE(cds.backupDatabase("b", "", reply, "w", true));
    EXPECT_EQ(
        reporter.texts(RecordingReporter::Kind::Error),
        std::vector<std::string>{"error: table first field format incorrect. '=' not found in: x, table=T"});
}

// Upper and lower case digits are both decoded, and bytes are appended after what the string
// already holds. Errors give the digit count for an odd length, or the zero-based position of the
// first bad character. A two-byte UTF-8 character fails at its first byte, position 0.
TEST(HexChunk, BytesAreDecodedAndBadTextRefused) {
    std::string bytes = "x";
    appendHexBytes("00FF7f0a", bytes);
    EXPECT_EQ(bytes, std::string("x\x00\xFF\x7F\x0A", 5));
    struct Case {
        std::string hex;
        std::string message;
    };
    const Case bad[] = {
        {"ABC", "The downloaded chunk has an odd number of hexadecimal digits (3)"},
        {"0G", "The downloaded chunk holds a character that is no hexadecimal digit at position 1"},
        {"00 1", "The downloaded chunk holds a character that is no hexadecimal digit at position 2"},
        {std::string("\xC3\xA9", 2),
         "The downloaded chunk holds a character that is no hexadecimal digit at position 0"},
    };
    for (const Case& c : bad) {
        std::string kept = "x";
        try {
            appendHexBytes(c.hex, kept);
            // Reached only if no exception was thrown.
            ADD_FAILURE() << c.hex;
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // The string is unchanged after a throw, even when the bad digit comes after good ones, as
        // in "0G".
        EXPECT_EQ(kept, "x") << "nothing is appended from a bad chunk";
    }
}

// An agent serving one volume in chunks as the real one does, with faults to order: a number of failing
// requests, a chunk with a bad digit, a wrong total.
class ChunkAgent {
public:
    // The handler is registered on the agent page's path before the server starts, so the first
    // request already finds it.
    explicit ChunkAgent(std::string file) : m_file(std::move(file)) {
        m_server.server().Post("/Tessix.aspx", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(answer(req), "text/plain; charset=utf-8");
        });
        m_server.start();
    }

    std::string url() const { return m_server.url("/Tessix.aspx"); }
    // The offsets asked for, in increasing order: requests that are out together arrive in any order.
    std::vector<std::int64_t> offsets() {
        std::lock_guard lock(m_mutex);
        std::vector<std::int64_t> sorted = m_offsets;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    // The offsets in the order their answers were finished.
    std::vector<std::int64_t> answered() {
        std::lock_guard lock(m_mutex);
        return m_answered;
    }
    // Counted down once per failed request; while it is above zero, failOnceAt is not consulted.
    std::atomic<int> failures{0};      // the next requests answered with an error page
    std::atomic<bool> badDigit{false}; // every chunk carries a "G"
    // -1 means the reply states the real size of the file.
    std::atomic<std::int64_t> reportedSize{-1};
    std::atomic<std::int64_t> chunkBytes{kBackupChunkSize}; // the most bytes one reply carries
    std::atomic<std::int64_t> failOnceAt{-1};               // the first request for this offset fails
    std::atomic<std::int64_t> slowAt{-1};                   // the chunk at this offset comes 300 ms late
    std::function<void()> onChunk;                          // runs before each chunk is answered

private:
    // Decodes resume_from, records it, then runs onChunk and the optional delay before deciding to
    // fail or answer. The Answered guard records the offset when the function returns, on the
    // error page path as well, so m_answered shows the order in which answers finished.
    std::string answer(const httplib::Request& req) {
        const std::int64_t offset = std::stoll(decryptX(req.get_param_value("resume_from")));
        {
            std::lock_guard lock(m_mutex);
            m_offsets.push_back(offset);
        }
        struct Answered {
            ChunkAgent& agent;
            std::int64_t offset;
            ~Answered() {
                std::lock_guard lock(agent.m_mutex);
                agent.m_answered.push_back(offset);
            }
        } answered{*this, offset};
        if (onChunk)
            onChunk();
        if (offset == slowAt)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // A copy, because compare_exchange_strong overwrites its expected argument when the
        // exchange fails.
        std::int64_t failing = offset;
        // The exchange succeeds only when failOnceAt equals this offset, and it then sets it to
        // -1. As a result, only the first request for that offset fails.
        if (failures > 0 || failOnceAt.compare_exchange_strong(failing, -1)) {
            if (failures > 0)
                --failures;
            return "<html><title>Service Unavailable</title><span><H1>Server Error</H1></html>";
        }
        // The offset is clamped to the file size, so an offset at or past the end gives an empty
        // part, and substr stops at the end. For example, offset 2,000,000 in a 2,500,000-byte
        // file with 1,000,000-byte chunks gives 500,000 bytes.
        const std::string part = m_file.substr(
            size_t(std::min<std::int64_t>(offset, std::int64_t(m_file.size()))), size_t(chunkBytes.load()));
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string hex;
        // Two upper-case digits per byte, high nibble first, so 0x7F becomes "7F".
        for (unsigned char c : part)
            hex += {kDigits[c >> 4], kDigits[c & 15]};
        // The first character becomes "G", so the client's decoder fails at position 0.
        if (badDigit && !hex.empty())
            hex[0] = 'G';
        const std::int64_t total = reportedSize >= 0 ? reportedSize.load() : std::int64_t(m_file.size());
        // bytes_read counts file bytes, not hex characters. next_resume_from is the offset plus
        // that count.
        return CannedAgent::goodReply(
            "\r\n[total_file_size]\r\n" + std::to_string(total) + "\r\n[resume_from]\r\n" +
            std::to_string(offset) + "\r\n[bytes_read]\r\n" + std::to_string(part.size()) +
            "\r\n[next_resume_from]\r\n" + std::to_string(offset + std::int64_t(part.size())) +
            "\r\n[chunk]\r\n" + hex + "\r\n");
    }

    std::string m_file;
    std::mutex m_mutex;
    std::vector<std::int64_t> m_offsets;
    std::vector<std::int64_t> m_answered;
    // Declared last so that it is destroyed first, stopping the server before the members its
    // handler uses go away.
    test::LoopbackServer m_server;
};

// The descriptors of this process open on files of the folder (the loopback server's sockets come and go
// with its connections).
size_t filesOpenIn(const std::filesystem::path& folder) {
    size_t open = 0;
    // Each entry of /proc/self/fd is a symlink to what the descriptor refers to. This is
    // Linux-specific.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // Errors are ignored, for example for a descriptor that closed during the walk. The
        // iterator's own descriptor points into /proc, not into the folder, so it is not counted.
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        open += !error && target.string().starts_with(folder.string()) ? 1 : 0;
    }
    return open;
}

// 2,500,000 bytes of every value.
std::string volumeBytes(size_t size = 2500000) {
    // The i/251 term keeps the bytes from repeating every 256 positions. Byte 0 is 0 and byte 256
    // is 1793 & 255 = 1, while byte 251 is (1757 + 1) & 255 = 222.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

class BackupDownload : public ::testing::Test {
protected:
    // bytes is declared before agent, so it copies file before the agent takes it by move.
    explicit BackupDownload(std::string file = volumeBytes()) : bytes(file), agent(std::move(file)) {
        cds.settings().mssqlApplicationUrl = agent.url();
        cds.settings().settingsFolder = folder.path().string();
        // The log and progress events collect into the fixture's vectors for the tests to compare.
        events.log = [this](const std::string& line) { log.push_back(line); };
        events.progress = [this](std::int64_t stored, std::int64_t total) {
            progress.push_back({stored, total});
        };
    }

    // Downloads remote shop_v.db_bak from the backups folder to the temporary folder. The .PART
    // name is used while the transfer is in progress.
    BackupDownloadResult download() {
        return cds.downloadBackupFile("backups", "shop_v.db_bak", local(), events);
    }
    std::string local() const { return (folder.path() / "host_shop_v.db_bak").string(); }
    bool exists(const std::string& name) const { return std::filesystem::exists(folder.path() / name); }

    std::string bytes;
    test::TempFolder folder;
    ChunkAgent agent;
    RecordingReporter reporter;
    AgentTable cds{reporter};
    BackupDownloadEvents events;
    std::vector<std::string> log;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
};

TEST_F(BackupDownload, AVolumeArrivesInChunksUnderItsFinalName) {
    const BackupDownloadResult result = download();
    ASSERT_EQ(result.kind, BackupDownloadResult::Kind::Done) << result.message;
    EXPECT_EQ(folder.read("host_shop_v.db_bak"), bytes);
    EXPECT_FALSE(exists("host_shop_v.db_bak.PART"));
    // Completion leaves no descriptor open on any file of the folder.
    EXPECT_EQ(filesOpenIn(folder.path()), 0u);
    // Three requests for 2,500,000 bytes: two whole chunks and one of 500,000.
    EXPECT_EQ(agent.offsets(), (std::vector<std::int64_t>{0, 1000000, 2000000}));
    EXPECT_EQ(cds.currentFileDownloadedBytes, 2500000);
    EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                            {1000000, 2500000}, {2000000, 2500000}, {2500000, 2500000}}));
    EXPECT_EQ(log.front(), " downloading shop_v.db_bak");
    EXPECT_EQ(log[1], " ...resuming from 0");
    EXPECT_EQ(log[2], " ...downloaded bytes: 1000000");
    EXPECT_EQ(log[3], " ...total file size: 2500000");
    EXPECT_EQ(log[4], " ...next resume from: 1000000");
    EXPECT_EQ(log.back(), " finished downloading shop_v.db_bak");
    EXPECT_TRUE(reporter.messages().empty());
}

// The mutex keeps appends from concurrent calls of the callback apart.
TEST_F(BackupDownload, TheReplyOfTheChunkStoredNextReportsItsProgress) {
    std::mutex mutex;
    std::vector<std::pair<std::int64_t, std::int64_t>> received;
    events.chunkProgress = [&](std::int64_t done, std::int64_t size) {
        std::lock_guard lock(mutex);
        received.push_back({done, size});
    };
    bool ownEventCalled = false;
    // Replaces the transport's own progress event with one that records any call. The test then
    // checks that it is back in place afterwards and was never called.
    cds.transport().onDownloadProgress = [&](AgentHttpClient&, std::int64_t, std::int64_t) {
        ownEventCalled = true;
    };
    ASSERT_EQ(download().kind, BackupDownloadResult::Kind::Done);
    ASSERT_FALSE(received.empty());
    std::int64_t largest = 0;
    for (const auto& [done, size] : received) {
        // A size of 0 is accepted as a size that is not known.
        EXPECT_TRUE(size == 0 || done <= size) << done << " of " << size;
        largest = std::max(largest, done);
    }
    // A whole chunk travels as two hexadecimal characters a byte.
    EXPECT_GE(largest, 2000000);
    // The object's own progress event is back in place and was left alone meanwhile.
    ASSERT_TRUE(cds.transport().onDownloadProgress);
    EXPECT_FALSE(ownEventCalled);
}

TEST_F(BackupDownload, ALeftoverPartFileIsResumedFromItsEnd) {
    // A part holding the first whole chunk: no request at offset 0 is made, and the resumed bytes
    // count toward the downloaded total of 2,500,000.
    folder.write("host_shop_v.db_bak.PART", bytes.substr(0, 1000000));
    ASSERT_EQ(download().kind, BackupDownloadResult::Kind::Done);
    EXPECT_EQ(agent.offsets(), (std::vector<std::int64_t>{1000000, 2000000}));
    EXPECT_EQ(folder.read("host_shop_v.db_bak"), bytes);
    EXPECT_EQ(cds.currentFileDownloadedBytes, 2500000);
}

// An existing final file fails the download before any request and is reported as an error.
TEST_F(BackupDownload, AnExistingFileIsNeverReplaced) {
    folder.write("host_shop_v.db_bak", "mine");
    const BackupDownloadResult result = download();
    EXPECT_EQ(result.kind, BackupDownloadResult::Kind::Failed);
    EXPECT_EQ(result.message, "file already exists: " + local());
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Error), std::vector<std::string>{result.message});
    EXPECT_EQ(folder.read("host_shop_v.db_bak"), "mine");
    EXPECT_TRUE(agent.offsets().empty());
}

TEST_F(BackupDownload, AFailedChunkIsRetriedAFewTimesThenTheDownloadStops) {
    agent.failures = 2;
    // Two failed attempts at offset 0 followed by a good one give three requests there.
    ASSERT_EQ(download().kind, BackupDownloadResult::Kind::Done) << "two failures in a row are retried";
    EXPECT_EQ(agent.offsets(), (std::vector<std::int64_t>{0, 0, 0, 1000000, 2000000}));
    EXPECT_EQ(folder.read("host_shop_v.db_bak"), bytes);

    // Removed, or the next download would fail because the file already exists.
    std::filesystem::remove(local());
    agent.failures = 1000;
    const BackupDownloadResult failed = download();
    EXPECT_EQ(filesOpenIn(folder.path()), 0u) << "a failed download leaves no file open";
    EXPECT_EQ(failed.kind, BackupDownloadResult::Kind::Failed);
    // Four attempts at offset 0, then the download stops. The error text is taken from the page's
    // title.
    EXPECT_EQ(
        failed.message,
        "Could not download shop_v.db_bak at offset 0 after 4 attempts: ASPX error: Service Unavailable");
    EXPECT_FALSE(exists("host_shop_v.db_bak"));
}

TEST_F(BackupDownload, ABadChunkOrAWrongSizeLeavesNoFinalFile) {
    // Every attempt fails decoding, so the hex error becomes the retry failure message.
    agent.badDigit = true;
    BackupDownloadResult result = download();
    EXPECT_EQ(result.kind, BackupDownloadResult::Kind::Failed);
    EXPECT_EQ(result.message,
              "Could not download shop_v.db_bak at offset 0 after 4 attempts: The downloaded chunk "
              "holds a character that is no hexadecimal digit at position 0");
    EXPECT_FALSE(exists("host_shop_v.db_bak"));

    // The agent claims a file smaller than what it sends: the part stays for a look, the name stays free.
    agent.badDigit = false;
    // The first chunk alone already exceeds the reported size, and the mismatch is reported with
    // both numbers.
    agent.reportedSize = 900000;
    result = download();
    EXPECT_EQ(result.kind, BackupDownloadResult::Kind::Failed);
    EXPECT_EQ(result.message,
              "The downloaded size of shop_v.db_bak is 1000000 bytes, the agent reports 900000 (" + local() +
                  ".PART is kept)");
    EXPECT_FALSE(exists("host_shop_v.db_bak"));
    EXPECT_EQ(std::filesystem::file_size(local() + ".PART"), 1000000u);
}

TEST_F(BackupDownload, ACancelStopsBetweenChunksKeepingWhatArrived) {
    int chunks = 0;
    // onChunk runs in the agent's handler before the chunk is answered, so the cancel comes while
    // the second request is out.
    agent.onChunk = [&] {
        if (++chunks == 2)
            cds.cancel();
    };
    EXPECT_EQ(download().kind, BackupDownloadResult::Kind::Cancelled);
    EXPECT_FALSE(exists("host_shop_v.db_bak"));
    const std::uintmax_t kept = std::filesystem::file_size(local() + ".PART");
    EXPECT_EQ(kept % 1000000, 0u) << "whole chunks only";
    EXPECT_EQ(folder.read("host_shop_v.db_bak.PART"), bytes.substr(0, kept));

    // Both cancel flags are cleared before the next download, which then finishes the file.
    cds.ActionCanceled = false;
    cds.transport().cancelled = false;
    agent.onChunk = nullptr;
    ASSERT_EQ(download().kind, BackupDownloadResult::Kind::Done);
    EXPECT_EQ(folder.read("host_shop_v.db_bak"), bytes);
}

TEST_F(BackupDownload, ChunksAskedForTogetherAreStoredInOrderWhicheverComesFirst) {
    // A 300 ms delay on the second chunk lets the third, already asked for, finish first. The file
    // and the progress events still follow file order.
    agent.slowAt = 1000000; // the chunk after it arrives first
    const BackupDownloadResult result = download();
    ASSERT_EQ(result.kind, BackupDownloadResult::Kind::Done) << result.message;
    EXPECT_EQ(folder.read("host_shop_v.db_bak"), bytes);
    EXPECT_EQ(agent.answered(), (std::vector<std::int64_t>{0, 2000000, 1000000}))
        << "the chunk after the next one is asked for while the next one is out";
    EXPECT_EQ(agent.offsets(), (std::vector<std::int64_t>{0, 1000000, 2000000}));
    EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                            {1000000, 2500000}, {2000000, 2500000}, {2500000, 2500000}}));
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(BackupDownload, AFailedChunkAskedForAheadIsAskedForAgain) {
    // The ahead request fails while the slow one before it is still out. It is asked for again,
    // its error is reported once, and it is written to Exceptions.html in the settings folder.
    agent.failOnceAt = 2000000;
    agent.slowAt = 1000000; // so the failure is in while the chunk before it is still out
    const BackupDownloadResult result = download();
    ASSERT_EQ(result.kind, BackupDownloadResult::Kind::Done) << result.message;
    EXPECT_EQ(folder.read("host_shop_v.db_bak"), bytes);
    EXPECT_EQ(agent.offsets(), (std::vector<std::int64_t>{0, 1000000, 2000000, 2000000}));
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Error),
              std::vector<std::string>{"ASPX error: Service Unavailable"});
    EXPECT_NE(folder.read("Exceptions.html").find("<br>Message = ASPX error: Service Unavailable"),
              std::string::npos)
        << "the error reply is logged as any request's";
}

TEST_F(BackupDownload, ChunksShorterThanAskedForStillGiveTheWholeFile) {
    // The chunk asked for ahead then starts at the wrong place and is dropped.
    agent.chunkBytes = 600000;
    // With 600,000-byte replies, progress goes 600,000, 1,200,000, 1,800,000, 2,400,000 and
    // 2,500,000, which gives five events.
    const BackupDownloadResult result = download();
    ASSERT_EQ(result.kind, BackupDownloadResult::Kind::Done) << result.message;
    EXPECT_EQ(folder.read("host_shop_v.db_bak"), bytes);
    EXPECT_EQ(progress.back(), (std::pair<std::int64_t, std::int64_t>{2500000, 2500000}));
    EXPECT_EQ(progress.size(), 5u);
}

TEST_F(BackupDownload, ACancelWithTwoChunksOutKeepsWholeChunksAndNoFileOpen) {
    agent.slowAt = 1000000;
    agent.onChunk = [this] {
        // offsets() is sorted, so back() is the highest offset asked for so far. The cancel comes
        // with the request for the third chunk.
        if (agent.offsets().back() == 2000000)
            cds.cancel();
    };
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(download().kind, BackupDownloadResult::Kind::Cancelled);
    // The cancel must not wait for the slow chunk's transfer to run its full course.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_FALSE(exists("host_shop_v.db_bak"));
    // Only the first chunk was stored before the cancel, and no error is reported.
    EXPECT_EQ(std::filesystem::file_size(local() + ".PART"), 1000000u) << "only the chunk stored before";
    EXPECT_EQ(folder.read("host_shop_v.db_bak.PART"), bytes.substr(0, 1000000));
    EXPECT_EQ(filesOpenIn(folder.path()), 0u);
    EXPECT_TRUE(reporter.texts(RecordingReporter::Kind::Error).empty());
}

// After a download, the object's own send still fills replyText and replyLines from the reply it
// gets.
TEST_F(BackupDownload, TheObjectsNextRequestReadsItsReplyAsBefore) {
    ASSERT_EQ(download().kind, BackupDownloadResult::Kind::Done);
    ASSERT_TRUE(cds.sendWithoutTimeout(true)) << "the chunk reply is a good reply for any request";
    EXPECT_NE(cds.replyText().find("\r\n[total_file_size]\r\n2500000\r\n"), std::string::npos);
    EXPECT_FALSE(cds.transport().replyLines.empty());
}

class EmptyVolumeDownload : public BackupDownload {
protected:
    // Passes an empty volume to the base fixture. The single reply at offset 0 then has an empty
    // chunk and a next offset of 0.
    EmptyVolumeDownload() : BackupDownload(std::string()) {}
};

TEST_F(EmptyVolumeDownload, AnEmptyVolumeGivesAnEmptyFileAfterOneRequest) {
    ASSERT_EQ(download().kind, BackupDownloadResult::Kind::Done);
    EXPECT_EQ(agent.offsets(), std::vector<std::int64_t>{0});
    EXPECT_TRUE(exists("host_shop_v.db_bak"));
    EXPECT_EQ(folder.read("host_shop_v.db_bak"), "");
}

} // namespace
} // namespace tessix
