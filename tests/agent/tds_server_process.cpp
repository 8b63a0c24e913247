/*
 * Runs the project's scripted TDS server as a Python child process and learns its port from a file
 * the server writes. The object stops the server when it goes. FreeTdsRegistration points the
 * ODBCSYSINI and FREETDSCONF variables at a private folder of driver files for as long as it
 * lives.
 */
#include "agent/tds_server_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>

namespace tessix::test {

TdsServerProcess::TdsServerProcess(const std::string& script) {
    std::filesystem::path scriptFile = m_folder.path() / "script.json";
    // The script must be on disk before the server starts, since the server is given its path.
    std::ofstream(scriptFile, std::ios::binary) << script;
    std::filesystem::path portFile = m_folder.path() / "port";
    m_pid = startProgram(TESSIX_PYTHON,
                         {TESSIX_TDS_SERVER, scriptFile.string(), "--port-file", portFile.string(), "--log",
                          (m_folder.path() / "log").string()},
                         m_folder.path() / "stderr");
    // Checks every 20 ms for up to 10 seconds. A non-empty port file means the server is up.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string port = readWhole(portFile);
        if (!port.empty()) {
            m_port = std::stoi(port);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On a timeout the child is killed and reaped, and the exception carries the server's stderr.
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    throw std::runtime_error("the TDS test server did not start: " + readWhole(m_folder.path() / "stderr"));
}

TdsServerProcess::~TdsServerProcess() {
    // SIGTERM, then a wait, so no exited child is left unreaped.
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

std::string TdsServerProcess::log() const {
    return readWhole(m_folder.path() / "log") + readWhole(m_folder.path() / "stderr");
}

FreeTdsRegistration::FreeTdsRegistration() {
    std::ofstream(m_folder.path() / "odbcinst.ini")
        << "[FreeTDS]\nDescription=FreeTDS for the tests\nDriver=" << TESSIX_TDSODBC_DRIVER << "\n";
    std::ofstream(m_folder.path() / "odbc.ini");
    // The machine's own freetds.conf stays out of the tests.
    std::ofstream(m_folder.path() / "freetds.conf") << "[global]\n";
    // Both variables are overwritten while the object lives, for this process and the programs it
    // starts.
    setenv("ODBCSYSINI", m_folder.path().c_str(), 1);
    setenv("FREETDSCONF", (m_folder.path() / "freetds.conf").c_str(), 1);
}

FreeTdsRegistration::~FreeTdsRegistration() {
    unsetenv("ODBCSYSINI");
    unsetenv("FREETDSCONF");
}

bool FreeTdsRegistration::available() {
    return std::filesystem::exists(TESSIX_TDSODBC_DRIVER);
}

} // namespace tessix::test
