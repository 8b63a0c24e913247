/*
 * Rules the SQL editor applies around a run: checkStatement measures a statement in characters,
 * cancelNotice chooses the cancel message from the batch's opening words, and rowCountText marks a
 * count that reached the page's row cap.
 */
#include "workspace/results/execution_rules.h"

#include "protocol/agent_request.h"
#include "util/strings.h"
#include "util/utf8.h"

#include <sstream>

namespace tessix {

namespace {

constexpr size_t kHistoryLimit = 1000;
constexpr size_t kStatementLimit = 10000;

// Counts code points, not bytes, by stepping over each decoded UTF-8 character; "Größe" gives 5
// where its bytes number 7.
size_t characterCount(std::string_view text) {
    size_t count = 0;
    while (!text.empty()) {
        text.remove_prefix(decodeUtf8Char(text).length);
        ++count;
    }
    return count;
}

// The batch opens a transaction before anything else (comment lines and blanks aside).
bool startsOwnTransaction(std::string_view statement) {
    std::string_view rest = trimView(statement);
    // Skips whole "--" comment lines; a comment with no line break after it leaves nothing, so the
    // answer is false.
    while (startsWith(rest, "--")) {
        const size_t lineEnd = rest.find('\n');
        rest = lineEnd == std::string_view::npos ? std::string_view() : trimView(rest.substr(lineEnd + 1));
    }
    // Only the first 64 characters are read; the first word must be "begin" and the second must
    // start with "tran", so "BEGIN TRANSACTION" passes and "begin;" does not.
    std::istringstream words(toLowerAscii(rest.substr(0, 64)));
    std::string first;
    std::string second;
    words >> first >> second;
    return first == "begin" && startsWith(second, "tran");
}

} // namespace

std::string cancelNotice(std::string_view connectionString, std::string_view statement) {
    const std::string cancelled = "Cancelled. A statement interrupted on the server leaves no partial change";
    if (usesCompactPage(connectionString) || startsOwnTransaction(statement))
        return cancelled + ".";
    return cancelled + ", but this batch was not in a transaction of its own: the server may have applied "
                       "part of it.";
}

std::string rowCountText(size_t rows, std::string_view connectionString) {
    return (rows == resultRowCap(connectionString) ? "first " : "") + std::to_string(rows) + " rows";
}

StatementCheck checkStatement(const std::string& statement) {
    const size_t length = characterCount(statement);
    return {length<kHistoryLimit, length> kStatementLimit, startsWith(statement, "backup_database")};
}

} // namespace tessix
