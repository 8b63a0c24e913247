/*
 * Checks the text-file helpers. These cover whole-file reads and writes in UTF-8 with a byte-order
 * mark and CR LF, decoding by byte-order mark, and new files that take the first free name rather
 * than replace one. They also cover PendingFile, whose content appears only when complete, shared
 * log appends and retried file operations. Each test works in its own TempFolder and inspects the
 * bytes and entry names left there, so stray temporary files or partial writes show up. Threads
 * check that readers and concurrent appenders see only whole files and whole lines, and one test
 * lowers the process's file size limit to make a write fail.
 */
#include "temp_folder.h"
#include "util/error.h"
#include "util/file_retry.h"
#include "util/text_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace tessix {
namespace {

namespace fs = std::filesystem;

TEST(TextFile, WritesUtf8WithByteOrderMarkAndCrLfAndReadsItBack) {
    test::TempFolder folder;
    const fs::path file = folder.path() / "lines.ini";
    writeTextFileLines(file, {"[section]", "caf\xC3\xA9", ""});
    // Every line, the last and empty one too, ends with CR LF after a leading mark.
    EXPECT_EQ(folder.read("lines.ini"), "\xEF\xBB\xBF[section]\r\ncaf\xC3\xA9\r\n\r\n");
    // Reading drops the mark and the nothing after the last CR LF, giving back the three lines
    // written.
    EXPECT_EQ(readTextFileLines(file), (std::vector<std::string>{"[section]", "caf\xC3\xA9", ""}));
    // readTextFile drops only the mark and keeps the CR LF line ends.
    EXPECT_EQ(readTextFile(file), "[section]\r\ncaf\xC3\xA9\r\n\r\n");
}

TEST(TextFile, EmptyListWritesOnlyTheByteOrderMark) {
    test::TempFolder folder;
    writeTextFileLines(folder.path() / "empty.txt", {});
    EXPECT_EQ(folder.read("empty.txt"), "\xEF\xBB\xBF");
    // A file holding only the mark reads as no lines.
    EXPECT_TRUE(readTextFileLines(folder.path() / "empty.txt").empty());
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string text;
};

TEST(TextFile, DecodesByByteOrderMark) {
    const std::vector<DecodeCase> cases = {
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "\xC3\xA9",
         "\xC3\xA9"},
        {"UTF-16 LE mark", std::string("\xFF\xFE\xE9\x00\r\x00\n\x00", 8), "\xC3\xA9\r\n"},
        {"valid UTF-8 without mark", "\xC3\xA9", "\xC3\xA9"},
        {"ANSI without mark", "\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"empty", "", ""},
    };
    test::TempFolder folder;
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeTextBytes(c.bytes), c.text);
        // readTextFile must decode a file exactly as decodeTextBytes decodes its bytes: mark
        // first, then valid UTF-8, else the ANSI code page.
        EXPECT_EQ(readTextFile(folder.write("f", c.bytes)), c.text);
    }
}

TEST(TextFile, ReplacingLeavesNoTemporaryFileAndKeepsThePermissions) {
    test::TempFolder folder;
    const fs::path file = folder.path() / "settings.ini";
    writeTextFileUtf8(file, "old");
    chmod(file.c_str(), 0640);
    writeTextFileUtf8(file, "new");
    EXPECT_EQ(folder.read("settings.ini"), "\xEF\xBB\xBFnew");
    // One entry left: the replacement leaves no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    // The new file keeps the 0640 mode the old one was given.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
}

TEST(TextFile, ReaderNeverSeesAPartlyWrittenFile) {
    test::TempFolder folder;
    const fs::path file = folder.path() / "big.txt";
    const std::string a(1 << 20, 'a');
    const std::string b(1 << 20, 'b');
    writeTextFileUtf8(file, a);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20; ++i)
            writeTextFileUtf8(file, i % 2 ? a : b);
        done = true;
    });
    int reads = 0;
    // Reads until the writer is done, and at least once even if it finishes first; every read must
    // find all of one 1 MiB file, never a mix or a shortened copy.
    while (!done || reads == 0) {
        const std::string text = readTextFile(file);
        ASSERT_TRUE(text == a || text == b) << "read " << text.size() << " bytes";
        ++reads;
    }
    writer.join();
}

TEST(TextFile, FailuresNameTheFile) {
    test::TempFolder folder;
    const fs::path missing = folder.path() / "missing.txt";
    try {
        readTextFile(missing);
        FAIL() << "no error";
    } catch (const Error& error) {
        // The message quotes the path and adds the system's error text.
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + missing.string() + "\". No such file or directory");
    }
    EXPECT_THROW(writeTextFileUtf8(folder.path() / "no-folder" / "x.txt", "x"), Error);
}

using test::namesIn;

TEST(NewFile, TakesTheFirstFreeNameAndNeverReplacesAFile) {
    test::TempFolder folder;
    const fs::path target = folder.path() / "out.tsv";
    // The two byte parts are written one after the other, giving "ab"; when the name is taken,
    // _00001 goes before the extension.
    EXPECT_EQ(writeNewFileBytes(target, "a", "b"), target.string());
    EXPECT_EQ(writeNewFileBytes(target, "", "second"), (folder.path() / "out_00001.tsv").string());
    EXPECT_EQ(folder.read("out.tsv"), "ab");
    EXPECT_EQ(folder.read("out_00001.tsv"), "second");
    // A name that appears while the content is written is not taken over either.
    const std::string written = writeNewFile(target, [&](const fs::path& temporary) {
        folder.write("out_00002.tsv", "came first");
        std::ofstream(temporary) << "third";
    });
    EXPECT_EQ(written, (folder.path() / "out_00003.tsv").string());
    EXPECT_EQ(folder.read("out_00002.tsv"), "came first");
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{"out.tsv", "out_00001.tsv", "out_00002.tsv", "out_00003.tsv"}));
}

