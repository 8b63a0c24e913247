/*
 * Turns the differing objects of a comparison into an update script for SQL Server or SQLite.
 * buildDatabaseUpdateScript picks the side to write from and the side being updated, orders the
 * objects by kind, and hands each pair to DatabaseScript. DatabaseScript writes new objects as
 * they are, existing routines through alterInsteadOfCreate, and tables column by column, with
 * drops written only as comments. Every statement goes through ScriptLines, which separates
 * statements with "--new command" lines, and agent commands ("tessix ..." lines) are commented out
 * when they cannot carry the table's name.
 */
#include "compare/column_line.h"
#include "compare/object_details.h"
#include "compare/update_script.h"
#include "project/ddl_index.h"
#include "util/strings.h"

#include <algorithm>

namespace tessix {

namespace {

constexpr std::string_view kNewCommand = "--new command";

// Statements separated by "--new command"; comment lines join the statement they stand with.
class ScriptLines {
public:
    void statement(const std::vector<std::string>& lines) {
        if (lines.empty())
            return;
        // The separator goes between statements only, never before the first; comment() adds none,
        // so a comment stays with the statement before it.
        if (m_statements > 0)
            m_lines.emplace_back(kNewCommand);
        ++m_statements;
        m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    }
    void statement(std::string line) { statement(std::vector<std::string>{std::move(line)}); }
    // A script line that is already split into statements by "--new command" lines of its own.
    void script(const std::vector<std::string>& lines) {
        std::vector<std::string> current;
        for (const std::string& line : lines) {
            // Each piece is passed back through statement(), so empty pieces between two
            // separators, or before the first one, are dropped.
            if (trimView(line) == kNewCommand) {
                statement(current);
                current.clear();
            } else {
                current.push_back(line);
            }
        }
        statement(current);
    }
    void comment(const std::string& text) { m_lines.push_back("-- " + text); }
    // Moves the lines out, so call it once, when the script is complete.
    std::vector<std::string> take() { return std::move(m_lines); }

private:
    std::vector<std::string> m_lines;
    int m_statements = 0;
};

class DialectNames {
public:
    explicit DialectNames(ScriptDialect dialect) : m_dialect(dialect) {}

    std::string quoted(std::string_view name) const {
        if (m_dialect == ScriptDialect::Sqlite)
            return "\"" + replaceAll(name, "\"", "\"\"") + "\"";
        // Closing brackets are doubled, so a]b becomes [a]]b]; in SQLite a double quote is doubled
        // in the same way.
        return "[" + replaceAll(name, "]", "]]") + "]";
    }

private:
    ScriptDialect m_dialect;
};

// The agent splits a command's parameters at "|" and removes the brackets of a name without ".".
bool commandCanName(std::string_view name) {
    // Examples: "dbo.[Order]" passes, "[Order]" fails because its brackets would be lost, and any
    // name holding "|" fails.
    return !contains(name, "|") && (contains(name, ".") || (!contains(name, "[") && !contains(name, "]")));
}

// Tables, views, functions, procedures, triggers, other objects: the tree's kind order with functions
// before the procedures that may call them.
int scriptRank(std::string_view kind) {
    // The sort orders run table 100, view 200, procedure 300, trigger 500 and other 900, so 250
    // puts functions between views and procedures.
    return kind == kKindFunction ? 250 : kindSortOrder(kind);
}

// The SQL word of a kind ("view"), empty for a kind that has none.
std::string kindWord(const DdlObject& object) {
    if (object.kind == kKindTable)
        return "table";
    if (object.kind == kKindView)
        return "view";
    if (object.kind == kKindProcedure)
        return "procedure";
    if (object.kind == kKindFunction)
        return "function";
    if (object.kind == kKindTrigger)
        return "trigger";
    if (object.kindName == "IX")
        return "index";
    return {};
}

class DatabaseScript {
public:
    explicit DatabaseScript(ScriptDialect dialect) : m_dialect(dialect), m_names(dialect) {}

    void object(const DdlObject* source, const DdlObject* target) {
        // At least one side must be non-null; without a source the object exists only on the
        // updated side and is written as a commented drop.
        const DdlObject& any = source ? *source : *target;
        if (!source)
            return droppedObject(*target);
        if (any.kind == kKindTable)
            return table(*source, target);
        const std::vector<std::string> text = splitLines(layoutRoutineHeader(source->text));
        if (!target)
            return m_script.script(text);
        const std::string word = kindWord(*source);
        // SQLite views, triggers and indexes are dropped and created again; every other existing
        // non-table object has its create text turned by alterInsteadOfCreate.
        if (m_dialect == ScriptDialect::Sqlite &&
            (source->kind == kKindView || source->kind == kKindTrigger || word == "index")) {
            m_script.statement("DROP " + toUpperAscii(word) + " IF EXISTS " + m_names.quoted(source->name));
            return m_script.script(text);
        }
        m_script.script(splitLines(alterInsteadOfCreate(join(text, kCrLf))));
    }

    std::vector<std::string> take() { return m_script.take(); }

private:
    void droppedObject(const DdlObject& target) {
        const std::string word = kindWord(target);
        if (word.empty())
            m_script.comment("drop " + m_names.quoted(target.name) + " (" + target.kindName + ")");
        else
            m_script.comment("drop " + word + " " + m_names.quoted(target.name));
    }

