/*
 * Stored passwords are either plain or marked with "ENC-" and scrambled with encryptX.
 * unscramblePassword accepts both forms, and a build without the default-password macro stops at
 * the #error.
 */
#include "project/project_password.h"

#include "protocol/scramble.h"
#include "util/strings.h"

#ifndef TESSIX_DEFAULT_AGENT_PASSWORD
#error "TESSIX_DEFAULT_AGENT_PASSWORD must be defined by the build"
#endif

namespace tessix {

namespace {
constexpr std::string_view kScrambledPrefix = "ENC-";
}

std::string defaultAgentPassword() {
    return TESSIX_DEFAULT_AGENT_PASSWORD;
}

std::string unscramblePassword(std::string_view stored) {
    if (!contains(stored, kScrambledPrefix))
        return std::string(stored);
    return decryptX(replaceAll(stored, kScrambledPrefix, ""));
}

std::string scrambledPasswordForm(std::string_view plain) {
    return std::string(kScrambledPrefix) + encryptX(plain);
}

} // namespace tessix
