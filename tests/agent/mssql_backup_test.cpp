/*
 * Checks the exact statement sequence of a first incremental backup of one table against the
 * scripted TDS server, then checks the agent's reply and the backup volume it writes. statement()
 * builds one script entry, and rows() and found() build the result sets the server returns. The
 * table name "ord]ers" holds a closing bracket, so each generated statement shows how names are
 * quoted: the bracket is doubled inside [..] in SQL text and passed raw in parameters.
 */
#include "agent/agent_process.h"
#include "agent/mssql_page_fixture.h"
#include "agent/providers/odbc/mssql_backup_queries.h"
#include "agent/providers/odbc/mssql_statements.h"
#include "util/strings.h"

#include <gtest/gtest.h>

namespace tessix::test {
namespace {

namespace fs = std::filesystem;

// One scripted statement: its text (quotes escaped for JSON), its parameters and one result.
std::string statement(const std::string& sql, const std::string& params, const std::string& result) {
    // Only double quotes are escaped, so scripted SQL must not contain backslashes or other
    // characters that JSON needs to have escaped.
    return R"({"sql": ")" + replaceAll(sql, "\"", "\\\"") + R"(", "params": )" + params +
           R"(, "results": [)" + result + "]}";
}

// These columns serve both the probe row and the row queries, which gives the volume header
// ID:int:4, item:nvarchar:20 and updated_dt:datetime:8.
const char* const kOrderColumns = R"("columns": [{"name": "ID", "type": "int"},
    {"name": "item", "type": "nvarchar", "size": 20}, {"name": "updated_dt", "type": "datetime"}])";

std::string rows(const std::string& json) {
    return "{" + std::string(kOrderColumns) + R"(, "rows": )" + json + "}";
}

// The answer to a column check: one row [[1]] when the column exists, no rows when it does not.
std::string found(bool exists) {
    return std::string(R"({"columns": [{"name": "id", "type": "int"}], "rows": )") +
           (exists ? "[[1]]" : "[]") + "}";
}

// A first incremental run on the SQL Server page: the catalog questions, the probe, the maximum values and
// both row statements, every name bracketed and the update range given as parameters.
TEST_F(MssqlPage, AFirstIncrementalRunSendsTheCatalogAndRowStatements) {
    const std::string table = "ord]ers";
    // Each column check is the typed-column statement with the parameters [table, column]. Of the
    // four update-date names asked about, only updated_dt is answered as present.
    auto column = [&](int type, const std::string& name, bool exists) {
        return statement(typedColumnStatement(type),
                         R"([")" + replaceAll(table, "\"", "\\\"") + R"(", ")" + name + R"("])",
                         found(exists));
    };
    // A first run has no earlier position, so new rows are taken above id 0 up to the maximum of
    // 2. The update query covers ids at or below 0, with updated_dt from 1900-01-01 up to the
    // maximum of 2024-01-02T10:00:00.500, and it returns no rows.
    std::string script =
        "[" +
        statement(
            "SELECT s.name table_name FROM sysobjects s WHERE s.xtype = 'U' and s.status >= 0 order by "
            "s.name",
            "[]",
            R"({"columns": [{"name": "table_name", "type": "nvarchar", "size": 128}], "rows": [["ord]ers"]]})") +
        "," +
        statement(
            std::string(mssql::kPrimaryKeys), R"(["ord]ers"])",
            R"({"columns": [{"name": "COLUMN_NAME", "type": "nvarchar", "size": 128}], "rows": [["ID"]]})") +
        "," + column(56, "ID", true) + "," + column(61, "input_date", false) + "," +
        column(61, "inputdate", false) + "," + column(61, "updated_dt", true) + "," +
        column(61, "updatedate", false) + "," +
        statement("select top 1 * from [ord]]ers]", "[]", rows(R"([[1, "tea", "2024-01-01T10:00:00"]])")) +
        "," +
        statement("select max([id]) from [ord]]ers]", "[]",
                  R"({"columns": [{"name": "", "type": "int"}], "rows": [[2]]})") +
        "," +
        statement(
            "select max([updated_dt]) from [ord]]ers]", "[]",
            R"({"columns": [{"name": "", "type": "datetime"}], "rows": [["2024-01-02T10:00:00.500"]]})") +
        "," +
        statement("select * from [ord]]ers] where [id] > 0 and [id] <= 2", "[]",
                  rows(R"([[1, "tea", "2024-01-01T10:00:00"], [2, "cake", "2024-01-02T10:00:00.500"]])")) +
        "," +
        statement("select * from [ord]]ers] where ([id] <= 0) and (([updated_dt] > ? and [updated_dt] <= ?))",
                  R"(["1900-01-01T00:00:00.000", "2024-01-02T10:00:00.500"])", rows("[]")) +
        "]";
    start(script);
    fs::create_directory(m_folder.path() / "backups");
    FormFields fields;
    fields.set("backup_dir", "backups");
    // The session gives job id 6, and the reply and file name both carry 00007: the next job
    // number, padded to five digits.
    fields.set("session_str", "[job_type]\r\nincremental_backup\r\n[job_id]\r\n6\r\n");
    fields.set("workstation_id", "ws");
    AgentReply reply =
        AgentClient(m_agent->port(), "user", "pw", connectionString()).post("backup_database", fields);
    // Only the start of the file name is checked; the part after the job number is not compared.
    ASSERT_TRUE(contains(reply.text, "exported ok. fn=backups/tessix_JOB=00007_"))
        << reply.text << m_server->log();
    // The reply ends with the next session's position: the table with its maximum id and maximum
    // updated_dt. The T in the timestamp becomes a space, and every line is prefixed with "...".
    EXPECT_TRUE(contains(reply.text, "</table>...[job_id]\r\n...00007\r\n...[ord]ers]\r\n...id=2\r\n"
                                     "...updated_dt=2024-01-02 10:00:00.500\r\n\r\n[debug messages]\r\n"))
        << reply.text;

    // Only one volume is expected, so the last .db_bak found is the one that is read.
    std::string volume;
    for (const auto& entry : fs::directory_iterator(m_folder.path() / "backups"))
        if (entry.path().extension() == ".db_bak")
            volume = readWhole(entry.path());
    // The volume holds a header of name:type:size columns, the id range 0..2, and tab-separated
    // rows with datetimes written to three fractional digits. An updates section follows the rows
    // and is still present when no rows were updated.
    EXPECT_TRUE(contains(volume,
                         "[ord]ers]\r\nID:int:4\titem:nvarchar:20\tupdated_dt:datetime:8\r\n//id: 0..2\r\n"
                         "1\ttea\t2024-01-01 10:00:00.000\r\n2\tcake\t2024-01-02 10:00:00.500\r\n\r\n"
                         "[ord]ers..updates]\r\n"))
        << volume;
    EXPECT_TRUE(contains(volume, "[index]\r\nord]ers|2\r\n")) << volume;
}

} // namespace
} // namespace tessix::test
