#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessix {

class Reporter;

// The folder the agent's files are copied into for upload to a web server, in the temporary folder.
inline constexpr const char* kServerConfigFolderName = "Tessix Server Config";
// The credentials file the agent reads.
inline constexpr const char* kCredentialsFileName = "Tessix.config";

// The server configuration dialog without its window: the agent URL and account, the credentials file
// they give, the agent's files ready for upload, and the test of the agent.
class ServerConfigurationModel {
public:
    ServerConfigurationModel(std::string url, std::string password, std::string userName, Reporter& reporter);

    std::string url;
    std::string userName;
    std::string password; // as typed, or "ENC-" + scrambled once the field was left

    // "< default account": the default user name and password.
    void defaultAccount();
    // The password field was left: a password not yet in the "ENC-" form takes it.
    void passwordLeft();
    // "Generate Tessix.config": the four lines of the agent's credentials file, the password scrambled
    // without the "ENC-" prefix.
    std::vector<std::string> credentialsLines();
    // "Test": asks the agent at the URL with the account for its version; "Test connection succeeded." on
    // success, failures shown by the client.
    bool test();
    // "Generate Resources": copies the agent program and "web.config" from `resources` (`agentProgram` is
    // the program file) into the server configuration folder, writes the credentials file there and
    // returns the folder; nothing after a failure, which has been shown.
    std::optional<std::filesystem::path> generateResources(const std::filesystem::path& resources,
                                                           const std::filesystem::path& agentProgram);

private:
    Reporter& m_reporter;
};

// The server configuration folder ("Tessix Server Config" in the program's temporary folder).
std::filesystem::path serverConfigFolder();

} // namespace tessix
