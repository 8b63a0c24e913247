/*
 * Keeps the linked libraries in one constexpr array and hands it out as a span over that array.
 */
#include "util/linked_libraries.h"

#include <array>

namespace tessix {

namespace {

// Callers see the entries in this order, and the span's size follows the array. So an entry added
// here is listed with no other change.
constexpr std::array kLibraries{
    LinkedLibrary{"Qt 6", "LGPL-3.0 or GPL-2.0", "windows, widgets and the event loop"},
    LinkedLibrary{"QScintilla", "GPL-3.0", "the SQL editors"},
    LinkedLibrary{"libcurl", "curl", "requests to the agent"},
    LinkedLibrary{"Boost (Beast, Asio)", "BSL-1.0", "the agent's HTTP server"},
    LinkedLibrary{"OpenSSL", "Apache-2.0", "HTTPS"},
    LinkedLibrary{"unixODBC", "LGPL-2.1-or-later", "the ODBC driver manager"},
    LinkedLibrary{"FreeTDS", "LGPL-2.0-or-later", "the ODBC driver for SQL Server"},
    LinkedLibrary{"SQLite", "public domain", "SQLite databases and the demo project"},
    LinkedLibrary{"pugixml", "MIT", "XML files and data packets"},
    LinkedLibrary{"mdbtools", "LGPL-2.0-or-later", "reading Access files"},
    LinkedLibrary{"libxlsxwriter", "BSD-2-Clause", "Excel files"},
    LinkedLibrary{"zlib", "Zlib", "compression"},
};

} // namespace

std::span<const LinkedLibrary> linkedLibraries() {
    return kLibraries;
}

} // namespace tessix
