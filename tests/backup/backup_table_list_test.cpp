/*
 * Checks how a backup table list is built from the schema cache and a stored incremental state. It
 * also checks how the list is written back as an incremental or custom session text, and how
 * editors and bulk actions change its fields and values. Most tests share smallCache and kStored:
 * currentBackupState cuts the stored text first, then backupTableList takes it with the cache and
 * extra table names and fills BackupListNotes with log lines and warnings. Later tests edit the
 * records, apply agent max values, check typed values, rename tables or fields inside the stored
 * text, compare client and server states and decide which backup is active.
 */
#include "backup/backup_definition_edit.h"
#include "backup/backup_state_edit.h"
#include "backup/backup_table_list.h"
#include "project/schema_cache.h"

#include <gtest/gtest.h>
#include <map>

namespace tessix {

// Lets gtest print a BackupField as name|last|current, so a failed EXPECT_EQ on fields shows all
// three values.
void PrintTo(const BackupField& field, std::ostream* out) {
    *out << field.name << "|" << field.lastValue << "|" << field.currentValue;
}

namespace {

// Three tables as the schema cache knows them, and a view the list leaves out.
SchemaCache smallCache() {
    SchemaCache cache;
    // Cache order is Orders, the view, Audit, Notes; the list test expects the three tables in
    // this order, without the view.
    cache.addObject({"T", "Orders"});
    cache.addObject({"V", "OrderTotals"});
    cache.addObject({"T", "Audit"});
    cache.addObject({"T", "Notes"});
    // Only Orders has a primary key, which the list test expects as the primaryKey of its first
    // record.
    cache.addPrimaryKey({"Orders", "OrderId"});
    // Only Orders gets fields; the field editor test relies on Note being nvarchar, Total money
    // and Nope absent.
    for (const auto& [table, field, type] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"Orders", "OrderId", "int"},
             {"Orders", "OrderDate", "datetime"},
             {"Orders", "ShippedAt", "smalldatetime"},
             {"Orders", "Note", "nvarchar"},
             {"Orders", "Total", "money"},
             {"Orders", "RowNo", "INTEGER"}})
        cache.addField({table, field, type});
    return cache;
}

// The next incremental state as the last run stored it.
const std::string kStored = "...[job_id]\r\n...00007\r\n...[Orders]\r\n...OrderId=1500\r\n"
                            "...OrderDate=2026-01-02 03:04:05.000\r\n...[Audit]\r\n...skip_table\r\n"
                            "...AuditId=40\r\n\r\n...[Notes]\r\n...NoteId=3\r\n";

TEST(BackupTableList, IsBuiltFromTheCacheAndTheStoredStateCutAtItsFirstEmptyLine) {
    // The "..." mark of each line is dropped and the text stops at the first empty line, so the
    // Notes block is cut off and no CR LF is left at the end.
    const std::string current = currentBackupState(kStored);
    EXPECT_EQ(current,
              "[job_id]\r\n00007\r\n[Orders]\r\nOrderId=1500\r\nOrderDate=2026-01-02 03:04:05.000\r\n"
              "[Audit]\r\nskip_table\r\nAuditId=40");
    BackupListNotes notes;
    // "Orders" is already known and is not added twice; " Later " is trimmed and appended after
    // the cache tables, so the list has four records and a log line asks for a schema refresh.
    const std::vector<BackupRecord> list =
        backupTableList(current, smallCache(), {"Orders", " Later "}, notes);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].tableName, "Orders");
    EXPECT_EQ(list[0].primaryKey, "OrderId");
    // The backup id is the first field, so fields[1] below is the first date field.
    EXPECT_EQ(list[0].backupId().name, "OrderId");
    EXPECT_EQ(list[0].backupId().lastValue, "1500");
    EXPECT_EQ(list[0].fields[1].name, "OrderDate");
    // The skip_table line marks Audit skipped, yet its AuditId value is still read.
    EXPECT_TRUE(list[1].skip);
    EXPECT_EQ(list[1].backupId().lastValue, "40");
    EXPECT_EQ(list[2].backupId().name, "") << "Notes comes after the empty line, which ends the state";
    EXPECT_EQ(list[3].tableName, "Later");
    EXPECT_EQ(notes.logLines,
              std::vector<std::string>{"new table in backup state: Later. Please refresh schema"});
    EXPECT_TRUE(notes.warnings.empty());
}

