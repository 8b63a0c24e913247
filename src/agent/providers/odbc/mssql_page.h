#pragma once

#include "agent/page.h"

namespace tessix {

// The main page for SQL Server over ODBC: 5000-row cap, account from the credentials file, "test_http"
// answered before connecting.
PageKind mssqlPageKind();

} // namespace tessix
