/*
 * Checks TextFileLines, which reads a file in pieces of a given size and hands out batches of
 * decoded UTF-8 lines until an empty batch. The same names stored in four encodings must come out
 * as identical lines, and a file that cannot be opened must fail in the constructor with a message
 * naming it.
 */
#include "util/error.h"
#include "util/temp_folder.h"
#include "util/text_file_lines.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// Joins every batch until the first empty one into one list, so how the pieces fell does not show
// in the result.
std::vector<std::string> allLines(const std::string& file, size_t readSize) {
    TextFileLines reader(file, readSize);
    std::vector<std::string> all;
    for (std::vector<std::string> lines = reader.next(); !lines.empty(); lines = reader.next())
        all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

TEST(TextFileLines, EachEncodingReadsAsTheWholeFileWould) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // "Zoë" and "Müller" in each encoding, read in pieces smaller than the file.
    const std::vector<Case> cases = {
        {"UTF-8 without byte-order mark", "name\r\nZo\xC3\xAB\r\nM\xC3\xBCller\r\n"},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBFname\r\nZo\xC3\xAB\r\nM\xC3\xBCller\r\n"},
        {"Windows-1252", "name\r\nZo\xEB\r\nM\xFCller\r\n"},
        {"UTF-16",
         std::string("\xFF\xFEn\0a\0m\0e\0\r\0\n\0Z\0o\0\xEB\0\r\0\n\0M\0\xFC\0l\0l\0e\0r\0\r\0\n\0", 40)},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        const std::string file = folder.write("names.tsv", c.bytes);
        // A read size of 16 bytes cuts every file into several pieces, yet each encoding must give
        // the same three UTF-8 lines.
        EXPECT_EQ(allLines(file, 16), (std::vector<std::string>{"name", "Zo\xC3\xAB", "M\xC3\xBCller"}))
            << c.what;
    }
}

TEST(TextFileLines, AFileThatCannotBeReadSaysSo) {
    test::TempFolder folder;
    const std::string missing = (folder.path() / "gone.tsv").string();
    try {
        // Construction alone must throw, before any line is asked for.
        TextFileLines reader(missing);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + missing + "\".");
    }
}

} // namespace
} // namespace tessix
