#pragma once

#include "util/text_file.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace tessix::test {

// Waits until the condition holds; false when it did not within the limit.
inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// tessix-cli as a process of its own, its output in files, so a test can send it SIGINT.
class CliProcess {
public:
    CliProcess(const std::vector<std::string>& arguments, const std::filesystem::path& folder)
        : m_out(folder / "cli.out"), m_err(folder / "cli.err") {
        std::vector<std::string> all = {TESSIX_CLI_BINARY};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, TESSIX_CLI_BINARY, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CliProcess() {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    void interrupt() const { kill(m_pid, SIGINT); }
    // The exit status once it ended (-1 when it was killed by a signal).
    int wait() {
        if (!m_ended)
            waitpid(m_pid, &m_status, 0);
        m_ended = true;
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }
    // False once the process has ended (its status is then kept for wait).
    bool running() {
        if (m_ended || m_pid <= 0)
            return false;
        if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_ended = true;
        return !m_ended;
    }
    std::string out() const { return readTextFile(m_out); }
    std::string err() const { return readTextFile(m_err); }

private:
    std::filesystem::path m_out, m_err;
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
};

} // namespace tessix::test
