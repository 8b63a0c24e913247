/*
 * Splits a connection string into key and value pairs, kept in text order and including
 * duplicates. connectionStringValue then picks the first entry that matches any of the wanted
 * keys, ignoring case.
 */
#include "agent/connection_string.h"

#include "util/strings.h"

namespace tessix {

ConnectionStringEntries parseConnectionString(std::string_view text) {
    ConnectionStringEntries entries;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t equals = text.find('=', position);
        // Text with no further "=" is ignored, which also ends parsing.
        if (equals == std::string_view::npos)
            break;
        std::string key = trim(text.substr(position, equals - position));
        std::size_t valueStart = equals + 1;
        // Skips only blanks before a value, so a quote after them still counts as an opening
        // quote.
        while (valueStart < text.size() && text[valueStart] == ' ')
            ++valueStart;
        std::string value;
        std::size_t next = valueStart;
        if (valueStart < text.size() && (text[valueStart] == '"' || text[valueStart] == '\'')) {
            char quote = text[valueStart];
            next = valueStart + 1;
            while (next < text.size()) {
                if (text[next] == quote) {
                    // A doubled quote stands for one. For example, 'it''s' gives it's, and a
                    // missing closing quote takes the rest of the text.
                    if (next + 1 < text.size() && text[next + 1] == quote) {
                        value += quote;
                        next += 2;
                        continue;
                    }
                    ++next;
                    break;
                }
                value += text[next++];
            }
            // Anything between the closing quote and the next ";" is dropped. For example, "a"
            // x;b=1 gives a.
            std::size_t semicolon = text.find(';', next);
            next = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
        } else {
            std::size_t semicolon = text.find(';', valueStart);
            std::size_t end = semicolon == std::string_view::npos ? text.size() : semicolon;
            // An unquoted value ends at the next ";" and is trimmed, so it cannot contain ";".
            value = trim(text.substr(valueStart, end - valueStart));
            next = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
        }
        // Entries with an empty key are dropped, as in "=x;".
        if (!key.empty())
            entries.emplace_back(key, value);
        position = next;
    }
    return entries;
}

std::optional<std::string> connectionStringValue(const ConnectionStringEntries& entries,
                                                 std::initializer_list<std::string_view> keys) {
    // The outer loop runs over the entries, so the earliest matching entry in the text wins
    // whatever the order of `keys`.
    for (const auto& [key, value] : entries) {
        for (std::string_view wanted : keys) {
            if (equalsIgnoreCase(key, wanted))
                return value;
        }
    }
    return std::nullopt;
}

} // namespace tessix
