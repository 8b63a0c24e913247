#pragma once

#include "workspace/dialogs/connection_details.h"

#include <string>
#include <vector>

namespace tessix {

class DatabaseSource;
class Reporter;

// The connection-string builder without its window: the fields read from a connection string, the lists
// and the test through a DatabaseSource, and the string written back.
class ConnectionStringBuilderModel {
public:
    ConnectionStringBuilderModel(DatabaseSource& source, Reporter& reporter,
                                 const std::string& connectionString);

    ConnectionDetails details;

    bool throughAgent() const;
    // The servers to offer.
    std::vector<std::string> servers();
    // The databases of the chosen server (the string without catalog goes to the source).
    std::vector<std::string> databases();
    // "Test connection": directly the server and the database must be given; "Test connection
    // succeeded." on success. Failures are shown.
    bool testConnection();
    // "OK" may close: server and database are both filled (else the missing one is asked for).
    bool accept();
    // The connection string of the fields, with the catalog.
    std::string connectionString() const { return buildConnectionString(details, true); }

private:
    bool fail(const std::string& message) const;

    DatabaseSource& m_source;
    Reporter& m_reporter;
};

} // namespace tessix
