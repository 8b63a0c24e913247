/*
 * Tests the DDL file helpers: naming a timestamped history copy, counting object header lines in
 * generated text, and saving that text both to its file and to a history copy. The fixed time from
 * at() makes every copy name predictable. Saving is checked byte for byte, including the byte
 * order mark and the CRLF line ends.
 */
#include "project/ddl_generation.h"
#include "util/error.h"
#include "util/temp_folder.h"
#include "util/text_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace tessix {
namespace {

// Builds one fixed moment in which only the milliseconds vary, so successive saves get different
// copy names. The result is dereferenced without a check because the fields form a valid time.
DateValue at(int millisecond) {
    return *encodeDateTime({2024, 1, 31, 14, 25, 1, millisecond});
}

TEST(DdlHistoryCopyName, TimeGoesBeforeTheExtensionWithOneUnderscore) {
    struct Case {
        std::string file;
        std::string copy;
    };
    // For at(7) the stamp is "_date_time_milliseconds", with the milliseconds padded to three
    // digits. A trailing "_" on the name is not doubled, and only the last dot of the file name
    // marks the extension; a dot in the folder does not.
    const std::vector<Case> cases = {
        {"/p/MsSqlDdl.sql", "/p/MsSqlDdl_20240131_142501_007.sql"},
        {"/p/MsSqlDdl_.sql", "/p/MsSqlDdl_20240131_142501_007.sql"},
        {"/p.q/MsSqlDdl", "/p.q/MsSqlDdl_20240131_142501_007"},
        {"/p/my ddl.v2.sql", "/p/my ddl.v2_20240131_142501_007.sql"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ddlHistoryCopyName(c.file, at(7)), c.copy) << c.file;
}

TEST(CountDdlObjects, CountsHeaderLinesOnly) {
    const std::string rule = std::string(60, '+');
    struct Case {
        std::string text;
        int objects;
    };
    // Only lines that begin exactly with "OBJECT: " count: upper case, no indent, and a blank
    // after the colon. The separator rules and body lines around them are ignored, and LF-only
    // line ends work too.
    const std::vector<Case> cases = {
        {"", 0},
        {rule + "\r\nOBJECT: a TYPE: Table OWNER: \r\n" + std::string(60, '=') + "\r\nid INTEGER\r\n\r\n" +
             rule + "\r\nOBJECT: v TYPE: View OWNER: \r\n",
         2},
        {"OBJECT: first\nOBJECT: second", 2},
        {"-- OBJECT: in a comment\r\n object: lower\r\n OBJECT: indented\r\nOBJECT:no blank", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countDdlObjects(c.text), c.objects) << c.text;
}

TEST(SaveDdlText, WritesTheFileAndItsCopyWithByteOrderMarkAndCrLf) {
    test::TempFolder folder;
    // A folder name with a quote, brackets and blanks checks that the path is used exactly as
    // given.
    const std::string file = (folder.path() / "it's a [ddl] folder" / "MsSqlDdl.sql").string();
    std::filesystem::create_directories(folder.path() / "it's a [ddl] folder");
    writeTextFileUtf8(file, "old text\r\n");

    // The input mixes LF and CRLF endings and has no final line end.
    const std::string copy = saveDdlText(file, "OBJECT: a\nline ü\r\n\r\nlast", at(42));

    EXPECT_EQ(copy, (folder.path() / "it's a [ddl] folder" / "MsSqlDdl_20240131_142501_042.sql").string());
    // Both the file and its copy start with the byte order mark, have every line end turned into
    // CRLF, and get one final CRLF added.
    const std::string expected = "\xEF\xBB\xBFOBJECT: a\r\nline ü\r\n\r\nlast\r\n";
    EXPECT_EQ(readFileBytes(file), expected);
    EXPECT_EQ(readFileBytes(copy), expected);
    EXPECT_EQ(readFileBytes(saveDdlText(file, "x\r\n\r\n", at(43))), "\xEF\xBB\xBFx\r\n\r\n")
        << "the empty line of an object's end stays; no empty line is added after it";
}

TEST(SaveDdlText, AFolderThatCannotBeWrittenFailsWithoutAFile) {
    test::TempFolder folder;
    const std::string file = (folder.path() / "missing" / "MsSqlDdl.sql").string();
    // The parent folder "missing" does not exist, so saving throws Error.
    EXPECT_THROW(saveDdlText(file, "OBJECT: a", at(1)), Error);
    // Neither the file nor a history copy is left behind after the failure.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace
} // namespace tessix
