#include "agent/agent_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessix::test {

std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int startProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& log) {
    // The parent returns the child's pid, or -1 when fork fails. Only the child goes on to
    // redirect and exec.
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (!log.empty()) {
        int descriptor = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard error now writes to the log file, opened in the child and truncated, so each
        // start reads only its own output.
        dup2(descriptor, STDERR_FILENO);
        close(descriptor);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // When execv fails, the child ends with 127. It uses _exit so it does not run the parent's
    // exit handlers or flush stdio buffers copied from the parent.
    _exit(127);
}

int waitForExit(int pid) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG lets the loop check the deadline every 20 ms. A child ended by a signal gives
        // -1, the same as one still running at the deadline.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

TempFolder::TempFolder() {
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() /
             ("tessix-agent-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

int runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    return waitForExit(startProgram(program, arguments));
}

AgentProcess::AgentProcess(const std::filesystem::path& root, const std::vector<std::string>& extraArguments)
    : m_logFile(root.parent_path() / (root.filename().string() + ".log")) {
    std::vector<std::string> arguments = {"--root", root.string(), "--bind", "127.0.0.1", "--port", "0"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    m_pid = startProgram(TESSIX_AGENT_BINARY, arguments, m_logFile);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string text = readWhole(m_logFile);
        std::size_t marker = text.find("127.0.0.1:");
        std::size_t lineEnd = text.find('\n', marker);
        if (marker != std::string::npos && lineEnd != std::string::npos) {
            m_port = std::stoi(text.substr(marker + 10, lineEnd - marker - 10));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("tessix-agent did not start: " + readWhole(m_logFile));
}

AgentProcess::~AgentProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove(m_logFile, ignored);
}

void AgentProcess::terminate() const {
    kill(m_pid, SIGTERM);
}

int AgentProcess::waitForExit() {
    int code = tessix::test::waitForExit(m_pid);
    // The pid is dropped only after a real exit, so an agent still running after the wait is still
    // stopped by the destructor.
    if (code != -1)
        m_pid = -1;
    return code;
}

std::string AgentProcess::log() const {
    return readWhole(m_logFile);
}

} // namespace tessix::test
