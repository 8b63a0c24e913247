/*
 * Holds text and name helpers for the agent: line splitting, reply-section lookup, trimming, SQL
 * object-name bracketing and rewriting, and file lookup in the agent folder. Name parsing rests on
 * afterNamePart, which steps over one character or a whole bracketed or quoted part. Because of
 * this, a "." or blank inside brackets or quotes does not split a name.
 */
#include "agent/shared_routines.h"

#include "util/ini_sections.h"
#include "util/strings.h"
#include "util/text_file.h"

namespace tessix {

std::vector<std::string> splitTrimmedLines(std::string_view s) {
    // CR LF must become CR before LF does; otherwise each CR LF would turn into two CRs and add a
    // blank line.
    std::string text = replaceAll(replaceAll(s, "\r\n", "\r"), "\n", "\r");
    return split(trim(text), '\r');
}

std::vector<std::string> getIniSection(std::string_view section, const std::vector<std::string>& lines) {
    return readIniSection(lines, section);
}

std::string getIniSectionStr(std::string_view section, const std::vector<std::string>& lines) {
    return readIniSectionValue(lines, section);
}

std::string removeTrailing(std::string_view s, std::string_view t) {
    std::string text = trim(s);
    std::string tail = trim(t);
    // An empty tail cuts nothing. For example, s " a;b; " with t ";" gives "a;b".
    if (!tail.empty() && endsWith(text, tail))
        text.resize(text.size() - tail.size());
    return text;
}

std::string stripObject(std::string_view name) {
    if (contains(name, "."))
        return std::string(name);
    return replaceAll(replaceAll(name, "[", ""), "]", "");
}

std::string addBrackets(std::string_view name) {
    return "[" + stripObject(name) + "]";
}

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

namespace {

// The position after the character at `start`, or after the whole bracketed or quoted part it opens.
std::size_t afterNamePart(std::string_view text, std::size_t start) {
    char close = text[start] == '[' ? ']' : text[start] == '"' ? '"' : '\0';
    std::size_t i = start + 1;
    if (close == '\0')
        return i;
    // A doubled closing character stands for itself inside the name.
    while (i < text.size() && (text[i] != close || (i + 1 < text.size() && text[i + 1] == close)))
        i += text[i] == close ? 2 : 1;
    // For "[a]]b]" the doubled "]]" is stepped over and the result is 6, the end of the text. An
    // unclosed part gives the text's size.
    return std::min(i + 1, text.size());
}

// The end of an object name written at `start`: a blank or "(" outside brackets and quotes.
std::size_t endOfName(std::string_view text, std::size_t start) {
    std::size_t i = start;
    while (i < text.size() && !isWhiteSpace(text[i]) && text[i] != '(')
        i = afterNamePart(text, i);
    return i;
}

std::string fixObjectNameWithBracketedName(const std::string& bracketed, std::string_view text) {
    // Only the first "create " is looked at, matched without regard to case. The kind word after
    // it is skipped, whatever it is.
    std::size_t start = toLowerAscii(text).find("create ");
    if (start == std::string::npos)
        return std::string(text);
    auto skipWord = [&text](std::size_t i) {
        while (i < text.size() && !isWhiteSpace(text[i]))
            ++i;
        return i;
    };
    auto skipBlanks = [&text](std::size_t i) {
        while (i < text.size() && isWhiteSpace(text[i]))
            ++i;
        return i;
    };
    std::size_t kindStart = skipBlanks(skipWord(start));
    std::size_t nameStart = skipBlanks(skipWord(kindStart));
    // Text ending right after "create " has no name to replace and is returned as it is.
    if (nameStart == kindStart)
        return std::string(text);
    std::size_t nameEnd = endOfName(text, nameStart);
    if (nameEnd == nameStart)
        return std::string(text);
    // A parameter list right after the name stays as it is.
    if (nameEnd < text.size() && text[nameEnd] == '(')
        return std::string(text.substr(0, nameStart)) + bracketed + std::string(text.substr(nameEnd));
    std::size_t afterBlanks = skipBlanks(nameEnd);
    // A name running to the end of the text, with nothing after it, is left unreplaced.
    if (afterBlanks == nameEnd)
        return std::string(text);
    // The last blank after the old name stays, so the line structure after the name is kept.
    return std::string(text.substr(0, nameStart)) + bracketed + std::string(text.substr(afterBlanks - 1));
}

std::string withoutBrackets(std::string_view name) {
    return replaceAll(replaceAll(name, "[", ""), "]", "");
}

} // namespace

std::string bracketedObjectName(std::string_view name) {
    std::vector<std::string> parts;
    std::size_t partStart = 0;
    // The loop runs through name.size() inclusive so the last part is closed at the end. An empty
    // name gives "[]".
    for (std::size_t i = 0; i <= name.size();) {
        if (i == name.size() || name[i] == '.') {
            // Each part is trimmed and stripped of every bracket before new brackets go around it.
            parts.push_back("[" + withoutBrackets(trim(name.substr(partStart, i - partStart))) + "]");
            partStart = ++i;
        } else {
            i = afterNamePart(name, i);
        }
    }
    return join(parts, ".");
}

std::string fixObjectName(std::string_view name, std::string_view text) {
    return fixObjectNameWithBracketedName(bracketedObjectName(name), text);
}

std::string fixObjectName(std::string_view owner, std::string_view name, std::string_view text) {
    return fixObjectNameWithBracketedName("[" + withoutBrackets(owner) + "].[" + withoutBrackets(name) + "]",
                                          text);
}

std::optional<std::filesystem::path> findFileIgnoringCase(const std::filesystem::path& folder,
                                                          std::string_view name) {
    std::filesystem::path exact = folder / name;
    // The exact name is tried first, so a directory listing is only needed when it misses.
    if (std::filesystem::exists(exact))
        return exact;
    std::error_code error;
    // With the error_code overload, a folder that cannot be read yields no entries instead of
    // throwing. The first matching entry in directory order is returned.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (equalsIgnoreCase(entry.path().filename().string(), name))
            return entry.path();
    }
    return std::nullopt;
}

std::string FRead1(const std::filesystem::path& folder, const std::string& fn) {
    // A name containing ":" is taken as a path of its own and not joined with folder.
    if (contains(fn, ":"))
        return std::filesystem::exists(fn) ? readTextFile(fn) : std::string();
    auto path = findFileIgnoringCase(folder, fn);
    return path ? readTextFile(*path) : std::string();
}

} // namespace tessix
