#pragma once

namespace tessix {

class AgentTable;
struct Project;

// Gives a client object the project's connection: local agent host or URL, account with the password in
// clear, database, connection method and connection string. Throws Error when the connection type is not
// a number.
void applyProjectToClient(const Project& project, AgentTable& client);

} // namespace tessix