TEST(NewFile, AFailedFillLeavesNothingBehind) {
    test::TempFolder folder;
    EXPECT_THROW(writeNewFile(folder.path() / "x.xml",
                              [](const fs::path& temporary) {
                                  std::ofstream(temporary) << "half";
                                  throw Error("disk full");
                              }),
                 Error);
    // The Error from the fill comes through and neither the target nor the temporary file is left.
    EXPECT_TRUE(namesIn(folder.path()).empty());
    EXPECT_THROW(writeNewFileBytes(folder.path() / "missing" / "x.xml", "", "text"), Error);
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST(NewFile, StreamedBytesArriveWholeAndAFailedWriteLeavesNothing) {
    test::TempFolder folder;
    const fs::path target = folder.path() / "big.tsv";
    const std::string piece(100000, 'p');
    const auto produce = [&](const std::function<void(std::string_view)>& sink) {
        for (int i = 0; i < 10; ++i)
            sink(piece);
    };
    EXPECT_EQ(writeNewFileStreamed(target, produce), target.string());
    // Ten pieces of 100000 bytes arrive as one file of 1,000,000 bytes.
    EXPECT_EQ(folder.read("big.tsv"), std::string(1000000, 'p'));

    // A producer that throws after its first piece lets the Error through.
    EXPECT_THROW(writeNewFileStreamed(target,
                                      [&](const std::function<void(std::string_view)>& sink) {
                                          sink(piece);
                                          throw Error("cancelled");
                                      }),
                 Error);
    // A file size limit makes the second write fail, as a full disk would.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // SIGXFSZ is ignored so that passing the limit makes the write fail with an error instead of
    // ending the process.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = 150000;
    setrlimit(RLIMIT_FSIZE, &limited);
    const std::string message = [&] {
        try {
            writeNewFileStreamed(folder.path() / "cut.tsv", produce);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    }();
    // The limit and handler are put back before any check, so a failing check cannot leave them
    // changed for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(message, "Cannot create file \"" + (folder.path() / "cut.tsv").string() + "\". File too large");
    // Neither the cancelled file, the cut file nor any temporary file is left; only the first
    // complete file remains.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"big.tsv"}));
}

TEST(PendingFile, AppearsOnlyWhenCompleteAndLeavesNothingWhenDropped) {
    test::TempFolder folder;
    folder.write("out.tsv", "old");
    {
        PendingFile dropped(folder.path() / "out.tsv");
        dropped.write("never shown");
    }
    // Dropping a PendingFile without replaceTarget discards what it wrote and leaves the old file
    // and no other entry.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"out.tsv"});
    EXPECT_EQ(folder.read("out.tsv"), "old");

    PendingFile replacing(folder.path() / "out.tsv");
    const std::string large(300 * 1024, 'x'); // more than one block: written through as it comes
    replacing.write("a");
    replacing.write(large);
    replacing.write("z");
    // Until replaceTarget, the target still holds its old content.
    EXPECT_EQ(folder.read("out.tsv"), "old");
    replacing.replaceTarget();
    EXPECT_EQ(folder.read("out.tsv"), "a" + large + "z");

    PendingFile beside(folder.path() / "out.tsv");
    beside.write("new");
    // keepUnderFreeName leaves the target alone and stores the content under the first free name.
    EXPECT_EQ(beside.keepUnderFreeName(), (folder.path() / "out_00001.tsv").string());
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"out.tsv", "out_00001.tsv"}));
    // The constructor throws when the folder does not exist.
    EXPECT_THROW(PendingFile(folder.path() / "missing" / "x.tsv"), Error);
}

TEST(TextFile, AppendLineToLogCreatesTheFileWithByteOrderMark) {
    test::TempFolder folder;
    const fs::path log = folder.path() / "History.log";
    appendLineToLog(log, "first");
    appendLineToLog(log, "second \xC3\xA9");
    // The mark is written only when the log is created, and each line ends with CR LF.
    EXPECT_EQ(folder.read("History.log"), "\xEF\xBB\xBF"
                                          "first\r\nsecond \xC3\xA9\r\n");
}

TEST(TextFile, ConcurrentAppendsKeepEveryLineWhole) {
    test::TempFolder folder;
    const fs::path log = folder.path() / "shared.log";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 100; ++i)
                appendLineToLog(log, std::string(200, char('a' + t)));
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> lines = readTextFileLines(log);
    ASSERT_EQ(lines.size(), 400u);
    for (const std::string& line : lines)
        ASSERT_EQ(line, std::string(200, line.front()));
    EXPECT_TRUE(folder.read("shared.log").starts_with("\xEF\xBB\xBF"));
}

TEST(FileRetry, TriesPassingFailuresAgainButNotLastingOnes) {
    // Eleven attempts in all, as the call count for a lasting EBUSY shows.
    const RetryPolicy quick{11, std::chrono::milliseconds(1)};
    int calls = 0;
    // EBUSY counts as passing and is tried again until the third call returns 0.
    EXPECT_EQ(retryFileOperation([&] { return ++calls < 3 ? EBUSY : 0; }, quick), 0);
    EXPECT_EQ(calls, 3);

    calls = 0;
    // A lasting EBUSY stops after 11 calls, and its code is returned.
    EXPECT_EQ(retryFileOperation([&] { return ++calls, EBUSY; }, quick), EBUSY);
    EXPECT_EQ(calls, 11);

    calls = 0;
    // ENOENT is not tried again: one call, and its code is returned.
    EXPECT_EQ(retryFileOperation([&] { return ++calls, ENOENT; }, quick), ENOENT);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace tessix
