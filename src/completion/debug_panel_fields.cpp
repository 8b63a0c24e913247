/*
 * Maps a statement kind to the colour name the debug panel's kind label takes. The switch covers
 * every listed kind; the final empty return serves only values outside the enumeration.
 */
#include "completion/debug_panel_fields.h"

namespace tessix {

std::string_view debugPanelKindColour(StatementKind kind) {
    switch (kind) {
    case StatementKind::NotAnalysed:
        // NotAnalysed yields an empty name, so the label takes no colour.
        return "";
    case StatementKind::Unknown:
        return "yellow";
    case StatementKind::Select:
        return "white";
    case StatementKind::Insert:
        return "green";
    case StatementKind::Update:
    case StatementKind::Delete:
        return "red";
    case StatementKind::CreateTable:
        return "olive";
    case StatementKind::Create:
    case StatementKind::Alter:
    case StatementKind::Exec:
        return "gray";
    case StatementKind::Truncate:
    case StatementKind::Drop:
    case StatementKind::Declare:
    case StatementKind::Set:
    case StatementKind::Use:
        return "lime";
    }
    return "";
}

} // namespace tessix
