#include "project/project_client.h"

#include "client/agent_table.h"
#include "project/project.h"
#include "project/project_password.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

void applyProjectToClient(const Project& project, AgentTable& client) {
    // There is one connection method; any number selects it.
    if (!parseInt(project.ConnectionType))
        throw Error("'" + project.ConnectionType + "' is not a valid integer value");
    client.settings().MssqlLocalWebserver = project.LocalWebServer;
    client.settings().MssqlApplicationUrl = project.LocalWebServer ? "<auto>" : project.TessixUrl;
    client.settings().TessixUserName = project.TessixUserName;
    client.settings().TessixPassword = unscramblePassword(project.TessixPassword);
    client.settings().MssqlDatabaseName = project.DefaultDatabase;
    client.settings().MssqlConnectionString = project.Type1ConnectionString;
}

} // namespace tessix
