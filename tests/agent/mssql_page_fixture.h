/*
 * Fixture shared by the SQL Server page tests. SetUp skips the test when the FreeTDS driver is
 * missing and writes the agent's account config. start() then creates, in order, a scripted TDS
 * server, a FreeTDS driver registration and the agent. Every helper after start() reads the
 * server's or the agent's port, so start() must come first. post, postAs and postField each send
 * one form field through a fresh AgentClient, using the configured user and password and a
 * connection string that reaches the server on loopback with database tessix.
 */
#pragma once

#include "agent/agent_client.h"
#include "agent/agent_process.h"
#include "agent/tds_server_process.h"
#include "protocol/scramble.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tessix::test {

// The agent's SQL Server page through unixODBC and FreeTDS against the scripted TDS server.
class MssqlPage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!FreeTdsRegistration::available())
            GTEST_SKIP() << "the FreeTDS ODBC driver (Debian package tdsodbc) is not installed";
        std::ofstream(m_folder.path() / "tessix.config")
            << "[tessix_username]\r\nuser\r\n[tessix_password]\r\n"
            << encryptX("pw") << "\r\n";
    }

    // Starts the TDS server with `statements` (a JSON array) and an agent that reaches it.
    void start(const std::string& statements, const std::string& login = "{}") {
        // The server is configured with one JSON object holding the login answer and the scripted
        // statements; "{}" leaves the login at its defaults.
        m_server = std::make_unique<TdsServerProcess>(R"({"login": )" + login + R"(, "statements": )" +
                                                      statements + "}");
        m_driver = std::make_unique<FreeTdsRegistration>();
        m_agent = std::make_unique<AgentProcess>(m_folder.path());
    }

    // The default credentials are the ones the server logs at login, so tests can check them.
    std::string connectionString(const std::string& credentials = "User ID=sa;Password=secret") const {
        return "Data Source=127.0.0.1," + std::to_string(m_server->port()) + ";Initial Catalog=tessix;" +
               credentials;
    }

    AgentReply post(const std::string& mode, const std::string& sqlText) const {
        return postAs(connectionString(), mode, sqlText);
    }

    AgentReply postAs(const std::string& connection, const std::string& mode,
                      const std::string& sqlText) const {
        FormFields fields;
        fields.set("sql", sqlText);
        return AgentClient(m_agent->port(), "user", "pw", connection).post(mode, fields);
    }

    AgentReply postField(const std::string& mode, const std::string& name, const std::string& value) const {
        FormFields fields;
        fields.set(name, value);
        return AgentClient(m_agent->port(), "user", "pw", connectionString()).post(mode, fields);
    }

    TempFolder m_folder;
    std::unique_ptr<TdsServerProcess> m_server;
    std::unique_ptr<FreeTdsRegistration> m_driver;
    std::unique_ptr<AgentProcess> m_agent;
};

} // namespace tessix::test
