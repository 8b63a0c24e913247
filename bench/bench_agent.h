#pragma once

// A real tessix-agent for the agent benchmarks: its folder, its process on a loopback port and the requests
// they post.

#include "protocol/agent_request.h"
#include "protocol/request_body.h"
#include "protocol/scramble.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The credentials (account tessix_user1, password "bench-password") and a web.config without compression.
inline void writeAgentFiles(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "tessix.config") << "[tessix_username]\r\ntessix_user1\r\n[tessix_password]\r\n"
                                            << tessix::encryptX("bench-password") << "\r\n";
    std::ofstream(folder / "web.config")
        << "<configuration><appSettings><add key=\"use_compression\" value=\"false\"/></appSettings>"
           "<system.web><customErrors mode=\"Off\"/></system.web></configuration>";
}

// Starts the agent on a free loopback port of `folder`; its process id.
inline pid_t startAgent(const std::filesystem::path& folder, int& port) {
    std::filesystem::path log = folder / "agent.log";
    // A log left by an earlier agent of the folder would name that agent's port.
    std::filesystem::remove(log);
    pid_t pid = fork();
    if (pid == 0) {
        int descriptor = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(descriptor, STDERR_FILENO);
        execl(TESSIX_AGENT_BINARY, TESSIX_AGENT_BINARY, "--root", folder.c_str(), "--bind", "127.0.0.1",
              "--port", "0", "--quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        std::string text = readWhole(log);
        std::size_t marker = text.find("127.0.0.1:");
        if (marker != std::string::npos && text.find('\n', marker) != std::string::npos) {
            port = std::stoi(text.substr(marker + 10));
            return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGTERM);
    throw std::runtime_error("the agent did not start");
}

// The table sizes a benchmark's command line names, else `defaults`.
inline std::vector<long> sizesOf(int argc, char** argv, std::vector<long> defaults) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    return sizes.empty() ? defaults : sizes;
}

// A field of /proc/<pid>/status in kilobytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long procStatusKilobytes(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

inline void stopAgent(pid_t agent) {
    kill(agent, SIGTERM);
    waitpid(agent, nullptr, 0);
}

// A request as the desktop posts it: the path with its query string and the URL-encoded body.
struct AgentPost {
    std::string path;
    std::string body;
};

inline AgentPost agentPost(tessix::FormFields fields, const std::string& connectionString) {
    std::string url = tessix::composeAgentRequest(
        fields, {"http://127.0.0.1/Tessix.aspx", "tessix_user1", "bench-password", connectionString});
    return {url.substr(url.find('/', 7)), tessix::urlEncodedBody(fields)};
}

} // namespace bench
