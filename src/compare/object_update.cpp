/*
 * Turns one object's details, or a whole run, into what the "Update database" dialog and the panes
 * show. objectUpdate picks source and target by the updated side and builds the per-object script,
 * databaseUpdate builds the script of the whole run, and markedPanes escapes both texts and marks
 * where their lines differ.
 */
#include "compare/object_update.h"

namespace tessix {

ObjectUpdate objectUpdate(const ObjectDetails& details, std::string_view name, UpdatedSide side) {
    const bool rightUpdated = side == UpdatedSide::Right;
    // Updating the right side makes the left text the source.
    const std::string& source = rightUpdated ? details.leftText : details.rightText;
    const std::string& target = rightUpdated ? details.rightText : details.leftText;
    ObjectUpdate update{scriptText(buildUpdateScript(details.kind, name, source, target)), {}};
    // A table gets the note even when its script is empty.
    if (details.kind == kKindTable)
        update.note = kTableUpdateNote;
    return update;
}

ObjectUpdate databaseUpdate(const std::vector<ComparedObject>& objects, UpdatedSide side,
                            ScriptDialect dialect) {
    return {scriptText(buildDatabaseUpdateScript(objects, side, dialect)), {}};
}

std::string_view rightNotUpdatableMessage(bool rightIsHistory) {
    return rightIsHistory ? "Right database is a history file and cannot be updated"
                          : "Right database cannot be updated";
}

MarkedPanes markedPanes(const ObjectDetails& details) {
    MarkedPanes panes{paneLines(details.leftText), paneLines(details.rightText)};
    markLineDifferences(panes.left, panes.right);
    return panes;
}

} // namespace tessix
