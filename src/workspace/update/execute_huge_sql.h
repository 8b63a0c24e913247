#pragma once

#include <string>

namespace tessix {

class UpdateDialog;
class AgentTable;

// The script "Execute Huge Sql" starts with: the query page's text, or "<enter sql>" for a blank page.
std::string hugeSqlScript(const std::string& pageText);

// "Execute Huge Sql": the "Update database" dialog on the main client object with the page's text,
// editable and without a note.
void executeHugeSql(AgentTable& mainClient, const std::string& pageText, UpdateDialog& dialog);

} // namespace tessix
