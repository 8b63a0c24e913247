/*
 * Keeps the lines of one DDL file in memory, with each "OBJECT: name TYPE: ..." line turned into a
 * "[name]" section header, so that an object's text can be read as an INI section. refresh
 * re-reads only when the file or its time has changed by two seconds or more. getObjectDdl returns
 * the section without its separator rules, and getObjectScript adds a table marker and, on
 * request, the alter form.
 */
#include "project/ddl_index.h"

#include "project/file_times.h"
#include "project/schema_cache.h"
#include "util/error.h"
#include "util/ini_sections.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <cmath>
#include <filesystem>

namespace tessix {

namespace {

const std::string kPlusRule(60, '+');
const std::string kEqualsRule(60, '=');
// Two seconds as a fraction of a day, the unit of DateValue.
constexpr double kTwoSeconds = 2.0 / 86400.0;

// "OBJECT: name TYPE: ..." becomes the section header "[name]".
void makeHeader(std::string& line) {
    if (!contains(line, "OBJECT: "))
        return;
    // Example: "OBJECT: dbo.T TYPE: TABLE" becomes "[dbo.T] TABLE", and the resize below cuts it
    // to "[dbo.T]".
    line = replaceAll(replaceAll(line, "OBJECT: ", "["), " TYPE:", "]");
    if (const size_t close = line.find(']'); close != std::string::npos)
        line.resize(close + 1);
}

} // namespace

std::string alterInsteadOfCreate(const std::string& text) {
    std::vector<std::string> lines = splitLines(text);
    for (std::string& line : lines) {
        const std::string lower = toLowerAscii(line);
        // lower has the same length as line, so each hit is also an offset in the original line. 7
        // is the length of "create ", so "CREATE PROCEDURE p" becomes "alter PROCEDURE p".
        if (contains(lower, "create ")) {
            std::string result;
            size_t pos = 0;
            for (size_t hit = lower.find("create "); hit != std::string::npos;
                 hit = lower.find("create ", pos)) {
                result += line.substr(pos, hit - pos) + "alter ";
                pos = hit + 7;
            }
            line = result + line.substr(pos);
            break;
        }
        // A line is checked for "create " first, so a line holding both words is still rewritten.
        if (contains(lower, "alter "))
            break;
    }
    return join(lines, kCrLf);
}

void DdlIndex::refresh(const std::string& ddlFile, Reporter& reporter) {
    const DateValue fileTime = fileModificationTime(ddlFile);
    // An empty m_file means nothing has been read yet, so only the time check applies.
    const bool sameFile = m_file.empty() || m_file == ddlFile;
    if (sameFile && std::fabs(fileTime - m_fileTime) < kTwoSeconds)
        return;
    reporter.showNotice("splitting");
    m_lines.clear();
    m_file = ddlFile;
    m_fileTime = fileTime;
    std::error_code error;
    // A missing file leaves the index empty, with the file and its time recorded.
    if (!std::filesystem::exists(ddlFile, error))
        return;
    try {
        m_lines = readTextFileLines(ddlFile);
    } catch (const Error&) {
        m_fileTime = 0; // read again next time
        return;
    }
    for (std::string& line : m_lines)
        makeHeader(line);
}

std::string DdlIndex::getObjectDdl(const std::string& ddlFile, std::string_view objectName,
                                   Reporter& reporter) {
    refresh(ddlFile, reporter);
    const std::string header = "[" + std::string(objectName) + "]";
    // readIniSection supplies the lines between this header and the next one; the "+" and "=" rule
    // lines are then removed and the ends trimmed.
    const std::string text = trim(join(readIniSection(m_lines, header), kCrLf));
    return trim(replaceAll(replaceAll(text, kPlusRule, ""), kEqualsRule, ""));
}

std::string DdlIndex::getObjectScript(const std::string& ddlFile, std::string_view objectName, bool asAlter,
                                      const SchemaCache& cache, Reporter& reporter) {
    std::string text = getObjectDdl(ddlFile, objectName, reporter);
    if (cache.isTable(objectName))
        text = "--<create table script> [" + std::string(objectName) + "]" + std::string(kCrLf) + text;
    return asAlter ? alterInsteadOfCreate(text) : text;
}

} // namespace tessix
