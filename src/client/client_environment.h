#pragma once

#include <filesystem>
#include <string>

namespace tessix {

// What the running program tells the agent client once at start, before any request runs.
struct ClientEnvironment {
    // Where client objects without a settings folder write their diagnostic files, and where the local agent
    // folder "TessixService" lives. Empty: the current folder.
    std::filesystem::path settingsFolder;
    // The command-line switch "debug": every reply and every loaded data packet is also saved.
    bool debug = false;
    // tessix-cli --timeout: a request fails when the agent sends nothing for this many seconds. 0: it waits.
    int stallTimeoutSeconds = 0;
    // The agent program that hosts the local agent folder. Empty: "tessix-agent" beside the running program.
    std::filesystem::path agentProgram;
    // The installed agent files copied into the local agent folder. Empty: "../share/tessix/agent" from the
    // running program's folder.
    std::filesystem::path agentResourcesFolder;
};

// Replaces the program's client environment.
void setClientEnvironment(const ClientEnvironment& environment);

// A copy of the program's client environment.
ClientEnvironment clientEnvironment();

// The agent program to start: the setting, or "tessix-agent" beside the running program.
std::filesystem::path agentProgramPath();

// The installed agent files: the setting, or "../share/tessix/agent" from the running program's folder.
std::filesystem::path agentResourcesPath();

} // namespace tessix
