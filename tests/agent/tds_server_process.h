#pragma once

#include "agent/agent_process.h"

#include <filesystem>
#include <string>

namespace tessix::test {

// The project's scripted TDS server (tests/tds_server) on a free loopback port, answering from `script`
// (its JSON format is described in the server); stopped when the object goes.
class TdsServerProcess {
public:
    explicit TdsServerProcess(const std::string& script);
    ~TdsServerProcess();
    TdsServerProcess(const TdsServerProcess&) = delete;
    TdsServerProcess& operator=(const TdsServerProcess&) = delete;

    int port() const { return m_port; }
    // What the driver sent so far: "login: ...", "batch: ...", "rpc: ...", "attention", one line each.
    std::string log() const;

private:
    TempFolder m_folder;
    int m_pid = -1;
    int m_port = 0;
};

// The FreeTDS ODBC driver registered in a folder of its own (odbcinst.ini and freetds.conf), so tests do not
// depend on the machine's ODBC set-up. Programs started while the object lives find the driver as "FreeTDS".
class FreeTdsRegistration {
public:
    FreeTdsRegistration();
    ~FreeTdsRegistration();
    FreeTdsRegistration(const FreeTdsRegistration&) = delete;
    FreeTdsRegistration& operator=(const FreeTdsRegistration&) = delete;

    // False when the driver library is not installed (Debian package tdsodbc).
    static bool available();

private:
    TempFolder m_folder;
};

} // namespace tessix::test
