/*
 * Holds the server dialog's agent URL and account and turns them into a credentials file, a tested
 * connection and a folder of agent files. The password stays as typed until passwordLeft scrambles
 * it and marks it with the "ENC-" prefix. credentialsLines and test both call passwordLeft first,
 * so they only ever see the marked form. generateResources copies the agent program, "web.config"
 * and the credentials file into serverConfigFolder, then rewrites that credentials file from
 * credentialsLines. Every failure goes to the shared Reporter, and the call returns false or
 * nothing.
 */
#include "workspace/dialogs/server_configuration_model.h"

#include "client/agent_table.h"
#include "project/project_password.h"
#include "project/settings_folder.h"
#include "protocol/scramble.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"
#include "workspace/dialogs/connection_frame_model.h"

namespace tessix {

namespace {

namespace fs = std::filesystem;

// Marks a password that is already scrambled, so passwordLeft never scrambles it twice and
// credentialsLines can strip the mark.
constexpr std::string_view kScrambledPrefix = "ENC-";

// Copies `from` to `to` unless a file of the same size is there; false when the copy then differs in size.
bool copyUnlessSameSize(const fs::path& from, const fs::path& to) {
    std::error_code error;
    const auto size = fs::file_size(from, error);
    // An existing target with the same byte count as the source counts as already installed, and
    // the copy is skipped.
    if (!error && fs::exists(to) && fs::file_size(to, error) == size && !error)
        return true;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    // Kept apart from `error` so that a failed copy is still seen after the size check below.
    std::error_code sizeError;
    return !error && fs::file_size(to, sizeError) == size && !sizeError;
}

} // namespace

fs::path serverConfigFolder() {
    return fs::path(temporaryFolder()) / kServerConfigFolderName;
}

ServerConfigurationModel::ServerConfigurationModel(std::string url_, std::string password_,
                                                   std::string userName_, Reporter& reporter)
    : url(std::move(url_)), userName(std::move(userName_)), password(std::move(password_)),
      m_reporter(reporter) {
    // A blank URL starts as the scheme alone, leaving the user only the host to type.
    if (trim(url).empty())
        url = "http://";
    if (trim(userName).empty())
        userName = kDefaultAgentUserName;
}

void ServerConfigurationModel::defaultAccount() {
    userName = kDefaultAgentUserName;
    password = scrambledPasswordForm(defaultAgentPassword());
}

void ServerConfigurationModel::passwordLeft() {
    // An empty password stays empty, and one already carrying "ENC-" is left alone.
    if (!password.empty() && !startsWith(password, kScrambledPrefix))
        password = scrambledPasswordForm(password);
}

std::vector<std::string> ServerConfigurationModel::credentialsLines() {
    passwordLeft();
    // Section header and value, twice; a stored "ENC-abc" is written as "abc".
    return {"[tessix_username]", userName, "[tessix_password]", replaceAll(password, kScrambledPrefix, "")};
}

bool ServerConfigurationModel::test() {
    passwordLeft();
    AgentTable client(m_reporter);
    // Points the client at the agent at `url` instead of a local web server.
    client.settings().mssqlLocalWebserver = false;
    client.settings().mssqlApplicationUrl = url;
    client.settings().mssqlConnectionString = "---";
    client.settings().tessixUserName = userName;
    try {
        // A password that cannot be unscrambled is reported, and the test fails before any
        // connection is tried.
        client.settings().tessixPassword = unscramblePassword(password);
    } catch (const Error& error) {
        m_reporter.showError(error.what());
        return false;
    }
    if (!client.testConnection())
        return false;
    m_reporter.showInfo("Test connection succeeded.");
    return true;
}

std::optional<fs::path> ServerConfigurationModel::generateResources(const fs::path& resources,
                                                                    const fs::path& agentProgram) {
    if (!fs::is_directory(resources) || !fs::is_regular_file(agentProgram)) {
        m_reporter.showError(
            "Program components missing. Please reinstall the application. Error Code=CS001");
        return std::nullopt;
    }
    const fs::path target = serverConfigFolder();
    std::error_code error;
    // Errors from making the folder or setting its permissions are not reported here; a missing
    // folder makes the copies below fail with CS003.
    fs::create_directories(target, error);
    // The credentials file goes there, and scrambling is no protection: the folder is the user's alone.
    fs::permissions(target, fs::perms::owner_all, error);
    if (!fs::is_directory(resources)) {
        m_reporter.showError(
            "Could not initialize program components. Please report this error. Error Code=CS002");
        return std::nullopt;
    }
    // The credentials file is copied from the resources first and then overwritten at the end with
    // the current account.
    const std::vector<std::pair<fs::path, fs::path>> copies = {
        {agentProgram, target / agentProgram.filename()},
        {resources / "web.config", target / "web.config"},
        {resources / kCredentialsFileName, target / kCredentialsFileName},
    };
    for (const auto& [from, to] : copies) {
        // The first failed copy stops the loop, and files already copied stay in the folder.
        if (!copyUnlessSameSize(from, to)) {
            m_reporter.showError("Could not install program components. Please make sure cassini is not "
                                 "running. Error Code=CS003");
            return std::nullopt;
        }
    }
    try {
        writeTextFileLines(target / kCredentialsFileName, credentialsLines());
    } catch (const Error& failure) {
        m_reporter.showError(failure.what());
        return std::nullopt;
    }
    return target;
}

} // namespace tessix
