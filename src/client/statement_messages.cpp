/*
 * Cuts a batch reply at every "executing line" marker and keeps the pieces that carry a query,
 * error or warning text, leaving out primary-key violations.
 */
#include "client/statement_messages.h"

#include "util/strings.h"

namespace tessix {

std::vector<std::string> statementMessages(std::string_view reply) {
    std::vector<std::string> messages;
    for (std::string_view piece : splitView(reply, "executing line")) {
        bool hasMessage =
            contains(piece, "sql_query") || contains(piece, "error") || contains(piece, "Warning");
        if (hasMessage && !contains(piece, "Violation of PRIMARY KEY"))
            messages.emplace_back(piece);
    }
    return messages;
}

} // namespace tessix
