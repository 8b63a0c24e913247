#pragma once

#include <string>
#include <string_view>

namespace tessix {

// The stored next incremental state of a project ("LastBackupState.ini"): the next-session text of the last
// completed incremental run as the agent returned it, every line prefixed "...". Empty when the file is
// missing.
std::string readBackupState(const std::string& path);

// Replaces the stored state by `nextSessionText` (UTF-8 with byte-order mark, CR LF line ends, a last empty
// line left out), written to a temporary name and renamed, so a reader never sees half a state. Throws Error
// when it cannot be written.
void saveBackupState(const std::string& path, std::string_view nextSessionText);

} // namespace tessix
