/*
 * Tests the table of debug panel fields, each pairing an optional caption with a control name and
 * a function that renders part of a completion analysis as text. One test checks that the captions
 * form exactly the expected multiset and that no control name repeats; the other looks fields up
 * by control and checks the text each gives for analysed statements, together with the colour
 * chosen for the statement kind.
 */
#include "caret_text.h"
#include "completion/debug_panel_fields.h"

#include <gtest/gtest.h>
#include <set>

namespace tessix {

TEST(DebugPanel, EveryCaptionOnceAndEveryControlItsOwn) {
    std::multiset<std::string_view> captions;
    std::set<std::string_view> controls;
    for (const DebugPanelField& field : kDebugPanelFields) {
        if (!field.caption.empty())
            captions.insert(field.caption);
        // insert reports false for a control already seen, so a repeated control fails with its
        // name.
        EXPECT_TRUE(controls.insert(field.control).second) << field.control;
    }
    const std::multiset<std::string_view> expected = {"Current line:",
                                                      "All lines:",
                                                      "Levels before",
                                                      "Levels after",
                                                      "Level:",
                                                      "select ...",
                                                      "from ...",
                                                      "where ...",
                                                      "order by",
                                                      "group by",
                                                      "having",
                                                      "set",
                                                      "referenced tables",
                                                      "current_word_part_left",
                                                      "prev char"};
    EXPECT_EQ(captions, expected);
}

namespace {

// Linear search by control name; an unknown control returns a marker text that no expected value
// equals.
std::string shown(const CompletionAnalysis& analysis, std::string_view control) {
    for (const DebugPanelField& field : kDebugPanelFields)
        if (field.control == control)
            return field.text(analysis);
    return "no such control";
}

} // namespace

TEST(DebugPanel, ShowsTheRecord) {
    const CompletionAnalysis a = analyse("selec|");
    EXPECT_EQ(shown(a, "StaticText3"), "---");
    EXPECT_EQ(shown(a, "edSQL_Select"), "unknown command");
    EXPECT_EQ(shown(a, "ed_PartialWord_L"), "selec");
    EXPECT_EQ(shown(a, "cbInString"), "false");
    EXPECT_EQ(shown(a, "ListBox3"), "");
    EXPECT_EQ(debugPanelKindColour(a.kind), "yellow");

    // Aliases list each table with its alias, or alone when it has none, one per line with a
    // trailing newline; the where clause shows the caret as _caret_.
    const CompletionAnalysis b = analyse("delete from orders o, t where |");
    EXPECT_EQ(shown(b, "lbTableAliases"), "orders -> o\nt\n");
    EXPECT_EQ(shown(b, "ListBox3"), "orders\nt\n");
    EXPECT_EQ(shown(b, "edSQL_Where"), " where _caret_ ");
    EXPECT_EQ(debugPanelKindColour(b.kind), "red");
}

} // namespace tessix
