#pragma once

#include "compare/ddl_object.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessix {

// What the results page shows of one object: its two texts laid out (layoutRoutineHeader), the texts the
// update scripts and copies start from.
struct ObjectDetails {
    std::string nameAndKind; // short kind + " - " + name: the first line of copied texts ("T - Orders")
    std::string kind;        // short kind
    std::string kindName;    // as the header writes it ("Table")
    std::string leftText;    // empty when the left side has no such object
    std::string rightText;
};

// The details of the object named `name` (trimmed, letter case ignored): the left object stands for the name
// and kind when both sides have one. Nothing when neither side has it (a category was selected).
std::optional<ObjectDetails> objectDetails(const std::vector<DdlObject>& left,
                                           const std::vector<DdlObject>& right, std::string_view name);

// Puts a routine's parameters one per line. The separator is CR LF "as" CR LF, or CR LF "AS" CR LF when the
// text holds that (exact letter case); without one the text comes back as it is. Before it, each "@" starts
// a line indented by one blank, a comma ends the line of its parameter, "(" sticks to the word before it
// and "=" has a blank on each side; the separator becomes CR LF "AS" CR LF. TABs become blanks.
std::string layoutRoutineHeader(std::string_view text);

// The lines a pane shows for a laid-out text: TABs as two blanks, "<" and ">" as "&lt;" and "&gt;", leading
// empty lines dropped.
std::vector<std::string> paneLines(std::string_view text);

// A pane line without markup: "<font color=red>" deleted, "&lt;" and "&gt;" as "<" and ">".
std::string plainPaneLine(std::string_view line);

// Marks where each pair of lines at the same index first differs (up to the shorter pane): both lines get
// "<font color=red>" at the first position whose characters differ ignoring letter case (two blanks or
// control characters count as equal), or, when one line is the start of the other, just after the shorter
// one. Lines equal after trimming and ignoring letter case stay unmarked.
void markLineDifferences(std::vector<std::string>& left, std::vector<std::string>& right);

// "Copy object text": `nameAndKind` as the first line, then the pane's lines without markup, each ended by
// CR LF.
std::string copiedObjectText(std::string_view nameAndKind, const std::vector<std::string>& lines);

// Writes the two panes for an external diff program as "1.txt" (left) and "2.txt" (right) in `folder`
// (created when missing): each with `nameAndKind` as its first line and the pane's lines without markup,
// UTF-8 with byte-order mark and CR LF line ends. Returns the two paths, left first. Throws Error when a
// file cannot be written.
std::pair<std::filesystem::path, std::filesystem::path>
writeDiffFiles(const std::filesystem::path& folder, std::string_view nameAndKind,
               const std::vector<std::string>& leftLines, const std::vector<std::string>& rightLines);

} // namespace tessix
