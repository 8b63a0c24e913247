#pragma once

#include "protocol/result_set_writer.h"
#include "util/error.h"

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessix {

// A failure reported by the database; its message is the database's own text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const std::string& message) : std::runtime_error(message) {}
};

// A database file the page cannot open: a bad or outside name, a missing file, a file that is no database.
// The caller gets its message as an error reply, the way the page answers a failing statement.
class DataSourceError : public Error {
public:
    using Error::Error;
};

// No limit: the statement runs as long as the database needs.
inline constexpr std::optional<std::chrono::seconds> kNoTimeout = std::nullopt;
// The default command time-out of statements that change data.
inline constexpr std::chrono::seconds kDefaultCommandTimeout{30};
// The text of a statement stopped by its command time-out, the same on every page.
inline constexpr const char* kTimeoutMessage =
    "Timeout expired. The timeout period elapsed prior to completion of the operation.";

// The results of one batch, read forward only. Failures are DbError.
class ResultReader {
public:
    virtual ~ResultReader() = default;
    // True when the current result has columns (a statement without result set has none).
    virtual bool hasColumns() const = 0;
    // The columns of the current result (empty names stay empty).
    virtual const std::vector<ColumnSchema>& columns() const = 0;
    // Moves to the next row of the current result; false after the last.
    virtual bool nextRow() = 0;
    // The values of the current row, one per column.
    virtual void readRow(std::vector<CellValue>& cells) = 0;
    // Moves to the next result of the batch; false when there is none.
    virtual bool nextResult() = 0;
};

// One open database connection of a request.
class DbConnection {
public:
    virtual ~DbConnection() = default;
    virtual std::string serverVersion() = 0;
    virtual std::string databaseName() = 0;
    // Runs a batch and positions on its first result; `parameters` fill its "?" markers as text.
    virtual std::unique_ptr<ResultReader> query(const std::string& sql,
                                                const std::vector<std::string>& parameters,
                                                std::optional<std::chrono::seconds> timeout) = 0;
    // Runs a batch and discards its results.
    virtual void execute(const std::string& sql, const std::vector<std::string>& parameters,
                         std::optional<std::chrono::seconds> timeout) = 0;
    // Stops the statement running on this connection; callable from any thread. The statement fails
    // with DbError, and what it started is rolled back.
    virtual void interrupt() = 0;
};

} // namespace tessix
