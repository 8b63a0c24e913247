/*
 * Keeps the schema lists in the order they were read, with NameMap indexes that hold positions in
 * those lists. Each add method appends an entry and indexes it, and lookups use the indexes and
 * return the earliest position that matches. The positions stay valid as the vectors grow, but
 * clear must empty the indexes together with the lists. Columns that replaceTableFields supersedes
 * stay in m_fields with an empty tableName and are no longer indexed, so fields() still shows
 * them.
 */
#include "project/schema_cache.h"

#include "project/schema_names.h"
#include "util/strings.h"

namespace tessix {

namespace {

bool isTableOrView(const DatabaseObject& object) {
    // The type codes are compared exactly, so "t" does not match.
    return object.objectType == "T" || object.objectType == "V";
}

} // namespace

void SchemaCache::clear() {
    // The indexes are emptied with the lists; any left behind would point past the end of the new
    // lists.
    m_objects.clear();
    m_fields.clear();
    m_primaryKeys.clear();
    m_objectsByName.clear();
    m_oddObjectsByBareName.clear();
    m_fieldsByTable.clear();
    m_firstKeyByTable.clear();
}

void SchemaCache::addObject(DatabaseObject object) {
    // The index is taken before push_back, so it is the new entry's position.
    const auto index = std::uint32_t(m_objects.size());
    m_objectsByName[object.objectName].push_back(index);
    // A name that differs from its bare form is also indexed under that form, and
    // getCanonicalObjectName relies on this.
    if (std::string bare = stripBrackets(object.objectName); bare != object.objectName)
        m_oddObjectsByBareName[std::move(bare)].push_back(index);
    m_objects.push_back(std::move(object));
}

void SchemaCache::addField(TableField field) {
    // A column with a blank table name stays in the list but is never reached by table lookups.
    if (std::string table = trim(field.tableName); !table.empty())
        m_fieldsByTable[std::move(table)].push_back(std::uint32_t(m_fields.size()));
    m_fields.push_back(std::move(field));
}

void SchemaCache::addPrimaryKey(TablePrimaryKey key) {
    // try_emplace keeps the first key entry of a table; later entries stay in the list but are not
    // indexed.
    m_firstKeyByTable.try_emplace(trim(key.tableName), std::uint32_t(m_primaryKeys.size()));
    m_primaryKeys.push_back(std::move(key));
}

void SchemaCache::replaceTableFields(const std::string& tableName,
                                     const std::vector<std::pair<std::string, std::string>>& columns) {
    // The old entries are blanked rather than erased, so the positions held for every other entry
    // stay correct.
    if (const auto found = m_fieldsByTable.find(trimView(tableName)); found != m_fieldsByTable.end()) {
        for (std::uint32_t index : found->second)
            m_fields[index].tableName.clear();
        m_fieldsByTable.erase(found);
    }
    for (const auto& [name, type] : columns)
        addField(TableField{tableName, name, type});
}

template <class Wanted> int SchemaCache::firstObject(std::string_view name, Wanted wanted) const {
    const auto found = m_objectsByName.find(name);
    if (found == m_objectsByName.end())
        return -1;
    // The positions were appended in add order, so the first one that passes is the earliest
    // object.
    for (std::uint32_t index : found->second)
        if (wanted(m_objects[index]))
            return int(index);
    return -1;
}

int SchemaCache::findTableOrView(std::string_view name) const {
    return firstObject(lookupName(name), isTableOrView);
}

bool SchemaCache::isTable(std::string_view name) const {
    return firstObject(lookupName(name), [](const DatabaseObject& o) { return o.objectType == "T"; }) >= 0;
}

bool SchemaCache::isView(std::string_view name) const {
    return firstObject(lookupName(name), [](const DatabaseObject& o) { return o.objectType == "V"; }) >= 0;
}

std::string SchemaCache::getObjectType(std::string_view name) const {
    const int index = firstObject(lookupName(name), [](const DatabaseObject&) { return true; });
    return index < 0 ? std::string() : m_objects[size_t(index)].objectType;
}

std::string SchemaCache::getCanonicalObjectName(std::string_view name) const {
    const std::string bare = stripBrackets(name);
    std::uint32_t first = UINT32_MAX;
    // A stored name equal to its bare form is found under itself; the others under their bare form.
    if (const auto found = m_objectsByName.find(bare); found != m_objectsByName.end())
        for (std::uint32_t index : found->second)
            if (stripBrackets(m_objects[index].objectName) == m_objects[index].objectName) {
                first = index;
                break;
            }
    // The smaller position wins, so an object stored in bracketed form ahead of a plain one gives
    // its own spelling.
    if (const auto odd = m_oddObjectsByBareName.find(bare); odd != m_oddObjectsByBareName.end())
        first = std::min(first, odd->second.front());
    return first == UINT32_MAX ? std::string(name) : m_objects[first].objectName;
}

std::string SchemaCache::getTablePrimaryKey(std::string_view tableName) const {
    // The index was built from trimmed names, while the lookup strips brackets from the name
    // given.
    const auto found = m_firstKeyByTable.find(stripBrackets(tableName));
    return found == m_firstKeyByTable.end() ? std::string() : m_primaryKeys[found->second].primaryKey;
}

bool SchemaCache::isPrimaryKeyField(std::string_view tableName, std::string_view columnName) const {
    // Both sides are wrapped in commas so only whole column names match: key "Id,OrderNo" gives
    // ",id,orderno,", which contains ",id," but not ",order,".
    const std::string key = "," + toLowerAscii(trim(getTablePrimaryKey(tableName))) + ",";
    return contains(key, "," + toLowerAscii(trim(columnName)) + ",");
}

std::string SchemaCache::getFieldType(std::string_view tableName, std::string_view columnName) const {
    const auto found = m_fieldsByTable.find(trimView(tableName));
    if (found == m_fieldsByTable.end())
        return {};
    const std::string_view column = trimView(columnName);
    // Superseded columns are no longer indexed, so only the latest probe's columns are searched.
    for (std::uint32_t index : found->second)
        if (NameEqual{}(trimView(m_fields[index].fieldName), column))
            return m_fields[index].fieldType;
    return {};
}

std::vector<std::string> SchemaCache::getTableFieldList(std::string_view tableName) const {
    std::vector<std::string> lines;
    const auto found = m_fieldsByTable.find(trimView(tableName));
    if (found == m_fieldsByTable.end())
        return lines;
    lines.reserve(found->second.size());
    for (std::uint32_t index : found->second)
        lines.push_back(m_fields[index].fieldName + ": " + m_fields[index].fieldType);
    return lines;
}

std::string SchemaCache::getTableFieldText(std::string_view tableName) const {
    // The lines are joined with CR LF between them, with none after the last.
    return join(getTableFieldList(tableName), kCrLf);
}

} // namespace tessix