TEST(BackupTableList, ASecondIdOrAThirdDateIsWarnedAboutAndLeftOut) {
    BackupListNotes notes;
    // Orders lists two integer fields and three dates; only the first id and the first two dates
    // are kept, so fields[2] is B, and each field left out gives one warning naming it.
    const auto list = backupTableList("[Orders]\r\nOrderId=1\r\nOther=2\r\nA=2026-01-01 00:00:00\r\n"
                                      "B=2026-01-01 00:00:00\r\nC=2026-01-01 00:00:00",
                                      smallCache(), {}, notes);
    EXPECT_EQ(list[0].backupId().name, "OrderId");
    EXPECT_EQ(list[0].fields[2].name, "B");
    EXPECT_EQ(notes.warnings,
              (std::vector<std::string>{
                  "more than 1 single-primary key fields found for table: Orders, field: Other",
                  "more than 2 datetime fields found for table: Orders, field: C"}));
}

TEST(BackupTableList, SessionTextsOfBothTypes) {
    BackupListNotes notes;
    const std::string current = currentBackupState(kStored);
    std::vector<BackupRecord> list = backupTableList(current, smallCache(), {}, notes);
    // Renaming the second date to an empty ShippedAt and clearing the id value show the fill-ins:
    // an empty id is written as -1 and an empty date as 1900-1-1 0:0:0.
    list[0].fields[2].name = "ShippedAt"; // a datetime field without a value yet
    list[0].backupId().lastValue.clear();
    // The job_id comes from the current state; Audit keeps skip_table, and Notes, which has no id,
    // is written as no_key.
    EXPECT_EQ(incrementalListSessionText(list, current),
              "[job_type]\r\nincremental_backup\r\n[job_id]\r\n00007\r\n"
              "[Orders]\r\nOrderId=-1\r\nOrderDate=2026-01-02 03:04:05.000\r\nShippedAt=1900-1-1 0:0:0\r\n"
              "[Audit]\r\nskip_table\r\nAuditId=40\r\n[Notes]\r\nno_key\r\n");
    EXPECT_EQ(customListSessionText(list),
              "[job_type]\r\ncustom_backup\r\n"
              "[Orders]\r\nOrderId=-1\r\nOrderDate=2026-01-02 03:04:05.000\r\nShippedAt=1900-1-1 0:0:0\r\n"
              "[container_tables]\r\nOrders\r\n")
        << "skipped tables and tables without an id are left out";
    // An empty list and an empty state still give the header, with job_id 0.
    EXPECT_EQ(incrementalListSessionText({}, ""), "[job_type]\r\nincremental_backup\r\n[job_id]\r\n0\r\n");
    // Once every field is cleared, each table is written as no_key while the job_id stays.
    resetBackupFields(list);
    EXPECT_EQ(
        incrementalListSessionText(list, current),
        "[job_type]\r\nincremental_backup\r\n[job_id]\r\n00007\r\n[Orders]\r\nno_key\r\n[Audit]\r\nno_key\r\n"
        "[Notes]\r\nno_key\r\n");
}

