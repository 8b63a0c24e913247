#pragma once

#include "client/backup_type.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessix {

// The message shown when a rename changed the stored next incremental state.
inline constexpr const char* kBackupStateRenameMessage = "Updating reference in incremental backup state";

// The stored next incremental state with every "[" + old + "]" replaced (ignoring case) by "[" + new + "]"
// (both names without surrounding brackets); nothing when the state does not name the table.
std::optional<std::string> renameTableInBackupState(std::string_view state, std::string_view oldName,
                                                    std::string_view newName);

// The stored next incremental state with "..." + old field + "=" replaced (ignoring case) by "..." + new
// field + "=" in the lines of the table's block (from its line "...[" + table + "]" to the next line holding
// "["); nothing when no line changed.
std::optional<std::string> renameFieldInBackupState(std::string_view state, std::string_view table,
                                                    std::string_view oldField, std::string_view newField);

// The next incremental state of a taken-over session text: each of its lines behind "...".
std::string takenOverBackupState(std::string_view sessionText);

// The question asked when the agent's last incremental state (the init reply's "last incremental state")
// is not empty and differs from the session text of the run; nothing when they agree.
std::optional<std::string> backupStateMismatchQuestion(std::string_view sessionText,
                                                       std::string_view initReply);

// What "Check Last Backup" found, from the agent's answers (-1 no progress file, -2 a finished run, -10 to
// -12 failures, else the seconds since the run's last activity).
struct BackupCheck {
    BackupType type = BackupType::Incremental;
    int answer = -1;
    bool active = false;      // a run to follow
    std::string message = {}; // to show, or empty
};

// Asks for the incremental type, and for the custom type when that answer is below 10; a final answer below
// 10 is no active backup, one from 10 on is followed, and above 100 also announced.
BackupCheck checkLastBackup(const std::function<int(BackupType)>& ask);

} // namespace tessix
