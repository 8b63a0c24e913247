/*
 * Splits a DDL text into objects. Each line starting with "OBJECT: " opens an object whose name,
 * kind and owner come from that header, and the lines after it, right-trimmed and each ended with
 * kCrLf, become its text. Lines of 60 "+" or "=" are skipped and not counted, and lines before the
 * first header are dropped. readDdlFile reads a file and rejects one that has no header.
 */
#include "compare/ddl_object.h"

#include "util/error.h"
#include "util/strings.h"
#include "util/text_file.h"

namespace tessix {

namespace {

constexpr std::string_view kHeaderStart = "OBJECT: ";
constexpr std::string_view kOwnerMark = " OWNER:";

bool isRule(std::string_view line) {
    // The line must be exactly 60 characters, all '+' or all '='; a shorter or mixed line stays
    // text.
    return line.size() == 60 && (line.find_first_not_of('+') == std::string_view::npos ||
                                 line.find_first_not_of('=') == std::string_view::npos);
}

// The text between `from` and the first `to` after it (to the end when `to` is missing).
std::string_view between(std::string_view text, size_t from, std::string_view to) {
    // When from equals the size the result is an empty view, so only a start past the end needs
    // this guard.
    if (from > text.size())
        return {};
    const size_t end = text.find(to, from);
    return text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
}

DdlObject headerObject(std::string_view line, bool ignoreOwners, int index) {
    DdlObject object;
    // The added brackets make "]" end the kind: "OBJECT: Orders TYPE: Table OWNER: sales" gives
    // name "Orders", kind name "Table" and, when owners count, owner "sales".
    object.headerLine = "[" + std::string(line) + "]";
    const std::string_view header = object.headerLine;
    // The first ": " is the one after "OBJECT"; when there is no " TYPE: ", the name runs up to
    // the closing bracket.
    const size_t nameStart = header.find(": ") + 2;
    const size_t typeMark = header.find(" TYPE: ", nameStart);
    object.name = std::string(header.substr(nameStart, typeMark == std::string_view::npos
                                                           ? header.size() - 1 - nameStart
                                                           : typeMark - nameStart));
    std::string_view kindName;
    if (typeMark != std::string_view::npos) {
        // 7 is the length of " TYPE: ".
        const size_t kindStart = typeMark + 7;
        kindName = between(header, kindStart, "]");
        if (const size_t owner = kindName.find(kOwnerMark); owner != std::string_view::npos) {
            if (!ignoreOwners)
                object.owner = trim(kindName.substr(owner + kOwnerMark.size()));
            kindName = kindName.substr(0, owner);
        }
    }
    object.kindName = trim(kindName);
    // "TR" is folded to "Trigger" so that shortKindOf maps it to the trigger kind.
    if (object.kindName == "TR")
        object.kindName = "Trigger";
    object.kind = shortKindOf(object.kindName);
    object.sortOrder = kindSortOrder(object.kind);
    object.startingLine = index;
    return object;
}

std::string_view rightTrimmed(std::string_view line) {
    size_t size = line.size();
    // Cuts trailing blanks and control characters such as a carriage return; the unsigned cast
    // keeps bytes above 127 from reading as negative and being cut.
    while (size > 0 && static_cast<unsigned char>(line[size - 1]) <= ' ')
        --size;
    return line.substr(0, size);
}

} // namespace

std::string shortKindOf(std::string_view kindName) {
    // The names must match exactly, letter case included; anything else is the other kind.
    if (kindName == "Table")
        return std::string(kKindTable);
    if (kindName == "View")
        return std::string(kKindView);
    if (kindName == "Stored Procedure")
        return std::string(kKindProcedure);
    if (kindName == "Trigger")
        return std::string(kKindTrigger);
    if (kindName == "Function")
        return std::string(kKindFunction);
    return std::string(kKindOther);
}

int kindSortOrder(std::string_view kind) {
    if (kind == kKindTable)
        return 100;
    if (kind == kKindView)
        return 200;
    if (kind == kKindProcedure)
        return 300;
    if (kind == kKindFunction)
        return 400;
    if (kind == kKindTrigger)
        return 500;
    return 900;
}

std::vector<DdlObject> parseDdlText(std::string_view text, bool ignoreOwners) {
    std::vector<DdlObject> objects;
    int index = 0;
    forEachLine(text, [&](std::string_view line) {
        if (isRule(line))
            return;
        // Zero-based, counting every line except rules; it is stored as the header's startingLine.
        const int lineIndex = index++;
        if (ignoreOwners)
            line = line.substr(0, line.find(kOwnerMark));
        if (line.starts_with(kHeaderStart)) {
            objects.push_back(headerObject(line, ignoreOwners, lineIndex));
            return;
        }
        if (objects.empty())
            return;
        std::string& body = objects.back().text;
        const std::string_view kept = rightTrimmed(line);
        // Blank lines at the start of a body are dropped, while later blank lines are kept.
        if (kept.empty() && body.empty())
            return;
        body += kept;
        body += kCrLf;
    });
    return objects;
}

std::vector<DdlObject> readDdlFile(const std::filesystem::path& path, bool ignoreOwners) {
    std::vector<DdlObject> objects = parseDdlText(readTextFile(path), ignoreOwners);
    if (objects.empty())
        throw Error("\"" + path.string() + "\" is not a DDL file: it has no \"OBJECT: \" line");
    return objects;
}

} // namespace tessix