TEST(BackupTableList, CurrentValuesReplaceTheOldOnesAndTakeDetectedFields) {
    BackupListNotes notes;
    std::vector<BackupRecord> list = backupTableList(currentBackupState(kStored), smallCache(), {}, notes);
    // A stale current value under a name the max values never mention.
    list[0].fields[2] = {"Old", "", "stale"};
    // The reply carries the "..." marks; orderid differs only in case and 1,600 loses its comma,
    // Notes had no id so NoteId is taken, Changed holds the 1900-01-01 value, and Audit stays
    // skipped.
    applyCurrentValues(
        list,
        "...[max_values]\r\n...[Orders]\r\n...orderid=1,600\r\n...OrderDate=2026-02-01 00:00:00.000\r\n"
        "...[Notes]\r\n...NoteId=9\r\n...Changed=1900-01-01 00:00:00.000\r\n...[Audit]\r\n...skip_table\r\n",
        notes);
    // The last value 1500 from the stored state stays beside the new current value.
    EXPECT_EQ(list[0].backupId(), (BackupField{"OrderId", "1500", "1600"})) << "same name ignoring case kept";
    EXPECT_EQ(list[0].fields[1].currentValue, "2026-02-01 00:00:00.000");
    // Every current value is cleared before the reply is applied, so the stale one goes although
    // the reply names no Old field.
    EXPECT_EQ(list[0].fields[2].currentValue, "") << "cleared first";
    EXPECT_EQ(list[2].backupId(), (BackupField{"NoteId", "", "9"})) << "a detected field is taken";
    EXPECT_EQ(list[2].fields[1], (BackupField{"Changed", "", ""})) << "1900-01-01 counts as empty";
    EXPECT_TRUE(list[1].skip);
}

TEST(BackupTableList, UnknownTablesOfANextSessionText) {
    // Only section names after [max_values] that the cache lacks are reported; Orders is known,
    // and Fresh, which appears twice, is reported once.
    EXPECT_EQ(unknownBackupTables("...[job_id]\r\n...1\r\n...[max_values]\r\n...[Orders]\r\n...[Fresh]\r\n"
                                  "...[progress details]\r\n...[debug messages]\r\n...[Fresh]\r\n",
                                  smallCache()),
              std::vector<std::string>{"Fresh"});
}

TEST(BackupFieldEditor, ChecksInOrderAndNamesTheFault) {
    const SchemaCache cache = smallCache();
    // Each key is the expected fault and each value holds the id, first date and second date
    // names; the faults show the order of checks: an unknown field first, then the id type, then
    // each date type.
    const std::map<std::string, BackupFieldNames> cases = {
        {"", {" OrderId ", "OrderDate", "ShippedAt"}},
        {"", {"RowNo", "", ""}},
        {"", {"", "", ""}},
        {"Unknown field: Nope. Consider refreshing the database schema.", {"Note", "OrderDate", "Nope"}},
        {"\"Backup ID\" should be an \"integer\" field", {"Note", "OrderDate", ""}},
        {"\"Backup date 1\" should be a \"datetime\" field", {"OrderId", "Total", ""}},
        {"\"Backup date 2\" should be a \"datetime\" field", {"OrderId", "", "OrderId"}},
    };
    for (const auto& [fault, names] : cases)
        EXPECT_EQ(backupFieldsFault(cache, "Orders", names), fault) << names[0] << "," << names[1];
    // The name is the part of a choice label before ": type".
    EXPECT_EQ(fieldNameOfChoice("OrderDate: datetime"), "OrderDate");
}

TEST(BackupFieldEditor, ChangedFieldsLoseTheirValueUnlessChangedBack) {
    const BackupRecord saved{.tableName = "Orders",
                             .fields = {{{"OrderId", "1500", ""}, {"OrderDate", "2026-01-01", ""}, {}}}};
    BackupRecord record = saved;
    const BackupFieldNames renamed = {"Other", "OrderDate", "ShippedAt"};
    // Only fields that hold a value and would be renamed are named: OrderId holds 1500, while the
    // empty second slot loses nothing to ShippedAt.
    EXPECT_EQ(overwrittenBackupFields(record, renamed), std::vector<std::string>{"OrderId"});
    // The renamed id loses its value, OrderDate keeps its own, and with true as the last argument
    // the record ends up skipped.
    applyBackupFields(record, &saved, renamed, true);
    EXPECT_EQ(record.backupId(), (BackupField{"Other", "", ""}));
    EXPECT_EQ(record.fields[1].lastValue, "2026-01-01") << "unchanged";
    EXPECT_TRUE(record.skip);
    EXPECT_TRUE(overwrittenBackupFields(record, {"OrderId", "OrderDate", ""}).empty())
        << "the fields that change hold no value";
    // Going back to the saved copy's names brings the saved id value back and empties the second
    // date slot.
    applyBackupFields(record, &saved, {"OrderId", "OrderDate", ""}, false);
    EXPECT_EQ(record.backupId().lastValue, "1500") << "changed back: the saved copy's value returns";
    EXPECT_EQ(record.fields[2].name, "");
}

