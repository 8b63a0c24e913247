/*
 * Drives a local agent end to end. Each test starts from a three-row Customers table in the
 * suite's shared SQLite database and edits rows through the table's editor. It then calls
 * applyChanges with a dialog that executes whatever script it is shown. The shown script, the
 * change log, the reporter and a fresh select of the table tell what reached the database. Key
 * guards and an empty change log are checked through the Error they throw.
 */
#include "client/agent_table.h"
#include "client/local_agent_fixture.h"
#include "client/update_dialog.h"
#include "util/error.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// Executes what it is shown, as a user pressing "Execute" would, and keeps what it saw.
class ExecutingDialog : public UpdateDialog {
public:
    // Keeps the shown content before running it, then executes the script line by line against
    // parent with no extra options.
    void showModal(AgentTable& parent, const UpdateDialogContent& content) override {
        shown = content;
        run = executeUpdateScript(parent, splitLines(content.script), {});
    }
    UpdateDialogContent shown;
    UpdateScriptRun run;
};

class EditsEndToEnd : public test::LocalAgentSuite<EditsEndToEnd> {
protected:
    void SetUp() override {
        // This first client recreates and fills the table through execSql. Its statements are
        // separated by the same "--new command" marker that the generated edit scripts use.
        cds = site().newClient(reporter);
        cds->commandText = "drop table if exists Customers--new command\r\n"
                           "create table Customers (Id integer primary key, Name nvarchar(50), Notes text)"
                           "--new command\r\n"
                           "insert into Customers values (1, 'Ann', 'a'), (2, 'Bob', 'b'), (3, 'Cy', null)";
        ASSERT_TRUE(cds->execSql());
        // A second, fresh client opens the result set the tests edit. The key is set before any
        // edit, since KeyGuards shows that edit() throws without one.
        cds = site().newClient(reporter);
        cds->commandText = "select * from Customers order by Id";
        ASSERT_TRUE(cds->openResultSet());
        cds->editScript().setPrimaryKey("Id");
        cds->setTableForUpdates("Customers");
    }

    std::vector<std::string> customers() {
        // A separate client reads the database itself, not the edited result set. Each row becomes
        // "Id:Name", with "-" for a null name. The value is taken from column 1 because column 0
        // is AutoRowId.
        auto check = site().newClient(reporter);
        check->commandText = "select Id || ':' || coalesce(Name, '-') as r from Customers order by Id";
        EXPECT_TRUE(check->openResultSet());
        std::vector<std::string> rows;
        for (const Row& row : check->table().rows())
            rows.push_back(std::get<std::string>(row.values[1]));
        return rows;
    }

    // Columns: AutoRowId, Id, Name, Notes.
    void setName(std::size_t row, std::string name) {
        // Selecting the row, then edit, setField and post, records one change in the editor's
        // change log.
        cds->editor().setCurrentRow(row);
        cds->editor().edit();
        cds->editor().setField(2, std::move(name));
        cds->editor().post();
    }

    RecordingReporter reporter;
    std::shared_ptr<AgentTable> cds;
};

TEST_F(EditsEndToEnd, AppliesUpdatesInsertsAndDeletesThenMergesTheChangeLog) {
    // The single quote checks quoting: it must come out doubled in the generated update.
    setName(0, "Ann'e");
    cds->editor().setCurrentRow(1);
    cds->editor().deleteCurrent();
    cds->editor().append();
    cds->editor().setField(1, std::int32_t(4));
    cds->editor().setField(2, std::string("Dee"));
    cds->editor().post();

    ExecutingDialog dialog;
    cds->applyChanges(dialog);
    // The statements follow the order of the edits: update, then delete, then insert. Each is
    // preceded by the command marker. Notes, left unset on the new row, is written as ''.
    EXPECT_EQ(dialog.shown.script,
              "--new command\r\nupdate [Customers] set [Name]='Ann''e' where [Id]=1\r\n"
              "--new command\r\ndelete from [Customers]  where [Id]=2\r\n"
              "--new command\r\ninsert into [Customers] ( [Id], [Name], [Notes] ) select 4, 'Dee', ''");
    // The local agent shows "-" as its tunnel.
    EXPECT_EQ(dialog.shown.tunnel, "-");
    EXPECT_TRUE(dialog.run.succeeded);
    // A successful run empties the change log, so the applied edits count as loaded data.
    EXPECT_TRUE(cds->editor().changeLog().empty());
    EXPECT_EQ(customers(), (std::vector<std::string>{"1:Ann'e", "3:Cy", "4:Dee"}));
    EXPECT_TRUE(reporter.messages().empty());
}

