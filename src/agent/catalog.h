#pragma once

#include <string>
#include <vector>

namespace tessix {

class BackupQueries;
class Page;
class TableAlterations;

// The questions about a database that each kind of page answers its own way; each writes its reply body.
class Catalog {
public:
    virtual ~Catalog() = default;
    virtual void getDatabases(Page& page) const = 0;
    virtual void getDbObjects(Page& page) const = 0;
    virtual void getDbSchema(Page& page) const = 0;
    virtual void getObjectText(Page& page, const std::string& objectName) const = 0;
    virtual void getTableSchema(Page& page, const std::string& objectName) const = 0;
    virtual void getTableSchema2(Page& page, const std::string& tableName) const = 0;
    // Runs the command statement `word`; false, having done nothing, when this page does not run it.
    virtual bool runCommand(Page& page, const std::string& word,
                            const std::vector<std::string>& parameters) const = 0;
    // The table alterations of this page's database.
    virtual const TableAlterations& tableAlterations() const = 0;
    // The statements of the backup engine on this page's database.
    virtual const BackupQueries& backupQueries() const = 0;
};

} // namespace tessix
