#pragma once

#include <string>

namespace tessix {

class Page;

using ModeHandler = void (*)(Page& page);

// Registers the handler of a mode; the table-alteration and backup modes are added this way when they
// arrive, before the server starts serving. A mode without handler answers nothing after the standard header.
void registerMode(const std::string& mode, ModeHandler handler);

// Runs the handler of `mode`, if there is one.
void runMode(Page& page, const std::string& mode);

// True for the mode names of the protocol, also those not served yet (used for logging only).
bool isProtocolMode(const std::string& mode);

} // namespace tessix
