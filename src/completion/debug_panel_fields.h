/*
 * Describes the autocomplete debug panel as one fixed table. Each entry ties an analysis field's
 * name to its panel control and caption, and carries a function that renders the field as text.
 * Booleans render as "true" or "false", string lists as one entry per line, and integers through
 * std::to_string. A panel can walk kDebugPanelFields in order to fill every control from one
 * CompletionAnalysis, then colour the kind label with debugPanelKindColour.
 */
#pragma once

#include "completion/completion_analysis.h"

#include <array>
#include <string>
#include <string_view>

namespace tessix {

// One field of the analysis as the hidden "autocomplete debug" panel shows it: the panel control's
// objectName, the caption beside it (empty when it has none) and the field's text.
struct DebugPanelField {
    // The name of the CompletionAnalysis member this entry shows.
    std::string_view field;
    // The objectName of the panel control that shows the text.
    std::string_view control;
    // The label text beside the control; empty when the control has no label.
    std::string_view caption;
    // Captureless lambdas convert to this plain function pointer, so an entry needs no state; each
    // call builds a new string from the analysis.
    std::string (*text)(const CompletionAnalysis&);
};

namespace debug_panel {

// Renders a flag as the panel's check-box text.
inline std::string flag(bool value) {
    return value ? "true" : "false";
}
// Each entry is followed by "\n", so the text ends in a newline and is empty for an empty list.
inline std::string lines(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries)
        text += entry + "\n";
    return text;
}

} // namespace debug_panel

// Every field of the analysis record with its control on the debug panel, in the panel's order.
// StaticText3 shows the kind, coloured by debugPanelKindColour.
inline const std::array<DebugPanelField, 37> kDebugPanelFields = {{
    {"word", "edAutoCompleteWord", "", [](const CompletionAnalysis& a) { return a.word; }},
    {"wordLeft", "ed_PartialWord_L", "current_word_part_left",
     [](const CompletionAnalysis& a) { return a.wordLeft; }},
    {"wordRight", "ed_PartialWord_R", "", [](const CompletionAnalysis& a) { return a.wordRight; }},
    {"previousChar", "edPreviousChar", "prev char",
     [](const CompletionAnalysis& a) { return a.previousChar; }},
    {"nextChar", "edNextChar", "", [](const CompletionAnalysis& a) { return a.nextChar; }},
    {"inString", "cbInString", "", [](const CompletionAnalysis& a) { return debug_panel::flag(a.inString); }},
    {"inComment", "cbInComment", "",
     [](const CompletionAnalysis& a) { return debug_panel::flag(a.inComment); }},
    {"currentLineLeft", "edCurrentLine_Left",
     "Current line:", [](const CompletionAnalysis& a) { return a.currentLineLeft; }},
    {"currentLineRight", "edCurrentLine_Right", "",
     [](const CompletionAnalysis& a) { return a.currentLineRight; }},
    {"linesLeft", "Edit7", "All lines:", [](const CompletionAnalysis& a) { return a.linesLeft; }},
    {"linesRight", "Edit8", "", [](const CompletionAnalysis& a) { return a.linesRight; }},
    {"linesLeftLevel", "SpinEdit2", "Levels before",
     [](const CompletionAnalysis& a) { return std::to_string(a.linesLeftLevel); }},
    {"linesRightLevel", "SpinEdit3", "Levels after",
     [](const CompletionAnalysis& a) { return std::to_string(a.linesRightLevel); }},
    {"statementLeft", "Edit11", "", [](const CompletionAnalysis& a) { return a.statementLeft; }},
    {"statementRight", "Edit12", "", [](const CompletionAnalysis& a) { return a.statementRight; }},
    {"statementLeftLevel", "SpinEdit5", "",
     [](const CompletionAnalysis& a) { return std::to_string(a.statementLeftLevel); }},
    {"statementRightLevel", "SpinEdit6", "",
     [](const CompletionAnalysis& a) { return std::to_string(a.statementRightLevel); }},
    {"caretLevel", "edCaretLevel",
     "Level:", [](const CompletionAnalysis& a) { return std::to_string(a.caretLevel); }},
    {"statement", "edCurrentSqlStatement", "", [](const CompletionAnalysis& a) { return a.statement; }},
    {"referencedTables", "ListBox3", "referenced tables",
     [](const CompletionAnalysis& a) { return debug_panel::lines(a.referencedTables); }},
    {"levelsStatement", "edSQL_Levels_1and2", "",
     [](const CompletionAnalysis& a) { return a.levelsStatement; }},
    {"caretLevelStatement", "edSQL_Level_1", "",
     [](const CompletionAnalysis& a) { return a.caretLevelStatement; }},
    {"kind", "StaticText3", "",
     [](const CompletionAnalysis& a) { return std::string(statementKindText(a.kind)); }},
    {"selectClause", "edSQL_Select", "select ...",
     [](const CompletionAnalysis& a) {
         // For an unknown statement, the select field shows "unknown command" instead of the
         // clause.
         return a.kind == StatementKind::Unknown ? std::string("unknown command") : a.selectClause;
     }},
    {"fromClause", "edSQL_From", "from ...", [](const CompletionAnalysis& a) { return a.fromClause; }},
    {"whereClause", "edSQL_Where", "where ...", [](const CompletionAnalysis& a) { return a.whereClause; }},
    {"groupByClause", "edSQL_GroupBy", "group by",
     [](const CompletionAnalysis& a) { return a.groupByClause; }},
    {"havingClause", "edSQL_Having", "having", [](const CompletionAnalysis& a) { return a.havingClause; }},
    {"orderByClause", "edSQL_OrderBy", "order by",
     [](const CompletionAnalysis& a) { return a.orderByClause; }},
    {"updateClause", "edSQL_Update", "", [](const CompletionAnalysis& a) { return a.updateClause; }},
    {"setClause", "edSQL_Set", "set", [](const CompletionAnalysis& a) { return a.setClause; }},
    {"deleteClause", "edSQL_Delete", "", [](const CompletionAnalysis& a) { return a.deleteClause; }},
    {"tableAliases", "lbTableAliases", "",
     [](const CompletionAnalysis& a) { return debug_panel::lines(a.tableAliases); }},
    {"previousToken", "edPrevToken", "", [](const CompletionAnalysis& a) { return a.previousToken; }},
    {"leftStatement", "edLeftStatement", "", [](const CompletionAnalysis& a) { return a.leftStatement; }},
    {"showWithoutWord", "autocomplete_at_0_chars_needed", "",
     [](const CompletionAnalysis& a) { return debug_panel::flag(a.showWithoutWord); }},
    {"hideWhileNaming", "autocomplete_disabled_needed", "",
     [](const CompletionAnalysis& a) { return debug_panel::flag(a.hideWhileNaming); }},
}};

// The colour name StaticText3 takes for a kind: "white" select, "green" insert, "red" update and delete,
// "olive" create table, "gray" create, alter and exec, "lime" truncate, drop, declare, set and use,
// "yellow" unknown; empty before the first analysis.
std::string_view debugPanelKindColour(StatementKind kind);

} // namespace tessix
