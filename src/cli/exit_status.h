#pragma once

namespace tessix {

// The exit statuses of tessix-cli, the same for every command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1;        // the message is on standard error
inline constexpr int kExitUsage = 2;         // the command line is wrong
inline constexpr int kExitDifferent = 3;     // compare: the two sides differ
inline constexpr int kExitInterrupted = 130; // Ctrl+C, as shells report a program ended by SIGINT

} // namespace tessix