TEST_F(EditsEndToEnd, AFailedApplyLeavesTheEditsPending) {
    cds->editor().append();
    // Key 3 already belongs to Cy's row, so the insert fails in the database.
    cds->editor().setField(1, std::int32_t(3)); // the key of an existing row
    cds->editor().post();
    ExecutingDialog dialog;
    cds->applyChanges(dialog);
    EXPECT_FALSE(dialog.run.succeeded);
    // A failed run still counts as executed. The change log keeps the edit for a later attempt,
    // and exactly one error reaches the reporter.
    EXPECT_TRUE(cds->editScript().executed());
    EXPECT_FALSE(cds->editor().changeLog().empty());
    EXPECT_EQ(reporter.texts(RecordingReporter::Kind::Error).size(), 1u);
}

TEST_F(EditsEndToEnd, ARowWhoseChangesCannotBeWrittenSendsNothingAndSaysSo) {
    cds->editor().setCurrentRow(0);
    cds->editor().edit();
    // Setting Name to an empty Value on row 0 gives a change that does not appear in the script.
    // Only row 1's update is sent, and the dialog's note is checked for a text about that row.
    cds->editor().setField(2, Value{});
    cds->editor().post();
    setName(1, "Bo");
    ExecutingDialog dialog;
    cds->applyChanges(dialog);
    EXPECT_EQ(dialog.shown.script, "--new command\r\nupdate [Customers] set [Name]='Bo' where [Id]=2");
    EXPECT_NE(dialog.shown.note.find("1[/]"), std::string::npos) << dialog.shown.note;
    // Row 0 keeps "Ann" in the database, because nothing was sent for it.
    EXPECT_EQ(customers(), (std::vector<std::string>{"1:Ann", "2:Bo", "3:Cy"}));
}

TEST_F(EditsEndToEnd, KeyGuards) {
    cds->editor().setCurrentRow(0);
    cds->editor().edit();
    // A changed key is refused at post, not at setField. The editor stays in Edit state, so cancel
    // is still needed afterwards.
    cds->editor().setField(1, std::int32_t(10));
    try {
        cds->editor().post();
        ADD_FAILURE() << "a changed key was posted";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Error: Attempt to modify the primary key detected");
    }
    EXPECT_EQ(cds->editor().state(), TableEditor::State::Edit);
    cds->editor().cancel();

    // With no key columns, edit() itself throws, and applyChanges throws too.
    cds->editScript().setPrimaryKey("");
    try {
        cds->editor().edit();
        ADD_FAILURE() << "a row without key was edited";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Error: Cannot update table, because there is no primary key specified");
    }
    ExecutingDialog dialog;
    EXPECT_THROW(cds->applyChanges(dialog), Error);
}

TEST_F(EditsEndToEnd, ANewRowPostedEmptyTakesItsKeyInALaterEdit) {
    // A grid posts each cell: the new row exists with a NULL key before the key is typed.
    cds->editor().append();
    // The empty row is posted with a NULL key. The following edit sets its Id before it was ever
    // applied, and that post is accepted.
    cds->editor().post();
    cds->editor().edit();
    cds->editor().setField(1, std::int32_t(7));
    cds->editor().setField(2, std::string("Gus"));
    cds->editor().post();
    // Once applied, the row is loaded data like any other: its key is guarded again.
    ExecutingDialog dialog;
    cds->applyChanges(dialog);
    EXPECT_EQ(customers(), (std::vector<std::string>{"1:Ann", "2:Bob", "3:Cy", "7:Gus"}));
    // After the apply, changing the key in a new edit is refused at post, as for any loaded row.
    cds->editor().edit();
    cds->editor().setField(1, std::int32_t(8));
    EXPECT_THROW(cds->editor().post(), Error);
    cds->editor().cancel();
}

TEST_F(EditsEndToEnd, NothingToApply) {
    ExecutingDialog dialog;
    try {
        // An untouched table has an empty change log, and applyChanges throws instead of
        // returning.
        cds->applyChanges(dialog);
        ADD_FAILURE() << "an unchanged table was applied";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Delta is empty.");
    }
}

} // namespace
} // namespace tessix
