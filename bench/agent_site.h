#pragma once

// A tessix-agent of the build serving a folder on loopback, for the benchmarks that measure it.

#include "protocol/scramble.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessix::bench {

inline std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The credentials of "tessix_user1" with the password, and uncompressed replies with full errors.
inline void writeAgentConfiguration(const std::filesystem::path& folder, const std::string& password) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "tessix.config") << "[tessix_username]\r\ntessix_user1\r\n[tessix_password]\r\n"
                                            << encryptX(password) << "\r\n";
    std::ofstream(folder / "web.config")
        << "<configuration><appSettings><add key=\"use_compression\" value=\"false\"/></appSettings>"
           "<system.web><customErrors mode=\"Off\"/></system.web></configuration>";
}

// Starts the agent on the folder and a free port of 127.0.0.1; returns its process and sets the port.
inline pid_t startAgent(const std::filesystem::path& folder, int& port) {
    using Clock = std::chrono::steady_clock;
    const std::filesystem::path log = folder / "agent.log";
    const pid_t pid = fork();
    if (pid == 0) {
        const int descriptor = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(descriptor, STDERR_FILENO);
        execl(TESSIX_AGENT_BINARY, TESSIX_AGENT_BINARY, "--root", folder.c_str(), "--bind", "127.0.0.1",
              "--port", "0", "--quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        const std::string text = readWhole(log);
        const std::size_t marker = text.find("127.0.0.1:");
        if (marker != std::string::npos && text.find('\n', marker) != std::string::npos) {
            port = std::stoi(text.substr(marker + 10));
            return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGTERM);
    throw std::runtime_error("the agent did not start");
}

} // namespace tessix::bench
