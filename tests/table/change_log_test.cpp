/*
 * Checks how TableEditor records posted changes in its ChangeLog and turns them into a Delta.
 * Every test starts from three loaded rows and edits them through setCurrentRow, edit, setField
 * and post, or through append and deleteCurrent. A changed row keeps its values as loaded and its
 * place in the order of first change. A deleted insert or an edit back to the same value leaves no
 * delta row. mergeChangeLog writes the changes into the table and empties the log, and the
 * beforeEdit and beforePost hooks can refuse a step by throwing.
 */
#include "table/table_editor.h"
#include "util/error.h"

#include <gtest/gtest.h>

namespace tessix {
namespace {

// Customers (Id, Name, Note) with the rows 1 Ann x, 2 Bob y, 3 Cy z.
class ChangeLogTest : public ::testing::Test {
protected:
    // These rows are loaded with appendRow, not through the editor, so they count as the original
    // values and the log starts empty.
    ChangeLogTest() {
        table.open({{"Id", FieldKind::Integer, 0, 0, 0},
                    {"Name", FieldKind::WideString, 20, 0, 0},
                    {"Note", FieldKind::WideString, 20, 0, 0}});
        table.appendRow({std::int32_t(1), std::string("Ann"), std::string("x")});
        table.appendRow({std::int32_t(2), std::string("Bob"), std::string("y")});
        table.appendRow({std::int32_t(3), std::string("Cy"), std::string("z")});
    }

    // Runs the full edit cycle for one field, so each call posts one change to the log.
    void editRow(std::size_t row, std::size_t column, Value value) {
        editor.setCurrentRow(row);
        editor.edit();
        editor.setField(column, std::move(value));
        editor.post();
    }

    Table table;
    TableEditor editor{table};
};

TEST_F(ChangeLogTest, AModifiedRowGivesItsOldValuesThenOnlyTheChangedOnes) {
    editRow(1, 1, std::string("Bobby"));
    Delta delta = editor.changeLog().delta(table);
    // In these tests, a deletion has state "2" and an insertion "4". A modification gives two
    // rows: "1" with the loaded values, then "8" with only the changed fields and empty Values
    // elsewhere.
    ASSERT_EQ(delta.rowStates, (std::vector<std::string>{"1", "8"}));
    EXPECT_EQ(delta.rows[0], (std::vector<Value>{std::int32_t(2), std::string("Bob"), std::string("y")}));
    EXPECT_EQ(delta.rows[1], (std::vector<Value>{Value{}, std::string("Bobby"), Value{}}));
}

TEST_F(ChangeLogTest, EachRowTellsWhatWasPostedForItUntilTheLogIsMerged) {
    editRow(0, 1, std::string("Anna"));
    editRow(0, 2, std::string("xx"));
    editor.append();
    editor.post();
    editRow(1, 1, std::string("Bobby"));
    editor.setCurrentRow(1);
    editor.deleteCurrent();

    const ChangeLog& log = editor.changeLog();
    // Changes are looked up by row id rather than position, so a deletion that shifts later rows
    // does not mix them up.
    const auto modified = log.rowChange(table.rows()[0].id);
    ASSERT_TRUE(modified);
    EXPECT_EQ(modified->kind, ChangeLog::Kind::Modified);
    EXPECT_EQ(*modified->original,
              (std::vector<Value>{std::int32_t(1), std::string("Ann"), std::string("x")}))
        << "the values as loaded, not those of the first edit";
    EXPECT_FALSE(log.rowChange(table.rows()[1].id)) << "Cy was not touched";
    const auto inserted = log.rowChange(table.rows()[2].id);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->kind, ChangeLog::Kind::Inserted);