    void table(const DdlObject& source, const DdlObject* target) {
        const std::vector<std::string> sourceLines = splitLines(layoutRoutineHeader(source.text));
        if (!target)
            return createdTable(source.name, sourceLines);
        const std::vector<std::string> targetLines = splitLines(layoutRoutineHeader(target->text));
        addedColumns(source.name, sourceLines, targetLines);
        changedColumns(source.name, sourceLines, targetLines);
        primaryKey(source.name, sourceLines, targetLines);
        // Columns that the updated side has and the source lacks become commented drops, written
        // after the adds, the changes and the key.
        for (const std::string& line : targetLines)
            if (isColumnLine(line) && !findColumn(sourceLines, columnNameOf(line)))
                m_script.comment("alter table " + m_names.quoted(source.name) + " drop column " +
                                 m_names.quoted(columnNameOf(line)));
    }

    void createdTable(const std::string& name, const std::vector<std::string>& sourceLines) {
        std::vector<std::string> lines = buildTableUpdateScript(name, sourceLines, {});
        for (std::string& line : lines) {
            // The create line is rewritten with the quoted name; in SQLite, IDENTITY is removed
            // from every other line.
            if (line.starts_with("create table "))
                line = "create table " + m_names.quoted(name) + " (";
            else if (m_dialect == ScriptDialect::Sqlite)
                line = replaceAll(line, " IDENTITY", "");
        }
        // Checked for agent commands, since the key part of the built script may hold them.
        commandsChecked(name, lines);
    }

    void addedColumns(const std::string& name, const std::vector<std::string>& sourceLines,
                      const std::vector<std::string>& targetLines) {
        if (m_dialect == ScriptDialect::SqlServer) {
            std::vector<std::string> lines = buildTableUpdateScript(name, sourceLines, targetLines);
            // Everything from the first separator on is the key part, which primaryKey writes
            // later; only the column part is kept here, and its first line becomes the Add header.
            const auto key = std::find(lines.begin(), lines.end(), kNewCommand);
            lines.erase(key, lines.end());
            if (!lines.empty())
                lines[0] = "alter table " + m_names.quoted(name) + " Add";
            m_script.statement(lines);
            return;
        }
        // Other dialects get one "add column" statement per source column the target lacks
        // (matched by name, ignoring case), with IDENTITY and COLLATE removed.
        for (const std::string& line : sourceLines)
            if (isColumnLine(line) && !findColumn(targetLines, columnNameOf(line)))
                m_script.statement("alter table " + m_names.quoted(name) + " add column " +
                                   replaceAll(columnDefinition(line), " IDENTITY", ""));
    }

    void changedColumns(const std::string& name, const std::vector<std::string>& sourceLines,
                        const std::vector<std::string>& targetLines) {
        for (const std::string& line : sourceLines) {
            if (!isColumnLine(line))
                continue;
            const std::string* target = findColumn(targetLines, columnNameOf(line));
            // Columns missing from the target were handled by addedColumns, and equal type and
            // nullability need no change.
            if (!target || sameColumnShape(line, *target))
                continue;
            // Only the type and nullability are kept: "qty int NOT NULL DEFAULT 0" gives "int NOT
            // NULL".
            const std::string shape = columnType(line) + (columnIsNotNull(line) ? " NOT NULL" : " NULL");
            const std::string column = columnNameOf(line);
            if (m_dialect == ScriptDialect::SqlServer)
                m_script.statement("alter table " + m_names.quoted(name) + " alter column " +
                                   m_names.quoted(column) + " " + shape);
            else
                commandsChecked(name, {"tessix change_column_type " + name + "|" + column + "|" + shape});
        }
    }

    void primaryKey(const std::string& name, const std::vector<std::string>& sourceLines,
                    const std::vector<std::string>& targetLines) {
        std::vector<std::string> lines = buildTableUpdateScript(name, sourceLines, targetLines);
        const auto key = std::find(lines.begin(), lines.end(), kNewCommand);
        if (key != lines.end())
            commandsChecked(name, std::vector<std::string>(key + 1, lines.end()));
    }

    // Statements that may hold agent commands naming the table: commented out when the command cannot.
    void commandsChecked(const std::string& table, const std::vector<std::string>& lines) {
        std::vector<std::string> checked;
        for (const std::string& line : lines) {
            // Only lines starting with "tessix " are agent commands. Each one that cannot name the
            // table becomes two comment lines, which land ahead of the statements kept from the
            // same call.
            if (line.starts_with("tessix ") && !commandCanName(table)) {
                m_script.comment("the agent command cannot name the table " + m_names.quoted(table) + ":");
                m_script.comment(line);
                continue;
            }
            checked.push_back(line);
        }
        m_script.script(checked);
    }

    static const std::string* findColumn(const std::vector<std::string>& lines, const std::string& name) {
        // The first match by name wins, ignoring letter case; the pointer points into lines and is
        // valid only as long as lines is.
        for (const std::string& line : lines)
            if (isColumnLine(line) && equalsIgnoreCase(columnNameOf(line), name))
                return &line;
        return nullptr;
    }

    ScriptDialect m_dialect;
    DialectNames m_names;
    ScriptLines m_script;
};

} // namespace

std::vector<std::string> buildDatabaseUpdateScript(const std::vector<ComparedObject>& objects,
                                                   UpdatedSide side, ScriptDialect dialect) {
    std::vector<const ComparedObject*> differing;
    for (const ComparedObject& object : objects)
        if (object.state != CompareState::Identical)
            differing.push_back(&object);
    // The sort is stable, so objects of one rank keep the comparison's tree order.
    std::stable_sort(differing.begin(), differing.end(),
                     [](const ComparedObject* a, const ComparedObject* b) {
                         return scriptRank(a->kind) < scriptRank(b->kind);
                     });
    DatabaseScript script(dialect);
    for (const ComparedObject* object : differing) {
        const bool rightUpdated = side == UpdatedSide::Right;
        // When the right side is updated, the left object is the source; otherwise the right one
        // is.
        script.object(rightUpdated ? object->left : object->right,
                      rightUpdated ? object->right : object->left);
    }
    return script.take();
}

} // namespace tessix
