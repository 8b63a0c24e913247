#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessix::test {

// A temporary folder, removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The whole content of a file; empty when it does not exist.
std::string readWhole(const std::filesystem::path& file);

// Starts `program` with `arguments`, its standard error going to `log` (when given); its process id.
int startProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& log = {});

// Waits for a started program; its exit code, or -1 when it was killed or is still running after 20 s.
int waitForExit(int pid);

// Runs `program` with `arguments` and waits for it; its exit code.
int runProgram(const std::string& program, const std::vector<std::string>& arguments);

// A real tessix-agent process serving a folder on a free loopback port; stopped when the object goes.
class AgentProcess {
public:
    explicit AgentProcess(const std::filesystem::path& root,
                          const std::vector<std::string>& extraArguments = {});
    ~AgentProcess();
    int port() const { return m_port; }
    int pid() const { return m_pid; }
    // Sends the agent SIGTERM, as a service manager stops it.
    void terminate() const;
    // Waits for the agent to end (see waitForExit); the object then owns no process.
    int waitForExit();
    // What the agent wrote to standard error so far.
    std::string log() const;

private:
    std::filesystem::path m_logFile;
    int m_pid = -1;
    int m_port = 0;
};

} // namespace tessix::test
