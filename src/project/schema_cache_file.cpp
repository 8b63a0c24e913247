/*
 * Loads, saves and parses the schema cache as INI-style sections of lines. [tables] holds
 * "type,name" objects, [fields] holds "table#field#type" columns and [primary_keys] holds
 * "table:key" pairs. loadSchemaCache and parseObjectsReply each clear the cache before refilling
 * it. saveSchemaCache writes the sections back.
 */
#include "project/schema_cache.h"
#include "project/schema_names.h"
#include "util/error.h"
#include "util/ini_sections.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

namespace tessix {

namespace {

constexpr std::string_view kSeparatorNotice =
    "place change table/field/type separator to #, to be able to read decimal fields";

// The agent's type codes for user tables and procedures are kept as the desktop names them.
std::string cachedTypeCode(std::string typeCode) {
    // "U" becomes "T" and "P" becomes "SP". Every other code passes through, so mapping an already
    // mapped code changes nothing.
    if (typeCode == "U")
        return "T";
    if (typeCode == "P")
        return "SP";
    return typeCode;
}

void readPrimaryKeys(SchemaCache& cache, const std::vector<std::string>& lines) {
    for (const std::string& line : readIniSection(lines, "primary_keys")) {
        // Only lines with exactly one ":" count: "orders:id" gives table "orders" and key "id",
        // while "a:b:c" or a line without a colon is dropped.
        const std::vector<std::string> parts = split(trimView(line), ':');
        if (parts.size() == 2)
            cache.addPrimaryKey(TablePrimaryKey{trim(parts[0]), trim(parts[1])});
    }
}

} // namespace

void SchemaCache::loadSchemaCache(const std::filesystem::path& file) {
    // The cache is cleared before the read, so a missing or unreadable file leaves it empty rather
    // than with its previous contents.
    clear();
    std::vector<std::string> lines;
    try {
        lines = readTextFileLines(file);
    } catch (const Error&) {
        return;
    }
    for (const std::string& line : readIniSection(lines, "tables")) {
        const std::vector<std::string> parts = split(trimView(line), ',');
        if (parts.size() == 2)
            addObject(DatabaseObject{cachedTypeCode(trim(parts[0])), trim(parts[1])});
    }
    for (const std::string& line : readIniSection(lines, "fields")) {
        const std::string_view text = trimView(line);
        // Older files separated the parts with ",", which a decimal(18,2) type breaks; those lines are
        // skipped.
        const std::vector<std::string> parts = split(text, contains(text, "#") ? '#' : ',');
        // Table names are lower-cased here, so after a load "Orders" is cached as "orders".
        if (parts.size() == 3)
            addField(TableField{toLowerAscii(trim(parts[0])), trim(parts[1]), trim(parts[2])});
    }
    readPrimaryKeys(*this, lines);
}

bool SchemaCache::saveSchemaCache(const std::filesystem::path& file, Reporter& reporter) const {
    std::error_code error;
    // Checked before writing, so the message below appears only when this save created the file;
    // an exists error counts as not existing.
    const bool existed = std::filesystem::exists(file, error);
    std::string text;
    // Every line, the last one included, ends with CR LF.
    auto line = [&text](std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts)
            text.append(part);
        text.append(kCrLf);
    };
    line({"[tables]"});
    for (const DatabaseObject& object : m_objects)
        line({object.objectType, ",", object.objectName});
    line({"[fields]"});
    // Fields and keys with an empty table name are left out; objects are written whatever their
    // name.
    for (const TableField& field : m_fields)
        if (!field.tableName.empty())
            line({field.tableName, "#", field.fieldName, "#", field.fieldType});
    line({"[primary_keys]"});
    for (const TablePrimaryKey& key : m_primaryKeys)
        if (!key.tableName.empty())
            line({key.tableName, ":", key.primaryKey});
    // A write failure is reported only through the false result; nothing is shown.
    try {
        writeTextFileUtf8(file, text);
    } catch (const Error&) {
        return false;
    }
    if (!existed)
        reporter.showInfo("Database initialized. New database contains " + std::to_string(m_objects.size()) +
                          " objects.");
    return true;
}

std::string SchemaCache::parseObjectsReply(const std::vector<std::string>& replyLines, Reporter& reporter) {
    clear();
    for (const std::string& line : readIniSection(replyLines, "objects")) {
        const std::vector<std::string> parts = split(trimView(line), ',');
        // Example: "U, [Orders]" gives type "T" and name "Orders".
        if (parts.size() == 2)
            addObject(DatabaseObject{cachedTypeCode(trim(parts[0])), stripBrackets(parts[1])});
    }
    bool separatorNoticeShown = false;
    for (const std::string& line : readIniSection(replyLines, "table_fields")) {
        std::string text = trim(line);
        // A line like "Orders,Price,decimal(18,2)" becomes "Orders#Price#decimal(18#2)", splits
        // into four parts and is skipped below.
        if (!contains(text, "#")) {
            text = replaceAll(text, ",", "#");
            if (!separatorNoticeShown) {
                reporter.showInfo(std::string(kSeparatorNotice));
                separatorNoticeShown = true;
            }
        }
        const std::vector<std::string> parts = split(text, '#');
        if (parts.size() == 3)
            addField(TableField{trim(parts[0]), trim(parts[1]), trim(parts[2])});
    }
    readPrimaryKeys(*this, replyLines);
    // The [databases] lines go back to the caller as one trimmed, CR LF-joined string; they are
    // not stored in the cache.
    return trim(join(readIniSection(replyLines, "databases"), kCrLf));
}

} // namespace tessix
