/*
 * Builds what the fields-list controls produce: comma-joined name lists, and SQL insert or update
 * statements, or procedures wrapping them, with the object caption in brackets and field names as
 * given. It also appends generated lines to editor text and forms a qualified field reference from
 * a field caption.
 */
#include "workspace/browser/field_generators.h"

#include "project/schema_names.h"
#include "util/strings.h"

namespace tessix {
namespace {

// The fields' elements, each followed by ", ", trimmed, and one trailing "," removed (a name may itself
// end in ",": only one goes).
template <class Element> std::string joinFields(const std::vector<FieldRow>& fields, Element element) {
    std::string joined;
    for (const FieldRow& field : fields)
        joined += element(field) + ", ";
    // For fields a and b, "a, b, " trims to "a, b," and loses the comma; with no fields the result
    // is empty.
    std::string result = trim(joined);
    if (result.ends_with(','))
        result.pop_back();
    return result;
}

std::string names(const std::vector<FieldRow>& fields) {
    return joinFields(fields, [](const FieldRow& f) { return f.name; });
}

std::vector<std::string> insertStatement(std::string_view object, const std::vector<FieldRow>& fields) {
    // For object Orders with fields id and qty: "insert into [Orders]", "(id, qty)", "select @id,
    // @qty".
    return {"insert into [" + std::string(object) + "]", "(" + names(fields) + ")",
            "select " + joinFields(fields, [](const FieldRow& f) { return "@" + f.name; })};
}

std::vector<std::string> updateStatement(std::string_view object, const std::vector<FieldRow>& fields) {
    return {"update [" + std::string(object) + "]",
            "set " + joinFields(fields, [](const FieldRow& f) { return f.name + "=@" + f.name; })};
}

std::vector<std::string> asProcedure(const std::vector<FieldRow>& fields, std::vector<std::string> body) {
    // Every field becomes a parameter "@name type"; the statement lines follow the "as" line
    // unchanged.
    std::vector<std::string> lines = {
        "create proc [proc] (" +
            joinFields(fields, [](const FieldRow& f) { return "@" + f.name + " " + f.type; }) + ")",
        "as"};
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

} // namespace

std::vector<std::string> generateFromFields(FieldGenerator generator, std::string_view objectCaption,
                                            const std::vector<FieldRow>& fields) {
    switch (generator) {
    case FieldGenerator::CopyFields:
    // Both controls give the same single line of names.
    case FieldGenerator::CopyFieldNames:
        return {names(fields)};
    case FieldGenerator::CopyFieldNamesAndTypes:
        return {joinFields(fields, [](const FieldRow& f) { return f.name + " " + f.type; })};
    case FieldGenerator::InsertStatement:
        return insertStatement(objectCaption, fields);
    case FieldGenerator::UpdateStatement:
        return updateStatement(objectCaption, fields);
    case FieldGenerator::InsertProcedure:
        return asProcedure(fields, insertStatement(objectCaption, fields));
    case FieldGenerator::UpdateProcedure:
        return asProcedure(fields, updateStatement(objectCaption, fields));
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

AppendedText appendLinesToEditorText(std::string_view current, const std::vector<std::string>& lines,
                                     std::string_view eol) {
    // The editor gains an empty line, then the lines: after the current text's last line end when it has
    // text, else right after the empty first line.
    std::string text(current);
    // For current "abc" and eol "\r\n" the text becomes "abc\r\n\r\n" and start is 7, that is 3 +
    // 2 * 2; an empty editor gives "\r\n" and start 2.
    if (!text.empty())
        text += eol;
    text += eol;
    const size_t start = text.size();
    text += trim(join(lines, eol));
    return {std::move(text), start};
}

std::string fieldReference(std::string_view objectCaption, std::string_view fieldCaption) {
    const std::string field = stripBrackets(fieldCaption);
    // For a stripped caption "id: int" this gives "Orders.id"; without a colon, find gives npos
    // and the whole caption is kept, untrimmed.
    return std::string(objectCaption) + "." + field.substr(0, field.find(':'));
}

} // namespace tessix
