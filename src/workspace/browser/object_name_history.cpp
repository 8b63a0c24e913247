#include "workspace/browser/object_name_history.h"

#include "util/error.h"
#include "util/strings.h"
#include "util/text_file.h"
#include "util/utf8.h"

#include <algorithm>

namespace tessix {

void ObjectNameHistory::load(const std::string& file) {
    clear();
    m_file = file;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(m_file, ignored))
        return;
    try {
        for (const std::string& line : readTextFileLines(m_file))
            if (std::string name = trim(line); !name.empty())
                m_names.push_back(std::move(name));
    } catch (const Error&) {
        // A history that cannot be read starts empty; the next fetch appends to it again.
    }
}

void ObjectNameHistory::clear() {
    m_file.clear();
    m_names.clear();
}

bool ObjectNameHistory::add(std::string_view name) {
    std::string trimmed = trim(name);
    if (trimmed.empty())
        return false;
    const std::string key = toLowerUtf8(trimmed);
    if (std::any_of(m_names.begin(), m_names.end(),
                    [&](const std::string& known) { return toLowerUtf8(known) == key; }))
        return false;
    m_names.push_back(trimmed);
    if (m_file.empty())
        return true;
    try {
        appendLineToLog(m_file, trimmed);
    } catch (const Error&) {
        // The name box still offers the name for this session.
    }
    return true;
}

} // namespace tessix
