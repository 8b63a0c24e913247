#pragma once

#include "util/date_time.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class Reporter;
class SchemaCache;

// The DDL file ("MsSqlDdl.sql") cut into one section per object, rebuilt when the file changes.
class DdlIndex {
public:
    // The object's text from the DDL file (lines of its section joined with CR LF, without the "+" and "="
    // rules); empty when the object has no section. Re-reads the file first when it changed (or is another
    // file), with the notice "splitting".
    std::string getObjectDdl(const std::string& ddlFile, std::string_view objectName, Reporter& reporter);

    // getObjectDdl ready for copying or editing: a table gets a "--<create table script> [name]" line in
    // front; with `asAlter` the first "create " line (before any "alter " line) says "alter " instead.
    std::string getObjectScript(const std::string& ddlFile, std::string_view objectName, bool asAlter,
                                const SchemaCache& cache, Reporter& reporter);

private:
    void refresh(const std::string& ddlFile, Reporter& reporter);

    std::vector<std::string> m_lines;
    std::string m_file;
    DateValue m_fileTime = 0;
};

// An object's script as an alteration: in the first line that says "create " (any letter case) every
// "create " becomes "alter "; a line that says "alter " before it leaves the text as it is. Lines are
// joined with CR LF.
std::string alterInsteadOfCreate(const std::string& text);

} // namespace tessix
