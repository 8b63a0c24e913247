#pragma once

#include <string>

namespace tessix {

class Page;

using ModeHandler = void (*)(Page& page);

// Registers the handler of a mode; the table-alteration and backup modes are added this way when they
// arrive, before the server starts serving.
void registerMode(const std::string& mode, ModeHandler handler);

// Runs the handler of `mode`. A mode of the protocol without handler ends the request with an error reply,
// so that a client never takes it for done; any other mode does nothing.
void runMode(Page& page, const std::string& mode);

// True for the mode names of the protocol, also those not served yet.
bool isProtocolMode(const std::string& mode);

// True for the command words of the protocol ("tessix <word> ..."), also those not run yet.
bool isProtocolCommand(const std::string& word);

// The error reply of a mode or command word that this agent does not run yet.
std::string notAvailableReply(const std::string& what, const std::string& name);

} // namespace tessix
