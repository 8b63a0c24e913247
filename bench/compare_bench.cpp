// Reading and comparing two DDL files of 20,000 objects (about 20 MB each, 5% of the objects modified), with
// /usr/bin/diff on the same two files timed in the same run. Targets: under 1 s for both files, and at least
// 0.1x diff's throughput (the counter vs_diff = diff's time / ours).
#include "compare/ddl_comparison.h"
#include "xor_shift.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every 20th object, those with i % 20 == 7 (7, 27, 47, ...), is modified, which is 1,000 of the
// 20,000.
constexpr int kObjects = 20000;
constexpr int kModifiedEvery = 20; // 5%

// The counts passed to random.below, 6 and 16, match the sizes of these arrays.
const char* const kTypes[] = {"int", "nvarchar(50)", "decimal (18,2)", "datetime", "bit", "varchar(MAX)"};
const char* const kWords[] = {"select",        "from",         "where",    "and", "join",      "on",
                              "set",           "@Id",          "=",        "as",  "Customers", "Orders",
                              "[dbo].[Lines]", "isnull(a, 0)", "count(*)", ","};

// Each column name carries the object number and the column position, so names are unique across
// the file. The primary key names the first column.
std::string tableText(XorShift& random, int number) {
    std::string text;
    const size_t columns = 5 + random.below(20);
    for (size_t c = 0; c < columns; ++c)
        text += "Column" + std::to_string(number) + "_" + std::to_string(c) + " " + kTypes[random.below(6)] +
                (random.below(3) ? " NULL" : " NOT NULL") + " COLLATE SQL_Latin1_General_CP1_CI_AS\r\n";
    return text + "\r\nPRIMARY KEY: Column" + std::to_string(number) + "_0\r\n";
}

// A routine has a CREATE header with its kind word, then 6 + below(20) body lines. Each line holds
// six words from kWords and a numbered trailing comment.
std::string routineText(XorShift& random, const char* kind, const std::string& name) {
    std::string text =
        "CREATE " + std::string(kind) + " [" + name + "] @Id int, @Name nvarchar(50)\r\nAS\r\n";
    const size_t lines = 6 + random.below(20);
    for (size_t l = 0; l < lines; ++l) {
        text += "    ";
        for (size_t w = 0; w < 6; ++w)
            text += std::string(kWords[random.below(16)]) + " ";
        text += "-- note " + std::to_string(l) + "\r\n";
    }
    return text;
}

// The two files, made once per run in the temporary folder.
struct BenchFiles {
    std::string left, right;
};

// The function-local static builds both files on the first call only, and every iteration reuses
// them. They stay in the temporary folder after the run.
const BenchFiles& benchFiles() {
    static const BenchFiles files = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        BenchFiles made{(folder / "tessix-compare-bench-left.sql").string(),
                        (folder / "tessix-compare-bench-right.sql").string()};
        std::FILE* left = std::fopen(made.left.c_str(), "wb");
        std::FILE* right = std::fopen(made.right.c_str(), "wb");
        XorShift random;
        // Both arrays are indexed by i % 5. Index 0 is built by tableText, and the others use
        // words[kind] as the CREATE keyword.
        static const char* const kinds[] = {"Table", "View", "Stored Procedure", "Function", "TR"};
        static const char* const words[] = {"TABLE", "VIEW", "PROCEDURE", "FUNCTION", "TRIGGER"};
        for (int i = 0; i < kObjects; ++i) {
            const size_t kind = i % 5;
            const std::string name = "Object" + std::to_string(i);
            // One generator makes each object's text once, and both files use it. The inserted
            // word is their only difference.
            const std::string text =
                kind == 0 ? tableText(random, i) : routineText(random, words[kind], name);
            // The same header goes to both files, so the objects of the two sides carry the same
            // names.
            const std::string head = std::string(60, '+') + "\r\nOBJECT: " + name + " TYPE: " + kinds[kind] +
                                     " OWNER: dbo\r\n" + std::string(60, '=') + "\r\n";
            std::string changed = text;
            if (i % kModifiedEvery == 7)
                changed.insert(changed.size() / 2, " changed");
            const std::string leftBlock = head + text + "\r\n\r\n";
            const std::string rightBlock = head + changed + "\r\n\r\n";
            std::fwrite(leftBlock.data(), 1, leftBlock.size(), left);
            std::fwrite(rightBlock.data(), 1, rightBlock.size(), right);
        }
        std::fclose(left);
        std::fclose(right);
        return made;
    }();
    return files;
}

// Seconds that /usr/bin/diff takes on the two files (its output thrown away).
double diffSeconds(const BenchFiles& files) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends diff's output to /dev/null, so writing the differences to a terminal is not timed.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* const argv[] = {const_cast<char*>("diff"), const_cast<char*>(files.left.c_str()),
                          const_cast<char*>(files.right.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // A failed spawn counts as 0 seconds, which adds nothing to the diff total.
    if (posix_spawn(&pid, "/usr/bin/diff", &actions, nullptr, argv, environ) != 0)
        return 0;
    int status = 0;
    // The exit status (1 when the files differ) is not checked.
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadAndCompareDdlFiles(benchmark::State& state) {
    const BenchFiles& files = benchFiles();
    double ours = 0;
    double diff = 0;
    size_t differing = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto left = tessix::readDdlFile(files.left);
        const auto right = tessix::readDdlFile(files.right);
        const auto objects = tessix::compareDdlObjects(left, right);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // With manual time, only reading and comparing are reported. Counting the differing
        // objects and running diff stay outside the reported time.
        state.SetIterationTime(seconds);
        ours += seconds;
        // Keeps the count from the last iteration, where the 1,000 modified objects are expected.
        differing = size_t(std::count_if(objects.begin(), objects.end(), [](const tessix::ComparedObject& o) {
            return o.state != tessix::CompareState::Identical;
        }));
        diff += diffSeconds(files);
    }
    const double bytes =
        double(std::filesystem::file_size(files.left) + std::filesystem::file_size(files.right));
    state.counters["MB"] = bytes / 1e6;
    state.counters["modified"] = double(differing);
    // diff_ms is diff's mean per iteration. vs_diff divides the totals. For example, diff at 0.05
    // s and ours at 0.5 s give 0.1.
    state.counters["diff_ms"] = 1000 * diff / double(state.iterations());
    state.counters["vs_diff"] = diff / ours;
}
// Five fixed iterations, since each one reads about 40 MB and also runs diff.
BENCHMARK(BM_ReadAndCompareDdlFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
