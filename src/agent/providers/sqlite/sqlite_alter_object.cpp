#include "agent/providers/sqlite/sqlite_alter_object.h"

#include "util/strings.h"

namespace tessix {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Bytes from 128 up belong to names written in UTF-8.
bool isNameCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$';
}

// Reads a statement from the left the way SQLite's tokenizer does for the few tokens needed here.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    std::size_t position() const { return m_at; }

    // Skips blanks, "--" comments up to the line end and "/* */" comments; false inside an open comment.
    bool skipBlanksAndComments() {
        while (m_at < m_text.size()) {
            if (isBlank(m_text[m_at])) {
                ++m_at;
            } else if (m_text.substr(m_at, 2) == "--") {
                const std::size_t end = m_text.find('\n', m_at);
                m_at = end == std::string_view::npos ? m_text.size() : end + 1;
            } else if (m_text.substr(m_at, 2) == "/*") {
                const std::size_t end = m_text.find("*/", m_at + 2);
                if (end == std::string_view::npos)
                    return false;
                m_at = end + 2;
            } else {
                return true;
            }
        }
        return true;
    }

    // The bare word that starts here (possibly empty).
    std::string_view word() {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && isNameCharacter(m_text[m_at]))
            ++m_at;
        return m_text.substr(start, m_at - start);
    }

    // One part of a name, unquoted; nothing when no name starts here or its quote is not closed.
    std::optional<std::string> namePart() {
        if (m_at >= m_text.size())
            return std::nullopt;
        const char open = m_text[m_at];
        if (open == '[') {
            const std::size_t end = m_text.find(']', m_at + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            std::string part(m_text.substr(m_at + 1, end - m_at - 1));
            m_at = end + 1;
            return part;
        }
        if (open == '"' || open == '`')
            return quoted(open);
        std::string_view bare = word();
        if (bare.empty())
            return std::nullopt;
        return std::string(bare);
    }

    bool at(char c) const { return m_at < m_text.size() && m_text[m_at] == c; }
    void skip() { ++m_at; }

private:
    // A name in `quote`s, in which a doubled quote stands for one.
    std::optional<std::string> quoted(char quote) {
        std::string part;
        for (std::size_t i = m_at + 1; i < m_text.size(); ++i) {
            if (m_text[i] != quote) {
                part += m_text[i];
                continue;
            }
            if (i + 1 < m_text.size() && m_text[i + 1] == quote) {
                part += quote;
                ++i;
                continue;
            }
            m_at = i + 1;
            return part;
        }
        return std::nullopt;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

std::optional<AlterObjectStatement> parseAlterObject(std::string_view statement) {
    Scanner scanner(statement);
    if (!scanner.skipBlanksAndComments() || !equalsIgnoreCase(scanner.word(), "alter") ||
        !scanner.skipBlanksAndComments())
        return std::nullopt;
    const std::string kind = toUpperAscii(scanner.word());
    if ((kind != "VIEW" && kind != "TRIGGER") || !scanner.skipBlanksAndComments())
        return std::nullopt;

    const std::size_t nameStart = scanner.position();
    std::optional<std::string> first = scanner.namePart();
    if (!first)
        return std::nullopt;
    AlterObjectStatement parts;
    parts.kind = kind;
    parts.name = *first;
    if (scanner.at('.')) {
        scanner.skip();
        std::optional<std::string> second = scanner.namePart();
        if (!second)
            return std::nullopt;
        parts.schema = *first;
        parts.name = *second;
    }
    parts.writtenName = statement.substr(nameStart, scanner.position() - nameStart);
    parts.dropStatement = "DROP " + kind + " " + parts.writtenName;
    parts.createStatement = "CREATE " + kind + " " + std::string(statement.substr(nameStart));
    return parts;
}

} // namespace tessix
