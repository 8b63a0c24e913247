// What the object browser hands on: generated field lists and statements, the text appended to the query
// editor, and the Edit Object page's object text, locks, version copies and name history.

#include "project/named_lock.h"
#include "protocol/reply_framing.h"
#include "util/error.h"
#include "util/temp_folder.h"
#include "util/text_file.h"
#include "workspace/browser/field_generators.h"
#include "workspace/browser/object_name_history.h"
#include "workspace/browser/object_selects.h"
#include "workspace/browser/object_text.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

using Lines = std::vector<std::string>;

// The cases trace each dialect's form: SqlServer puts "top N" before the star, Sqlite and Php
// append "limit N", and a row count of 0 asks for count(*) instead. Php leaves the name
// unbracketed in a row query but brackets it in the count form. A "]" inside a name is doubled, so
// "x]y" becomes "[x]]y]".
TEST(ObjectSelectStatement, EachDialectQuotesTheNameAsItsAgentTakesIt) {
    struct Case {
        std::string name;
        int rows;
        SelectDialect dialect;
        std::string expected;
    };
    const Case cases[] = {
        {"Orders", 100, SelectDialect::SqlServer, "select top 100 * from [Orders]"},
        {"Orders", 1000, SelectDialect::Sqlite, "select * from [Orders] limit 1000"},
        {"Orders", 100, SelectDialect::Php, "select * from Orders limit 100"},
        {"Orders", 0, SelectDialect::Php, "select count(*) from [Orders]"},
        // A "]" in the name cannot end the identifier and let the rest run as SQL.
        {"a]; drop table t; --", 100, SelectDialect::SqlServer,
         "select top 100 * from [a]]; drop table t; --]"},
        {"x]y", 0, SelectDialect::Sqlite, "select count(*) from [x]]y]"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(objectSelectStatement(each.name, each.rows, each.dialect), each.expected) << each.name;
    // A name holding "--" is refused with Error rather than quoted, even in the SqlServer dialect
    // whose brackets would otherwise enclose it.
    EXPECT_THROW(objectSelectStatement("t--new command", 100, SelectDialect::SqlServer), Error);
}

// Each generator runs on the full table and on a subset. The subset leaves out "name", so the
// output over it shows which parts come from the chosen fields only.
TEST(FieldGenerators, EachControlOverAllOrSelectedFields) {
    const std::vector<FieldRow> all = {{"id", "int"}, {"name", "nvarchar(50)"}, {"created", "datetime"}};
    // The subset holds the first and third rows, id and created, in table order.
    const std::vector<FieldRow> two = {all[0], all[2]};
    // A pointer lets the Case array refer to either list without copying it.
    struct Case {
        FieldGenerator generator;
        const std::vector<FieldRow>* fields;
        Lines expected;
    };
    // CopyFields and CopyFieldNames give the same single line of names, and CopyFieldNamesAndTypes
    // pairs each name with its type. The statements bracket the object name and turn each field
    // into an "@name" parameter. The procedure forms add a "create proc [proc]" header whose
    // parameter list carries the types, then "as", then the same statement lines.
    const Case cases[] = {
        {FieldGenerator::CopyFields, &all, {"id, name, created"}},
        {FieldGenerator::CopyFields, &two, {"id, created"}},
        {FieldGenerator::CopyFieldNames, &all, {"id, name, created"}},
        {FieldGenerator::CopyFieldNamesAndTypes, &all, {"id int, name nvarchar(50), created datetime"}},
        {FieldGenerator::InsertStatement,
         &two,
         {"insert into [dbo.orders]", "(id, created)", "select @id, @created"}},
        {FieldGenerator::UpdateStatement,
         &all,
         {"update [dbo.orders]", "set id=@id, name=@name, created=@created"}},
        {FieldGenerator::InsertProcedure,
         &two,
         {"create proc [proc] (@id int, @created datetime)", "as", "insert into [dbo.orders]",
          "(id, created)", "select @id, @created"}},
        {FieldGenerator::UpdateProcedure,
         &two,
         {"create proc [proc] (@id int, @created datetime)", "as", "update [dbo.orders]",
          "set id=@id, created=@created"}},
    };
    // The failure message gives the generator's enum number and the field count, since the
    // expected lines alone don't show which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(generateFromFields(c.generator, "dbo.orders", *c.fields), c.expected)
            << int(c.generator) << " over " << c.fields->size() << " fields";
}

// A comma that belongs to a field name survives. Joining adds separators only between items, so
// "a," alone stays "a," and "a" plus "b," gives "a, b,".
TEST(FieldGenerators, JoiningDropsOnlyOneTrailingComma) {
    EXPECT_EQ(generateFromFields(FieldGenerator::CopyFields, "t", {{"a,", "int"}}), Lines{"a,"});
    EXPECT_EQ(generateFromFields(FieldGenerator::CopyFields, "t", {{"a", "int"}, {"b,", "int"}}),
              Lines{"a, b,"});
    // With no fields the join is empty, so CopyFields gives one empty line. InsertStatement keeps
    // its three lines, with "()" and a bare "select ".
    EXPECT_EQ(generateFromFields(FieldGenerator::CopyFields, "t", {}), Lines{""});
    EXPECT_EQ(generateFromFields(FieldGenerator::InsertStatement, "t", {}),
              (Lines{"insert into [t]", "()", "select "}));
    // The object is used as shown, brackets included.
    EXPECT_EQ(generateFromFields(FieldGenerator::UpdateStatement, "[x]", {{"a", ""}})[0], "update [[x]]");
}

// The selection start points at the first appended character. It comes after the current text plus
// two line ends (the one closing the current text and the blank line), or after one line end when
// the editor was empty. For example, "select 0" (8 chars) with CR LF gives 8 + 2*2 = 12.
TEST(AppendToEditor, AddsAnEmptyLineThenTheTrimmedLines) {
    struct Case {
        const char* name;
        std::string current;
        Lines lines;
        std::string eol;
        std::string text;
        size_t start;
    };
    // The blank first and last lines are dropped, and so are the trailing blanks of "set a=@a  ",
    // while the start stays 1 + 2*1 = 3. With nothing to add, the two line ends are still
    // appended: "x" becomes "x\r\n\r\n", and the start 1 + 4 = 5 is the end of the text.
    const Case cases[] = {
        {"empty, CR LF", "", {"select 1"}, "\r\n", "\r\nselect 1", 2},
        {"empty, LF", "", {"select 1"}, "\n", "\nselect 1", 1},
        {"text, CR LF",
         "select 0",
         {"insert into [t]", "(a)"},
         "\r\n",
         "select 0\r\n\r\ninsert into [t]\r\n(a)",
         12},
        {"text, LF", "select 0", {"insert into [t]", "(a)"}, "\n", "select 0\n\ninsert into [t]\n(a)", 10},
        {"outer blanks trimmed",
         "x",
         {"  ", "update [t]", "set a=@a  ", ""},
         "\n",
         "x\n\nupdate [t]\nset a=@a",
         3},
        {"nothing to add", "x", {}, "\r\n", "x\r\n\r\n", 5},
    };
    for (const Case& c : cases) {
        const AppendedText appended = appendLinesToEditorText(c.current, c.lines, c.eol);
        EXPECT_EQ(appended.text, c.text) << c.name;
        EXPECT_EQ(appended.selectionStart, c.start) << c.name;
        // The rule behind every expected start is stated once more, so a new case with a wrong
        // start value fails both checks.
        EXPECT_EQ(appended.selectionStart,
                  c.current.empty() ? c.eol.size() : c.current.size() + 2 * c.eol.size())
            << c.name;
    }
}

// The field loses its outer blanks, its brackets and everything from the colon on. The object name
// is used as given, brackets included. For example, "  [id]  " gives "t.id", and an empty field
// still gets the dot, "t.".
TEST(FieldReference, ObjectDotColumnWithoutBracketsOrType) {
    struct Case {
        const char* object;
        const char* field;
        const char* expected;
    };
    const Case cases[] = {
        {"dbo.orders", "id", "dbo.orders.id"},
        {"dbo.orders", "[order id]", "dbo.orders.order id"},
        {"t", "  [id]  ", "t.id"},
        {"t", "id: int", "t.id"},
        {"[t]", "x", "[t].x"},
        {"t", "", "t."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldReference(c.object, c.field), c.expected) << c.field;
}

TEST(ObjectText, TheTextAfterTheMarkerTrimmed) {
    // Framed the way both agent pages frame it: a blank line, the section line, then the text.
    const std::string agentReply =
        versionSection(kAgentVersionCompact) + standardHeaderRest("3.45.0", "2024-01-31 14:25:01", "main") +
        sectionAfterBlankLine("[ObjectText]") + "CREATE VIEW v AS\r\nSELECT 1\r\n\r\n";
    // Everything up to and including the section line is cut, and the trailing blank line ends go,
    // while the CR LF inside the text stays.
    EXPECT_EQ(objectTextFromReply(agentReply), "CREATE VIEW v AS\r\nSELECT 1");
    // The client hands on the text already cut out of the reply; cutting again keeps it.
    EXPECT_EQ(objectTextFromReply(objectTextFromReply(agentReply)), "CREATE VIEW v AS\r\nSELECT 1");

    struct Case {
        const char* reply;
        const char* expected;
    };
    // A reply without the marker is only trimmed, and a marker alone leaves nothing. The cut is
    // made at the first marker only, so a later one stays in the text. Trimming applies to the
    // remaining text as a whole: " A " loses its leading blank but keeps the one before its line
    // end.
    const Case cases[] = {
        {"  select 1 \r\n", "select 1"},
        {"[[ObjectText]]\r\n", ""},
        {"", ""},
        {"head\r\n[[ObjectText]]\r\n A \r\n[[ObjectText]]\r\nB\r\n", "A \r\n[[ObjectText]]\r\nB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(objectTextFromReply(c.reply), c.expected) << c.reply;
}

// The first line holding "create" or "alter", in any case and followed by a blank, is taken, and
// its index is returned. "create" is removed from that line if present, otherwise "alter" is. The
// line then loses its leading blanks and gets "alter " in front. For example, "alter x create y"
// becomes "alter alter x y".
TEST(CreateAsAlter, RewritesTheFirstLineWithAKeyword) {
    struct Case {
        const char* name;
        Lines lines;
        std::optional<size_t> index;
        Lines expected;
    };
    // In the last case, a character whose lower case takes more bytes sits before the keyword, and
    // the keyword is still cut at its own place in the original line.
    const Case cases[] = {
        {"create first",
         {"CREATE PROCEDURE p", "AS", "select 1"},
         0,
         {"alter PROCEDURE p", "AS", "select 1"}},
        {"leading blanks go",
         {"", "  \tcreate view v as", "select 1"},
         1,
         {"", "alter view v as", "select 1"}},
        {"inside a line",
         {"-- header", "/* x */ CREATE FUNCTION f()"},
         1,
         {"-- header", "alter /* x */ FUNCTION f()"}},
        {"alter already", {"ALTER PROCEDURE p", "as"}, 0, {"alter PROCEDURE p", "as"}},
        {"first line with either keyword",
         {"-- alter this", "CREATE PROCEDURE p"},
         0,
         {"alter -- this", "CREATE PROCEDURE p"}},
        {"create wins within a line", {"alter x create y"}, 0, {"alter alter x y"}},
        {"keyword needs its blank",
         {"CREATED_BY view", "Create Trigger t"},
         1,
         {"CREATED_BY view", "alter Trigger t"}},
        {"wider lower case before it", {"/* \xC4\xB0 */ CREATE VIEW v"}, 0, {"alter /* \xC4\xB0 */ VIEW v"}},
    };
    // Since the rewritten line now starts with "alter ", running it again finds that word first,
    // removes it and puts it back, so the index and text stay the same.
    for (const Case& c : cases) {
        Lines lines = c.lines;
        EXPECT_EQ(rewriteCreateAsAlter(lines), c.index) << c.name;
        EXPECT_EQ(lines, c.expected) << c.name;
        // A second save sends the same text.
        Lines again = lines;
        EXPECT_EQ(rewriteCreateAsAlter(again), c.index) << c.name;
        EXPECT_EQ(again, lines) << c.name;
    }
}

// None of these lines has either keyword followed by a blank: "createview" lacks the blank, and a
// bare "alter" ends its line. So the result is nullopt and the lines stay as they were.
TEST(CreateAsAlter, NoKeywordLeavesTheTextAlone) {
    const Lines cases[] = {{}, {"select 1", "go"}, {"createview v", "alter"}, {""}};
    for (const Lines& original : cases) {
        Lines lines = original;
        EXPECT_EQ(rewriteCreateAsAlter(lines), std::nullopt);
        EXPECT_EQ(lines, original);
    }
}

// The lock name is the project name, an underscore, then the last dotted part of the object name
// with its brackets removed and lowered. For example, "[srv].[db].[dbo].[X]" gives "P1_x", "[a]b]"
// loses all three brackets to give "P1_ab", and "dbo." leaves "P1_". Lowering also covers
// non-ASCII letters: "Über" becomes "über".
TEST(ObjectLockName, OwnerDroppedBracketsRemovedLowerCase) {
    struct Case {
        const char* object;
        const char* expected;
    };
    const Case cases[] = {
        {"dbo.MyProc", "P1_myproc"},
        {"[dbo].[My Proc]", "P1_my proc"},
        {"[srv].[db].[dbo].[X]", "P1_x"},
        {"Plain", "P1_plain"},
        {"[a]b]", "P1_ab"},
        {"dbo.", "P1_"},
        {"[\xC3\x9C"
         "ber]",
         "P1_\xC3\xBC"
         "ber"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(objectLockName("P1", c.object), c.expected) << c.object;
    // The same object in another spelling takes the same lock; another project's copy does not.
    EXPECT_EQ(lockNameOf(objectLockName("P1", "[DBO].[MyProc]")), lockNameOf(objectLockName("P1", "myproc")));
    EXPECT_NE(lockNameOf(objectLockName("P1", "myproc")), lockNameOf(objectLockName("P2", "myproc")));
}

// The file name is the database id, "_sp_", the object name, then the date and time. Slashes,
// backslashes and control characters, NUL included, each become "_". A name of only dots becomes a
// single "_", while colons and non-ASCII letters stay.
TEST(ObjectVersionFiles, OddNamesStayInTheBackupFolder) {
    // The 42 milliseconds don't reach the name, which carries only seconds.
    const DateValue when = *encodeDateTime({2024, 1, 31, 14, 25, 1, 42});
    struct Case {
        std::string object;
        std::string expected;
    };
    const Case cases[] = {
        {"usp_x", "db_7_sp_usp_x_20240131_142501.sql"},
        {"dbo.[Odd Name]", "db_7_sp_dbo.[Odd Name]_20240131_142501.sql"},
        {"../x", "db_7_sp_.._x_20240131_142501.sql"},
        {"a/b", "db_7_sp_a_b_20240131_142501.sql"},
        {"c:\\d", "db_7_sp_c:_d_20240131_142501.sql"},
        {"a\x01"
         "b\tc\x7F",
         "db_7_sp_a_b_c__20240131_142501.sql"},
        {std::string("a\0b", 3), "db_7_sp_a_b_20240131_142501.sql"},
        {".", "db_7_sp___20240131_142501.sql"},
        {"..", "db_7_sp___20240131_142501.sql"},
        {"\xC3\xA9t\xC3\xA9", "db_7_sp_\xC3\xA9t\xC3\xA9_20240131_142501.sql"},
    };
    // The backup folder sits alone in a fresh temp folder, so any file written beside it shows up
    // in the final count.
    test::TempFolder folder;
    const std::filesystem::path backups = folder.path() / "SpBackups";
    std::filesystem::create_directory(backups);
    for (const Case& c : cases) {
        const std::string name = objectVersionFileName("7", c.object, when);
        EXPECT_EQ(name, c.expected);
        // The original copy appends "_original_.sql" to the whole version name, its ".sql"
        // included.
        const std::string original = originalCopyFileName(name);
        EXPECT_EQ(original, name + "_original_.sql");
        // parent_path equal to the backup folder shows no separator survived in the name. Writing
        // and reading the file back shows the filesystem accepts the name.
        for (const std::string& file : {name, original}) {
            const std::filesystem::path path = backups / file;
            EXPECT_EQ(path.parent_path(), backups) << file;
            writeTextFileUtf8(path, "alter view v as select 1");
            EXPECT_EQ(readTextFile(path), "alter view v as select 1") << file;
        }
    }
    // Nothing was written beside the backup folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Loading a missing file gives an empty list and doesn't create the file. add trims the name,
// compares without case, and returns true only for a new, non-blank name. A new name is written to
// the file at once, in the spelling first added.
TEST(ObjectNameHistory, AddsEachNameOnceAndKeepsItInTheFile) {
    test::TempFolder folder;
    const std::string file = (folder.path() / "Sp.log").string();
    ObjectNameHistory history;
    history.load(file);
    EXPECT_TRUE(history.names().empty());
    EXPECT_FALSE(std::filesystem::exists(file));

    EXPECT_TRUE(history.add("  dbo.Orders "));
    EXPECT_FALSE(history.add("DBO.ORDERS"));
    EXPECT_TRUE(history.add("dbo.Customers"));
    EXPECT_FALSE(history.add("   "));
    EXPECT_EQ(history.names(), (Lines{"dbo.Orders", "dbo.Customers"}));
    // The file is UTF-8 with a byte order mark and CR LF line ends, one name per line in the order
    // added.
    EXPECT_EQ(folder.read("Sp.log"), "\xEF\xBB\xBF"
                                     "dbo.Orders\r\ndbo.Customers\r\n");

    // A second history loaded from the same file sees the same names, still compares without case,
    // and writes new names after the loaded ones.
    ObjectNameHistory reopened;
    reopened.load(file);
    EXPECT_EQ(reopened.names(), history.names());
    EXPECT_FALSE(reopened.add(" dbo.customers"));
    EXPECT_TRUE(reopened.add("dbo.Items"));
    EXPECT_EQ(readTextFileLines(file), (Lines{"dbo.Orders", "dbo.Customers", "dbo.Items"}));
}

// Loading drops the byte order mark, trims each line, skips empty lines, and accepts LF or CR LF
// ends as well as a last line without one.
TEST(ObjectNameHistory, ReadsHandWrittenFilesAndSurvivesBadOnes) {
    test::TempFolder folder;
    const std::string file = folder.write("Sp.log", "\xEF\xBB\xBF  usp_a \r\n\r\n\tusp_b\nusp_c");
    ObjectNameHistory history;
    history.load(file);
    EXPECT_EQ(history.names(), (Lines{"usp_a", "usp_b", "usp_c"}));
    EXPECT_FALSE(history.add("USP_C"));

    // A folder where the file should be, or a file in a missing folder: the names still work for the session.
    std::filesystem::create_directory(folder.path() / "dir.log");
    for (const std::filesystem::path& bad :
         {folder.path() / "dir.log", folder.path() / "missing" / "Sp.log"}) {
        // A path that can't be read or written leaves the list empty, yet add still keeps names in
        // memory. The missing folder is not created either, as the check after the loop shows.
        ObjectNameHistory unwritable;
        unwritable.load(bad.string());
        EXPECT_TRUE(unwritable.names().empty());
        EXPECT_TRUE(unwritable.add("usp_a"));
        EXPECT_EQ(unwritable.names(), Lines{"usp_a"});
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));

    // A closed project's history is gone and its file no longer grows.
    history.clear();
    EXPECT_TRUE(history.names().empty());
    EXPECT_TRUE(history.add("usp_d"));
    EXPECT_EQ(readTextFileLines(file), (Lines{"  usp_a ", "", "\tusp_b", "usp_c"}));
}

} // namespace
} // namespace tessix
