/*
 * Builds what the results page shows of one object and the texts copied from it. objectDetails
 * finds the object on either side and lays out each routine header. paneLines turns a laid-out
 * text into escaped display lines, and markLineDifferences then puts a red font mark into each
 * line pair at its first difference; the marks rely on that escaping, so paneLines must run first.
 * plainPaneLine undoes both for copied texts and diff files, which plainLines heads with the
 * name-and-kind line.
 */
#include "compare/object_details.h"

#include "compare/ddl_comparison.h"
#include "compare/text_normaliser.h"
#include "util/error.h"
#include "util/strings.h"
#include "util/text_file.h"

namespace tessix {

namespace {

constexpr std::string_view kRedMark = "<font color=red>";

// Any two bytes at or below the blank count as equal, so a TAB against a blank or CR is no
// difference; otherwise ASCII letter case is ignored ('A' matches 'a').
bool sameCharacter(char a, char b) {
    const auto ua = static_cast<unsigned char>(a);
    const auto ub = static_cast<unsigned char>(b);
    if (ua <= ' ' && ub <= ' ')
        return true;
    return toLowerAscii(std::string_view(&a, 1)) == toLowerAscii(std::string_view(&b, 1));
}

// The start of the "&lt;" or "&gt;" that holds `at`, else `at`: a mark never splits one.
size_t entityStart(std::string_view line, size_t at) {
    // `back` stays within 1 to 3 so that `at` lies inside the four-character entity, and `back <=
    // at` keeps the subtraction from wrapping; for "a&lt;b" with at = 3, back = 2 reads "&lt;" and
    // returns 1.
    for (size_t back = 1; back <= 3 && back <= at; ++back) {
        const std::string_view entity = line.substr(at - back, 4);
        if (entity == "&lt;" || entity == "&gt;")
            return at - back;
    }
    return at;
}

// copiedObjectText and writeDiffFiles both use this, so the clipboard and the diff files hold the
// same lines.
std::vector<std::string> plainLines(std::string_view nameAndKind, const std::vector<std::string>& lines) {
    std::vector<std::string> plain{std::string(nameAndKind)};
    for (const std::string& line : lines)
        plain.push_back(plainPaneLine(line));
    return plain;
}

} // namespace

std::optional<ObjectDetails> objectDetails(const std::vector<DdlObject>& left,
                                           const std::vector<DdlObject>& right, std::string_view name) {
    const DdlObject* leftObject = findDdlObject(left, name);
    const DdlObject* rightObject = findDdlObject(right, name);
    // The left object wins for name and kind; the text of a side that lacks the object stays
    // empty.
    const DdlObject* standing = leftObject ? leftObject : rightObject;
    if (!standing)
        return std::nullopt;
    ObjectDetails details;
    details.nameAndKind = standing->kind + " - " + standing->name;
    details.kind = standing->kind;
    details.kindName = standing->kindName;
    if (leftObject)
        details.leftText = layoutRoutineHeader(leftObject->text);
    if (rightObject)
        details.rightText = layoutRoutineHeader(rightObject->text);
    return details;
}

std::string layoutRoutineHeader(std::string_view text) {
    std::string laid = replaceAll(text, "\t", " ");
    std::string_view separator = "\r\nas\r\n";
    if (contains(laid, "\r\nAS\r\n"))
        separator = "\r\nAS\r\n";
    const size_t at = laid.find(separator);
    // The original text is returned here, so TABs stay when there is no separator.
    if (at == std::string::npos)
        return std::string(text);
    std::string head = laid.substr(0, at);
    const std::string body = laid.substr(at + separator.size());
    // Trace "p @a int, @b int": the breaks give "p \r\n  @a int, \r\n  @b int", ", " loses its
    // blank, and collapsing blanks leaves "p \r\n @a int,\r\n @b int".
    head = replaceAll(head, "@", "\r\n  @");
    head = replaceAll(head, "\r\n\r\n", "\r\n");
    replaceUntilGone(head, " ,", ",", false);
    replaceUntilGone(head, ", ", ",", false);
    // The comma-alone line is handled before the bare "\r\n," case so that it leaves no empty line
    // behind.
    head = replaceAll(head, "\r\n,\r\n", ",\r\n");
    head = replaceAll(head, "\r\n,", ",\r\n");
    head = replaceAll(head, " (", "(");
    // The blank collapse that follows makes "@x=1" and "@x = 1" both "@x = 1".
    head = replaceAll(head, "=", " = ");
    replaceUntilGone(head, "  ", " ", false);
    return head + "\r\nAS\r\n" + body;
}

std::vector<std::string> paneLines(std::string_view text) {
    std::vector<std::string> lines;
    forEachLine(text, [&lines](std::string_view line) {
        // Only blank lines before the first kept line are skipped; later blank lines stay.
        if (lines.empty() && trimView(line).empty())
            return;
        lines.push_back(replaceAll(replaceAll(replaceAll(line, "\t", "  "), "<", "&lt;"), ">", "&gt;"));
    });
    return lines;
}

std::string plainPaneLine(std::string_view line) {
    // The mark is removed before entities are decoded, so a "<font color=red>" written in the
    // object text, which paneLines escaped, survives.
    return replaceAll(replaceAll(replaceAll(line, kRedMark, ""), "&lt;", "<"), "&gt;", ">");
}

void markLineDifferences(std::vector<std::string>& left, std::vector<std::string>& right) {
    const size_t count = std::min(left.size(), right.size());
    for (size_t i = 0; i < count; ++i) {
        std::string& a = left[i];
        std::string& b = right[i];
        if (toLowerAscii(trimView(a)) == toLowerAscii(trimView(b)))
            continue;
        const size_t shorter = std::min(a.size(), b.size());
        size_t at = 0;
        while (at < shorter && sameCharacter(a[at], b[at]))
            ++at;
        // Lines that agree character by character and have the same length differ only in blanks
        // or control characters and stay unmarked; with "abc" against "abcd", `at` stops at 3 and
        // both lines are marked there.
        if (at == shorter && a.size() == b.size())
            continue;
        // The position is taken from `a` and used for `b` too, because both lines agree up to
        // `at`.
        at = entityStart(a, at);
        a.insert(at, kRedMark);
        b.insert(at, kRedMark);
    }
}

std::string copiedObjectText(std::string_view nameAndKind, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : plainLines(nameAndKind, lines))
        text += line + std::string(kCrLf);
    return text;
}

std::pair<std::filesystem::path, std::filesystem::path>
writeDiffFiles(const std::filesystem::path& folder, std::string_view nameAndKind,
               const std::vector<std::string>& leftLines, const std::vector<std::string>& rightLines) {
    std::error_code error;
    // The error-code overload reports a failure instead of throwing, and a folder that already
    // exists is not an error.
    std::filesystem::create_directories(folder, error);
    if (error)
        throw Error("Cannot create folder \"" + folder.string() + "\". " + error.message());
    const std::filesystem::path first = folder / "1.txt";
    const std::filesystem::path second = folder / "2.txt";
    writeTextFileLines(first, plainLines(nameAndKind, leftLines));
    writeTextFileLines(second, plainLines(nameAndKind, rightLines));
    return {first, second};
}

} // namespace tessix
