/*
 * Prepares, starts, finds and stops the local agent process that serves a folder under the
 * settings folder. refreshLocalAgentFolder copies changed agent files in and gives the folder
 * generated credentials; startLocalAgent needs those files, reuses an agent that
 * runningLocalAgentPort finds, and otherwise launches the agent and waits for the port file it
 * writes. An agent counts as running only while its port file exists and another process holds the
 * folder's lock.
 */
#include "client/local_agent_host.h"

#include "client/agent_table.h"
#include "client/backup_type.h"
#include "client/child_process.h"
#include "client/client_environment.h"
#include "protocol/scramble.h"
#include "util/error.h"
#include "util/ini_sections.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tessix {

namespace fs = std::filesystem;

namespace {

constexpr int kRequestedPort = 82;
constexpr auto kPortPollInterval = std::chrono::milliseconds(100);
constexpr auto kPortWait = std::chrono::seconds(10);
constexpr size_t kGeneratedPasswordLength = 24;

bool isCredentialsFile(const fs::path& file) {
    std::string name = toLowerAscii(file.filename().string());
    return name == "tessix.ini" || name == "tessix.config";
}

// Each of the 24 characters is drawn uniformly from the alphabet, with std::random_device used
// directly as the generator.
std::string generatedPassword() {
    static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device entropy;
    std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
    std::string password;
    for (size_t i = 0; i < kGeneratedPasswordLength; ++i)
        password.push_back(kAlphabet[pick(entropy)]);
    return password;
}

// Gives the folder an account of its own, so that no other user of this machine can use the local agent.
void ensureLocalCredentials(const fs::path& folder) {
    fs::path file = folder / kLocalCredentialsFile;
    // An existing file is kept only while its password can be read back; a missing, unreadable or
    // empty one is replaced by a new account.
    if (fs::exists(file) && localAgentPassword(folder))
        return;
    std::string text = "[tessix_username]\r\n" + std::string(kLocalAgentUserName) +
                       "\r\n[tessix_password]\r\n" + encryptX(generatedPassword()) + "\r\n";
    writeTextFileUtf8(file, text);
    // Replaces the mode with owner read and write only, so other users cannot read the password.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
}

bool sameSize(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::exists(b) && fs::file_size(a, error) == fs::file_size(b, error) && !error;
}

// Another process holds the lock while a local agent serves the folder; testing it never creates the file.
bool folderLockIsHeld(const fs::path& folder) {
    int descriptor = open((folder / kLocalAgentLockFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // A shared non-blocking flock fails when another descriptor holds an exclusive lock; the lock
    // taken here is dropped by close.
    bool held = flock(descriptor, LOCK_SH | LOCK_NB) != 0;
    close(descriptor);
    return held;
}

std::optional<int> readPortFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<std::int64_t> port = parseInt(trim(text));
    // Accepts 1 to 65535 after trimming; "0", "70000" or text parseInt rejects gives nothing.
    if (!port || *port <= 0 || *port > 65535)
        return std::nullopt;
    return int(*port);
}

} // namespace

bool stopLocalAgent(const fs::path& folder) {
    try {
        return runProcess({agentProgramPath().string(), "--stop", folder.string()}) == 0;
    } catch (const Error&) {
        return false;
    }
}

fs::path localAgentFolder() {
    return clientEnvironment().settingsFolder / "TessixService";
}

bool refreshLocalAgentFolder(const fs::path& resources, const fs::path& folder, Reporter& reporter) {
    if (!fs::is_directory(resources)) {
        reporter.showError("Program components missing. Please reinstall the application. Error Code=CS001");
        return true;
    }
    // The error_code overloads keep creation and permission failures from throwing; the
    // is_directory check below decides instead.
    std::error_code error;
    fs::create_directories(folder, error);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (!fs::is_directory(folder)) {
        reporter.showError(
            "Could not initialize program components. Please report this error. Error Code=CS002");
        return true;
    }
    bool agentStopped = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(resources)) {
        if (!entry.is_regular_file() || isCredentialsFile(entry.path()))
            continue;
        fs::path target = folder / entry.path().filename();
        // A target of the same size counts as up to date and is left alone.
        if (sameSize(entry.path(), target))
            continue;
        // The running agent is stopped once, before the first copy, and not at all when every file
        // is already up to date.
        if (!agentStopped) {
            stopLocalAgent(folder);
            agentStopped = true;
        }
        fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error);
        // copy_file reports failure only through error, so the size is compared again; a mismatch
        // ends with CS003 and false.
        if (!sameSize(entry.path(), target)) {
            reporter.showError(
                "Could not install program components. Please make sure cassini is not running. "
                "Error Code=CS003");
            return false;
        }
    }
    // Runs after the copy loop, which skips both credentials file names, so installed files never
    // overwrite the generated account.
    ensureLocalCredentials(folder);
    // The agent writes backups only into a folder that exists: projects on this agent start with the default.
    fs::create_directory(folder / kDefaultServerBackupPath, error);
    return true;
}

std::optional<std::string> localAgentPassword(const fs::path& folder) {
    try {
        std::vector<std::string> lines = readTextFileLines(folder / kLocalCredentialsFile);
        std::string scrambled = readIniSectionValue(lines, "tessix_password");
        if (scrambled.empty())
            return std::nullopt;
        return decryptX(scrambled);
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::optional<int> runningLocalAgentPort(const fs::path& folder) {
    fs::path portFile = folder / kPortRequestFile;
    // A port file left by an agent that has ended does not count, since its lock is gone.
    if (!fs::exists(portFile) || !folderLockIsHeld(folder))
        return std::nullopt;
    return readPortFile(portFile);
}

int startLocalAgent(const fs::path& folder, Reporter& reporter) {
    // The static mutex makes concurrent callers wait, so a second caller finds the first one's
    // agent running instead of launching another.
    static std::mutex startMutex;
    std::lock_guard lock(startMutex);

    fs::path program = agentProgramPath();
    if (!fs::is_regular_file(program))
        return 0;
    if (!fs::exists(folder / "web.config") || !fs::exists(folder / kLocalCredentialsFile)) {
        reporter.showError("Some local resources are missing. Error Code=CAS101");
        return 0;
    }
    // A warm agent costs one look at the folder, not a process start per request.
    if (std::optional<int> port = runningLocalAgentPort(folder))
        return *port;

    fs::path portFile = folder / kPortRequestFile;
    std::error_code error;
    // The old port file must go first, because the new agent writing it is the only sign that it
    // has started; if it cannot be removed, the start is abandoned.
    fs::remove(portFile, error);
    if (fs::exists(portFile)) {
        reporter.showNotice("could not delete/move file: " + portFile.string());
        return 0;
    }
    startDetachedProcess(
        {program.string(), "--local-host", folder.string(), "--port", std::to_string(kRequestedPort)});
    // Polls every 100 ms for at most 10 seconds, about 100 checks, before reporting a timeout.
    auto deadline = std::chrono::steady_clock::now() + kPortWait;
    while (!fs::exists(portFile)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            reporter.showError("Timeout waiting for local webserver");
            return 0;
        }
        std::this_thread::sleep_for(kPortPollInterval);
    }
    // A port file whose text is not a valid port gives 0 without a report.
    return readPortFile(portFile).value_or(0);
}

} // namespace tessix
