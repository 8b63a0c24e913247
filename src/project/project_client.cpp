#include "project/project_client.h"

#include "client/agent_table.h"
#include "project/project.h"
#include "project/project_password.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

void ApplyProjectToClient(const Project& project, AgentTable& client) {
    const auto connectionType = parseInt(project.ConnectionType);
    if (!connectionType)
        throw Error("'" + project.ConnectionType + "' is not a valid integer value");
    client.MssqlLocalWebserver = project.LocalWebServer;
    client.MssqlApplicationUrl = project.LocalWebServer ? "<auto>" : project.TessixUrl;
    client.TessixUserName = project.TessixUserName;
    client.TessixPassword = UnscramblePassword(project.TessixPassword);
    client.MssqlDatabaseName = project.DefaultDatabase;
    client.SetConnectionMethodId(int(*connectionType));
    client.MssqlConnectionString = project.Type1ConnectionString;
}

} // namespace tessix