TEST(BackupValueEditor, ChecksAndRewritesValues) {
    struct Case {
        std::array<std::string, 3> typed;
        std::string fault;
        std::array<std::string, 3> values;
    };
    // Each case holds the typed id, first date and second date; valid dates are rewritten as
    // YYYY-MM-DD hh:mm:ss.mmm, taking a T separator or a missing time and padding 3 and 4 to 03
    // and 04, while -1, 12a, tomorrow and 2026-02-30 are refused.
    const Case cases[] = {
        {{"120", "2026-03-04T05:06:07", ""}, "", {"120", "2026-03-04 05:06:07.000", ""}},
        {{"", "2026-3-4", "2026-03-04 05:06:07.250"},
         "",
         {"", "2026-03-04 00:00:00.000", "2026-03-04 05:06:07.250"}},
        {{"-1", "", ""}, "Please type a valid integer value in ID field", {}},
        {{"12a", "", ""}, "Please type a valid integer value in ID field", {}},
        {{"1", "tomorrow", ""}, "Please type a valid datetime value in the 1st DateTime field", {}},
        {{"1", "", "2026-02-30"}, "Please type a valid datetime value in the 2nd DateTime field", {}},
    };
    for (const Case& c : cases) {
        const BackupValuesCheck check = checkBackupValues(c.typed);
        EXPECT_EQ(check.fault, c.fault) << c.typed[0] << c.typed[1] << c.typed[2];
        // Values are compared only when no fault is expected.
        if (c.fault.empty()) {
            EXPECT_EQ(check.values, c.values);
        }
    }
}

TEST(BackupBulkChanges, ResetValuesAndSetDates) {
    std::vector<BackupRecord> list = {
        {.tableName = "A", .skip = true, .fields = {{{"Id", "5", "9"}, {"D", "2026-01-01", ""}, {}}}}};
    setBackupDates(list, 46023.5); // 2026-01-01 12:00
    // The date is written without milliseconds.
    EXPECT_EQ(list[0].fields[1].lastValue, "2026-01-01 12:00:00");
    // The second date slot has no field name, so it gets no value.
    EXPECT_EQ(list[0].fields[2].lastValue, "") << "no field, no value";
    // Last values are cleared while names and current values stay.
    resetBackupValues(list);
    EXPECT_EQ(list[0].backupId(), (BackupField{"Id", "", "9"}));
    // The record falls back to its table name alone: no fields and not skipped.
    resetBackupFields(list);
    EXPECT_EQ(list[0], (BackupRecord{.tableName = "A"}));
}

