/*
 * Points the connection at an agent run on this machine. useLocalAgent changes the settings only
 * when both the start and the password read succeed, replacing "{port}" in the page URL with the
 * port the agent got.
 */
#include "client/agent_table.h"
#include "client/local_agent_host.h"
#include "protocol/agent_request.h"
#include "util/strings.h"

namespace tessix {

int AgentTable::ensureLocalAgent() {
    return startLocalAgent(localAgentFolder(), *m_reporter);
}

bool AgentTable::useLocalAgent() {
    std::string url = agentPageUrl("http://localhost:{port}/Tessix.aspx", m_settings.mssqlConnectionString);
    int port = ensureLocalAgent();
    // A port of 0 means the agent did not start.
    if (port == 0)
        return false;
    std::optional<std::string> password = localAgentPassword(localAgentFolder());
    if (!password)
        return false;
    m_settings.mssqlApplicationUrl = replaceAll(url, "{port}", std::to_string(port));
    m_settings.tessixUserName = kLocalAgentUserName;
    m_settings.tessixPassword = *password;
    return true;
}

} // namespace tessix
