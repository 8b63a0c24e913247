/*
 * Backs the connection-string builder. The constructor parses the given string into `details`,
 * list and test requests go to the DatabaseSource, and failed checks reach the Reporter as errors.
 * testConnection skips the server and database checks when the source goes through the agent,
 * while accept always requires both.
 */
#include "workspace/dialogs/connection_string_builder_model.h"

#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/dialogs/database_source.h"

namespace tessix {

ConnectionStringBuilderModel::ConnectionStringBuilderModel(DatabaseSource& source, Reporter& reporter,
                                                           const std::string& connectionString)
    : details(parseConnectionDetails(connectionString)), m_source(source), m_reporter(reporter) {}

bool ConnectionStringBuilderModel::throughAgent() const {
    return m_source.throughAgent();
}

std::vector<std::string> ConnectionStringBuilderModel::servers() {
    return m_source.servers();
}

// The source gets the string built without the catalog, so the list is asked of the server alone.
std::vector<std::string> ConnectionStringBuilderModel::databases() {
    return m_source.databases(buildConnectionString(details, false));
}

// Shows the message as an error and gives false, so each check can return it directly.
bool ConnectionStringBuilderModel::fail(const std::string& message) const {
    m_reporter.showError(message);
    return false;
}

bool ConnectionStringBuilderModel::testConnection() {
    if (!m_source.throughAgent()) {
        if (trim(details.server).empty())
            return fail("Please enter the server name.");
        if (trim(details.database).empty())
            return fail("Please select a database.");
    }
    // A failed test returns false with no message here, because the source has already shown the
    // failure.
    if (!m_source.test(connectionString()))
        return false;
    m_reporter.showInfo("Test connection succeeded.");
    return true;
}

bool ConnectionStringBuilderModel::accept() {
    if (trim(details.server).empty())
        return fail("Please enter the server name.");
    if (trim(details.database).empty())
        return fail("Please select a database.");
    return true;
}

} // namespace tessix
