/*
 * Copies a project's stored connection fields into a client's settings, checking the connection
 * type and unscrambling the password.
 */
#include "project/project_client.h"

#include "client/agent_table.h"
#include "project/project.h"
#include "project/project_password.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

void applyProjectToClient(const Project& project, AgentTable& client) {
    // There is one connection method; any number selects it.
    if (!parseInt(project.connectionType))
        throw Error("'" + project.connectionType + "' is not a valid integer value");
    client.settings().mssqlLocalWebserver = project.localWebServer;
    // A local web server has no fixed URL, so "<auto>" is stored in place of tessixUrl.
    client.settings().mssqlApplicationUrl = project.localWebServer ? "<auto>" : project.tessixUrl;
    client.settings().tessixUserName = project.tessixUserName;
    client.settings().tessixPassword = unscramblePassword(project.tessixPassword);
    client.settings().mssqlDatabaseName = project.defaultDatabase;
    client.settings().mssqlConnectionString = project.type1ConnectionString;
}

} // namespace tessix
