#pragma once

#include "compare/object_details.h"
#include "compare/update_script.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The note the "Update database" dialog shows over a table's script.
inline constexpr std::string_view kTableUpdateNote =
    "Beta 1 of Tessix Studio supports limited table update scripts, which only include new fields and "
    "primary keys";

// A script for the "Update database" dialog and the note shown over it (empty for none).
struct ObjectUpdate {
    std::string script; // lines joined by CR LF
    std::string note;
};

// The script that makes the `side` database like the other one for the object shown in `details` (named
// `name` as the tree writes it): "Update >>" updates the right side, "<< Update" the left one. Tables get
// kTableUpdateNote.
ObjectUpdate objectUpdate(const ObjectDetails& details, std::string_view name, UpdatedSide side);

// The whole-database script ("Update all >>" / "<< Update all") for the objects of a run; no note.
ObjectUpdate databaseUpdate(const std::vector<ComparedObject>& objects, UpdatedSide side,
                            ScriptDialect dialect);

// Why the right database takes no script: "Right database is a history file and cannot be updated" for a
// history file, else "Right database cannot be updated".
std::string_view rightNotUpdatableMessage(bool rightIsHistory);

// The two panes of an object: each laid-out text as pane lines (paneLines), the differences marked.
struct MarkedPanes {
    std::vector<std::string> left;
    std::vector<std::string> right;
};
MarkedPanes markedPanes(const ObjectDetails& details);

} // namespace tessix
