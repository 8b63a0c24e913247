#pragma once

#include <string>
#include <string_view>

namespace tessix {

// An ODBC connection for SQL Server, translated from the ADO.NET connection string a project sends.
struct OdbcConnectionSettings {
    std::string connectionString; // for SQLDriverConnect
    int loginTimeoutSeconds = 15;
};

// Translates "Data Source" (host, "host,port", "host\instance", "." and "(local)" for this machine,
// "tcp:" dropped), "Initial Catalog", "User ID"/"uid", "Password"/"pwd", "Integrated Security",
// "MultipleActiveResultSets", "Encrypt", "TrustServerCertificate", "Application Name", "Workstation ID" and
// "Connect Timeout" to the keywords of `driver` (FreeTDS's, or those of other SQL Server drivers).
// Other keywords are dropped.
OdbcConnectionSettings translateConnectionString(std::string_view adoNet, std::string_view driver);

// A keyword value as the driver reads it: in braces when it holds ";", "{", "}", "=" or outer blanks, with
// "}" doubled for drivers that follow the ODBC rule and kept as it is for FreeTDS, which does not undo the
// doubling. Throws Error for a value FreeTDS cannot read ("};" inside).
std::string odbcValue(std::string_view value, bool freeTds);

} // namespace tessix
