#pragma once

#include <string>
#include <string_view>

namespace tessix {

// The agent password a new project starts with (a build setting, TESSIX_DEFAULT_AGENT_PASSWORD).
std::string defaultAgentPassword();

// The plain password of a stored one: all "ENC-" removed and the rest unscrambled when the text contains
// "ENC-", else the text unchanged. Throws Error for scrambled text that is not hexadecimal.
std::string unscramblePassword(std::string_view stored);

// The form in which a new or changed password is stored: "ENC-" + its scrambled text.
std::string scrambledPasswordForm(std::string_view plain);

} // namespace tessix
