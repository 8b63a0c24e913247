/*
 * Edits the stored incremental state text when a table or field is renamed, and builds a state
 * from a taken-over session text. It also frames the question asked when server and client states
 * differ, and reads the agent's last-backup answers. The rename functions match names ignoring
 * case, keep every other byte of the text including line ends, and return nothing when no text
 * changed.
 */
#include "backup/backup_state_edit.h"

#include "backup/session_text.h"
#include "project/schema_names.h"
#include "protocol/reply_sections.h"
#include "util/strings.h"

namespace tessix {

namespace {

// Each state is cut to its first 100 characters in the mismatch question.
constexpr size_t kShownStateLength = 100;

// Every occurrence of `from` (ignoring case) replaced by `to`.
std::string replaceIgnoringCase(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    while (true) {
        const size_t at = findIgnoreCase(text, from);
        if (at == std::string_view::npos)
            break;
        result.append(text.substr(0, at));
        result.append(to);
        // The search resumes after the match, so replaced text is never searched again and
        // renaming "[a]" to "[a][a]" cannot loop.
        text.remove_prefix(at + from.size());
    }
    result.append(text);
    return result;
}

// The text's lines with the line ends they had.
std::vector<std::string_view> linesWithEnds(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // The "\n" stays with its line, so appending the lines rebuilds the text byte for byte; a
        // last line without one is kept as it is.
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

} // namespace

std::optional<std::string> renameTableInBackupState(std::string_view state, std::string_view oldName,
                                                    std::string_view newName) {
    const std::string from = "[" + stripBrackets(oldName) + "]";
    if (findIgnoreCase(state, from) == std::string_view::npos)
        return std::nullopt;
    return replaceIgnoringCase(state, from, "[" + stripBrackets(newName) + "]");
}

std::optional<std::string> renameFieldInBackupState(std::string_view state, std::string_view table,
                                                    std::string_view oldField, std::string_view newField) {
    const std::string header = std::string(kStatePrefix) + "[" + stripBrackets(table) + "]";
    const std::string from = std::string(kStatePrefix) + stripBrackets(oldField) + "=";
    const std::string to = std::string(kStatePrefix) + stripBrackets(newField) + "=";
    std::string result;
    bool inBlock = false;
    bool changed = false;
    for (std::string_view line : linesWithEnds(state)) {
        const std::string_view bare = trimView(line);
        // The header test comes first because the header itself holds "["; any other line with "["
        // ends the table's block.
        if (equalsIgnoreCase(bare, header))
            inBlock = true;
        else if (contains(bare, "["))
            inBlock = false;
        else if (inBlock && findIgnoreCase(line, from) != std::string_view::npos) {
            result += replaceIgnoringCase(line, from, to);
            changed = true;
            // This skips the append below, which would otherwise add the line a second time,
            // unchanged.
            continue;
        }
        result.append(line);
    }
    if (!changed)
        return std::nullopt;
    return result;
}

std::string takenOverBackupState(std::string_view sessionText) {
    std::string state;
    for (const std::string& line : splitLines(sessionText))
        state += std::string(kStatePrefix) + line + "\r\n";
    return state;
}

std::optional<std::string> backupStateMismatchQuestion(std::string_view sessionText,
                                                       std::string_view initReply) {
    const std::string client = trim(sessionText);
    const std::string server = incrementalSessionText(getReplySection(initReply, "last incremental state"));
    // An empty server state asks nothing; otherwise the comparison is exact, with only the client
    // text trimmed.
    if (server.empty() || server == client)
        return std::nullopt;
    return "State of last incremental backup is different between server/client. \r\nContinue "
           "anyway?\r\n\r\nClient: " +
           client.substr(0, kShownStateLength) + "\r\n" +
           "\r\nServer: " + server.substr(0, kShownStateLength);
}

BackupCheck checkLastBackup(const std::function<int(BackupType)>& ask) {
    BackupCheck check{BackupType::Incremental, ask(BackupType::Incremental)};
    // The custom type is asked only when the incremental answer is below 10. Incremental 50 is
    // followed with no message. Incremental -1, then custom 250, gives an active custom run
    // announced as 250 seconds ago; an answer of 100 is followed silently.
    if (check.answer < 10) {
        check.type = BackupType::Custom;
        check.answer = ask(BackupType::Custom);
    }
    if (check.answer < 10) {
        check.message = "There are no active backups (custom/incremental)";
        return check;
    }
    check.active = true;
    if (check.answer > 100)
        check.message = std::string("There is an active ") +
                        (check.type == BackupType::Custom ? "custom" : "incremental") +
                        " backup. Last activity was " + std::to_string(check.answer) + " seconds ago";
    return check;
}

} // namespace tessix
