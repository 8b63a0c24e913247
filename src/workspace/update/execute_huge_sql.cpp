/*
 * Starts "Execute Huge Sql". A page that is empty or only whitespace becomes the "<enter sql>"
 * placeholder, and any other page goes to the preview untrimmed.
 */
#include "workspace/update/execute_huge_sql.h"

#include "client/agent_table.h"
#include "util/strings.h"

namespace tessix {

std::string hugeSqlScript(const std::string& pageText) {
    return trim(pageText).empty() ? std::string("<enter sql>") : pageText;
}

void executeHugeSql(AgentTable& mainClient, const std::string& pageText, UpdateDialog& dialog) {
    mainClient.previewScript(hugeSqlScript(pageText), {}, true, dialog);
}

} // namespace tessix
