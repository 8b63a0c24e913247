/*
 * Tests three file name helpers. One inserts a millisecond time stamp before a file's extension.
 * One picks the first free name by appending a five-digit number. One matches names against a word
 * filter. The free-name test creates real files and a directory in a temporary folder to occupy
 * names.
 */
#include "temp_folder.h"
#include "util/file_names.h"
#include "util/name_filter.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// Only the last dot of the final path part counts as the extension start, and an existing trailing
// underscore is not doubled.
TEST(FileNames, TimeStampGoesBeforeTheExtension) {
    const DateValue when = *encodeDateTime({2024, 1, 31, 14, 25, 1, 42});
    EXPECT_EQ(timeStampedFileName("export.tsv", when), "export_20240131_142501_042.tsv");
    EXPECT_EQ(timeStampedFileName("MsSqlDdl_.sql", when), "MsSqlDdl_20240131_142501_042.sql")
        << "no doubled _";
    EXPECT_EQ(timeStampedFileName("noext", when), "noext_20240131_142501_042");
    EXPECT_EQ(timeStampedFileName("/tmp/a.b/c.d.csv", when), "/tmp/a.b/c.d_20240131_142501_042.csv");
    EXPECT_EQ(timeStampedFileName("/tmp/a.b/c", when), "/tmp/a.b/c_20240131_142501_042");
    // The one-argument form stamps the current time, so only the length can be compared.
    EXPECT_EQ(timeStampedFileName("export.tsv").size(), std::string("export_20240131_142501_042.tsv").size());
}

// An unused path comes back unchanged. Otherwise numbering starts at 00001 and takes the lowest
// free number, so 00002 fills the gap before 00003. A directory counts as taken and has no
// extension.
TEST(FileNames, FreeFileNameNumbersWithFiveDigits) {
    test::TempFolder folder;
    const std::string path = (folder.path() / "export.xml").string();
    EXPECT_EQ(freeFileName(path), path);
    folder.write("export.xml", "");
    EXPECT_EQ(freeFileName(path), (folder.path() / "export_00001.xml").string());
    folder.write("export_00001.xml", "");
    folder.write("export_00003.xml", "");
    EXPECT_EQ(freeFileName(path), (folder.path() / "export_00002.xml").string());
    std::filesystem::create_directory(folder.path() / "dir");
    EXPECT_EQ(freeFileName((folder.path() / "dir").string()), (folder.path() / "dir_00001").string());
}

struct FilterCase {
    const char* filter;
    const char* candidate;
    bool matches;
};

// Each blank-separated word must occur somewhere in the name, ignoring case, including for
// non-ASCII UTF-8 letters. A word starting with '-' excludes names containing the rest, and a lone
// '-' is ignored.
TEST(NameFilter, WordsMustAllBeContainedAndMinusWordsExclude) {
    const std::vector<FilterCase> cases = {
        {"", "dbo.Customers", true},
        {"cust", "dbo.Customers", true},
        {"CUST", "dbo.customers", true},
        {"cust ord", "dbo.CustomerOrders", true},
        {"cust ord", "dbo.Customers", false},
        {"  cust   ", "dbo.Customers", true},
        {"cust -old", "dbo.Customers_old", false},
        {"cust -OLD", "dbo.Customers", true},
        {"-tmp", "dbo.Orders", true},
        {"-tmp", "dbo.TmpOrders", false},
        {"cust -", "dbo.Customers", true},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9_sales", true},
        // Longer than a short string's inline buffer: the lowered filter lives on the heap, where reading it
        // after it is gone is a use after free (AddressSanitizer reports it).
        {"Customer_Orders_Archive -Customer_Orders_Archive_Old", "dbo.customer_orders_archive_2020", true},
        {"Customer_Orders_Archive -Customer_Orders_Archive_Old", "dbo.customer_orders_archive_old", false},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(matchesNameFilter(c.filter, c.candidate), c.matches)
            << "filter \"" << c.filter << "\" on \"" << c.candidate << "\"";
}

} // namespace
} // namespace tessix
