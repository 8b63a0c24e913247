#pragma once

#include <span>
#include <string_view>

namespace tessix {

// The licence of the programs (the SQL editor's library is GPL-3.0, so the whole is too).
inline constexpr std::string_view kProgramLicence = "GPL-3.0-or-later";

// Where the package installs the programs' licence text, below the installation's prefix.
inline constexpr std::string_view kLicenceFileInPrefix = "share/doc/tessix-studio/copyright";

// A library the installed programs link or load, with its licence as its Debian copyright file gives it.
struct LinkedLibrary {
    std::string_view name;
    std::string_view licence;
    // What the programs use it for.
    std::string_view use;
};

// Every library the installed programs use (test-only libraries are not among them), in the order the About
// box lists them.
std::span<const LinkedLibrary> linkedLibraries();

} // namespace tessix
