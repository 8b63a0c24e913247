#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessix {

class Reporter;

inline constexpr const char* kPortRequestFile = "TessixPortRequest.ini";
inline constexpr const char* kLocalCredentialsFile = "tessix.ini";
// The lock the local agent holds on its folder for as long as it serves it.
inline constexpr const char* kLocalAgentLockFile = "tessix-agent.lock";

// The local agent folder: "TessixService" in the program's settings folder.
std::filesystem::path localAgentFolder();

// Brings the local agent folder up to date with the installed agent files: a missing file or one of another
// size is copied over (a running local agent is stopped first). The folder gets credentials of its own, a
// generated password readable by this user only, which the installed files never replace. Reports
// "...Error Code=CS001" and "...CS002" and goes on; returns false after "...CS003", when the program must
// end.
bool refreshLocalAgentFolder(const std::filesystem::path& resources, const std::filesystem::path& folder,
                             Reporter& reporter);

// Asks the local agent serving the folder to stop and waits until it has; false when none was running or
// the agent program cannot be started.
bool stopLocalAgent(const std::filesystem::path& folder);

// The password of the local agent folder's account; nothing when its credentials file cannot be read.
std::optional<std::string> localAgentPassword(const std::filesystem::path& folder);

// The port of a local agent that serves the folder now (its port file is there and it holds the folder's
// lock); nothing otherwise.
std::optional<int> runningLocalAgentPort(const std::filesystem::path& folder);

// Starts the local agent on the folder unless one serves it already, and returns its port; 0 on failure,
// reported through the reporter. One start at a time in the whole program.
int startLocalAgent(const std::filesystem::path& folder, Reporter& reporter);

} // namespace tessix