TEST(BackupTableDrawing, DatabaseValuesDifferingFromTheLastOnes) {
    struct Case {
        BackupField field;
        bool isDate;
        bool differs;
    };
    // An empty current id never differs; dates are compared to the whole second, so half a second
    // does not count, and an empty last date always differs from a set current one.
    const Case cases[] = {
        {{"Id", "5", "5"}, false, false},
        {{"Id", "5", "6"}, false, true},
        {{"Id", "5", ""}, false, false},
        {{"D", "2026-01-01 00:00:00.000", "2026-01-01 00:00:00.500"}, true, false},
        {{"D", "2026-01-01 00:00:00.000", "2026-01-01 00:00:01.000"}, true, true},
        {{"D", "", "2026-01-01 00:00:00.000"}, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(currentValueDiffers(c.field, c.isDate), c.differs)
            << c.field.lastValue << " " << c.field.currentValue;
}

TEST(BackupStateEdit, RenamesFollowTablesAndFields) {
    // The table is found with brackets and another case, and only its header line changes.
    EXPECT_EQ(renameTableInBackupState(kStored, "[orders]", "Sales"),
              "...[job_id]\r\n...00007\r\n...[Sales]\r\n...OrderId=1500\r\n"
              "...OrderDate=2026-01-02 03:04:05.000\r\n...[Audit]\r\n...skip_table\r\n"
              "...AuditId=40\r\n\r\n...[Notes]\r\n...NoteId=3\r\n");
    // No such table gives no text.
    EXPECT_EQ(renameTableInBackupState(kStored, "Elsewhere", "X"), std::nullopt);
    const std::string state = "...[Orders]\r\n...orderid=1500\r\n...[Audit]\r\n...OrderId=40\r\n";
    // Only the Orders block changes: orderid is matched ignoring case, the brackets of the new
    // name are dropped and the value is kept, while OrderId under Audit stays.
    EXPECT_EQ(renameFieldInBackupState(state, "Orders", "OrderId", "[Id]"),
              "...[Orders]\r\n...Id=1500\r\n...[Audit]\r\n...OrderId=40\r\n")
        << "only inside the table's block";
    EXPECT_EQ(renameFieldInBackupState(state, "Orders", "Missing", "Id"), std::nullopt);
    EXPECT_EQ(renameFieldInBackupState(state, "Notes", "OrderId", "Id"), std::nullopt);
}

TEST(BackupStateEdit, TakeOverAndServerComparison) {
    // Every line gets the "..." mark again, the reverse of currentBackupState, and the closing CR
    // LF stays.
    EXPECT_EQ(takenOverBackupState("[job_id]\r\n1\r\n[A]\r\nno_key\r\n"),
              "...[job_id]\r\n...1\r\n...[A]\r\n...no_key\r\n");
    const std::string session = "[job_id]\r\n1\r\n[A]\r\nId=5";
    // A server reply without a last incremental state section raises no question.
    EXPECT_EQ(backupStateMismatchQuestion(session, "[result]\r\nok\r\n"), std::nullopt) << "server has none";
    // A closing CR LF on the client side and the marks on the server side are not differences.
    EXPECT_EQ(
        backupStateMismatchQuestion(
            session + "\r\n", "[last incremental state]\r\n...[job_id]\r\n...1\r\n...[A]\r\n...Id=5\r\n"),
        std::nullopt);
    // Differing job ids give the question, with the client text ending in CR LF and the server
    // text without its marks.
    EXPECT_EQ(backupStateMismatchQuestion(session, "[last incremental state]\r\n...[job_id]\r\n...2\r\n"),
              "State of last incremental backup is different between server/client. \r\nContinue anyway?"
              "\r\n\r\nClient: [job_id]\r\n1\r\n[A]\r\nId=5\r\n\r\nServer: [job_id]\r\n2");
}

TEST(BackupStateEdit, CheckLastBackupDecisions) {
    struct Case {
        int incremental;
        int custom;
        bool asksCustom;
        BackupCheck expected;
    };
    // Each case gives what the callback answers for each type and the check expected; only the
    // incremental answers -1, -2, -12 and 3 lead to custom being asked too.
    const Case cases[] = {
        {-1, -1, true, {BackupType::Custom, -1, false, "There are no active backups (custom/incremental)"}},
        {-2, 9, true, {BackupType::Custom, 9, false, "There are no active backups (custom/incremental)"}},
        {-12, 40, true, {BackupType::Custom, 40, true, ""}},
        {10, 0, false, {BackupType::Incremental, 10, true, ""}},
        {101,
         0,
         false,
         {BackupType::Incremental, 101, true,
          "There is an active incremental backup. Last activity was 101 seconds ago"}},
        {3,
         500,
         true,
         {BackupType::Custom, 500, true,
          "There is an active custom backup. Last activity was 500 seconds ago"}},
    };
    for (const Case& c : cases) {
        bool askedCustom = false;
        // The callback records whether custom was asked and answers each type from the case.
        const BackupCheck check = checkLastBackup([&](BackupType type) {
            askedCustom = askedCustom || type == BackupType::Custom;
            return type == BackupType::Custom ? c.custom : c.incremental;
        });
        EXPECT_EQ(askedCustom, c.asksCustom) << c.incremental;
        EXPECT_EQ(check.type, c.expected.type) << c.incremental;
        EXPECT_EQ(check.answer, c.expected.answer) << c.incremental;
        EXPECT_EQ(check.active, c.expected.active) << c.incremental;
        EXPECT_EQ(check.message, c.expected.message) << c.incremental;
    }
}

} // namespace
} // namespace tessix
