#pragma once

#include "protocol/request_body.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

struct sqlite3;

namespace tessix::test {

// Helpers of the tests that run a real agent over SQLite files.

void writeFile(const std::filesystem::path& path, const std::string& text);

// A credentials file's text for `user` and a password already scrambled.
std::string credentials(const std::string& user, const std::string& scrambledPassword);

// Runs statements on an open database; throws std::runtime_error with SQLite's message on failure.
void execSqlite(sqlite3* db, const std::string& sql);

// Runs statements on a database file, creating it when missing.
void execSqliteFile(const std::filesystem::path& file, const std::string& sql);

FormFields fields(std::initializer_list<std::pair<const char*, std::string>> values);

} // namespace tessix::test