    editor.mergeChangeLog();
    EXPECT_FALSE(editor.changeLog().rowChange(table.rows()[0].id));
}

TEST_F(ChangeLogTest, RowsAppearInTheOrderTheyWereFirstChanged) {
    editor.setCurrentRow(2);
    editor.deleteCurrent();
    editRow(0, 2, std::string("changed"));
    editor.append();
    editor.setField(0, std::int32_t(4));
    editor.post();
    editRow(0, 1, std::string("Anna")); // a second edit of the same row keeps its place and first values
    editor.setCurrentRow(1);
    editor.deleteCurrent();

    Delta delta = editor.changeLog().delta(table);
    // Order of first change: the Cy deletion, Ann's modification pair, the insert of 4, then Bob's
    // deletion. Ann's second edit is folded into her "8" row.
    EXPECT_EQ(delta.rowStates, (std::vector<std::string>{"2", "1", "8", "4", "2"}));
    EXPECT_EQ(delta.rows[0][0], Value(std::int32_t(3)));
    EXPECT_EQ(delta.rows[1][1], Value(std::string("Ann")));
    EXPECT_EQ(delta.rows[2], (std::vector<Value>{Value{}, std::string("Anna"), std::string("changed")}));
    EXPECT_EQ(delta.rows[3], (std::vector<Value>{std::int32_t(4), Value{}, Value{}}));
    EXPECT_EQ(delta.rows[4][0], Value(std::int32_t(2)));
}

TEST_F(ChangeLogTest, ChangesThatCancelOutLeaveNoRows) {
    editor.append();
    editor.setField(0, std::int32_t(9));
    editor.post();
    editor.deleteCurrent();            // inserted, then deleted
    editRow(0, 1, std::string("Ann")); // edited to the same value
    Delta delta = editor.changeLog().delta(table);
    // Unlike a log with no change at all, which throws, this delta is produced and simply has no
    // rows.
    EXPECT_TRUE(delta.rows.empty());
}

TEST_F(ChangeLogTest, AModifiedRowThatIsDeletedIsADeletionOfItsLoadedValues) {
    editRow(0, 1, std::string("Anna"));
    editor.setCurrentRow(0);
    editor.deleteCurrent();
    Delta delta = editor.changeLog().delta(table);
    ASSERT_EQ(delta.rowStates, std::vector<std::string>{"2"});
    EXPECT_EQ(delta.rows[0][1], Value(std::string("Ann")));
}

TEST_F(ChangeLogTest, NoChangeIsAnEmptyDeltaAndMergingForgetsChanges) {
    // The inner catch checks the exact message, then rethrows so EXPECT_THROW still sees an Error.
    EXPECT_THROW(
        {
            try {
                editor.changeLog().delta(table);
            } catch (const Error& error) {
                EXPECT_STREQ(error.what(), "Delta is empty.");
                throw;
            }
        },
        Error);
    editRow(0, 1, std::string("Anna"));
    editor.mergeChangeLog();
    EXPECT_TRUE(editor.changeLog().empty());
    EXPECT_EQ(table.value(0, 1), Value(std::string("Anna")));
}

TEST_F(ChangeLogTest, HooksRefuseEditsAndPosts) {
    editor.beforeEdit = [] { throw Error("no key"); };
    editor.setCurrentRow(0);
    // A throwing beforeEdit leaves the editor in Browse, so the later setField is refused as well.
    EXPECT_THROW(editor.edit(), Error);
    EXPECT_EQ(editor.state(), TableEditor::State::Browse);
    EXPECT_THROW(editor.setField(1, std::string("x")), Error);

    editor.beforeEdit = nullptr;
    editor.beforePost = [] { throw Error("key changed"); };
    editor.edit();
    editor.setField(1, std::string("x"));
    EXPECT_THROW(editor.post(), Error);
    // A throwing beforePost leaves the editor in Edit with the change unposted, so cancel can drop
    // it and the log stays empty.
    EXPECT_EQ(editor.state(), TableEditor::State::Edit);
    editor.cancel();
    EXPECT_EQ(table.value(0, 1), Value(std::string("Ann")));
    EXPECT_TRUE(editor.changeLog().empty());
}

} // namespace
} // namespace tessix
