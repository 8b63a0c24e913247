// Arbitrary file contents as a backup volume: examining, listing, splitting and extracting it must never
// crash, and what they report must agree with each other and stay inside the scratch folder.
#include "backup/volume_examine.h"
#include "backup/volume_extract.h"
#include "backup/volume_listing.h"
#include "backup/volume_split.h"
#include "util/error.h"
#include "util/reporter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// One scratch folder per fuzzing process, emptied for every input and removed at exit. The path is never
// destroyed: the exit handler that removes the folder runs after the destructors of static objects made
// later than its registration.
const fs::path& scratchFolder() {
    static const fs::path& folder = *[] {
        std::string pattern = (fs::temp_directory_path() / "tessix-volume-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return new fs::path(pattern);
    }();
    static const bool removedAtExit = std::atexit([] { fs::remove_all(scratchFolder()); }) == 0;
    (void)removedAtExit;
    return folder;
}

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::int64_t rowsOf(const tessix::VolumeSummary& summary) {
    std::int64_t rows = 0;
    for (const tessix::TableBlockSummary& block : summary.blocks)
        rows += block.rowCount;
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = scratchFolder();
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
    // "_TABLE_" in the name: the last rule of the listing applies too.
    const std::string volume = (folder / "db_TABLE_fuzz.db_bak").string();
    std::FILE* file = std::fopen(volume.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();

    const tessix::VolumeSummary summary = tessix::examineVolume(volume);
    for (const tessix::VolumeProblem& problem : summary.problems)
        if (problem.line < 1 || problem.line > summary.lineCount + 1)
            fail("a problem outside the file's lines");
    if (rowsOf(summary) > summary.lineCount)
        fail("more rows than lines");
    if (tessix::listVolumeTables(volume) != summary.tables)
        fail("the listing differs from the examined tables");

    const fs::path out = folder / "split";
    fs::create_directory(out);
    try {
        const std::vector<std::string> written = tessix::splitVolume(volume, out.string(), {});
        for (const std::string& path : written)
            if (fs::path(path).parent_path() != out || !fs::is_regular_file(path))
                fail("a split file outside the folder");
    } catch (const tessix::Error&) {
        // A table name that no file system takes (too long) fails the split; nothing else may.
    }

    tessix::SilentReporter reporter;
    tessix::VolumeExtractOptions options;
    options.errorLogPath = (folder / "importerrors.log").string();
    try {
        const tessix::VolumeExtractResult result =
            tessix::extractVolumeToSqlite(volume, (folder / "out.sqlite").string(), options, reporter);
        if (result.rowsAdded + result.rowsSkipped > summary.lineCount)
            fail("more rows loaded than lines");
    } catch (const tessix::Error&) {
    }
    return 0;
}
