#pragma once

#include "workspace/shell/command_line.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tessix {

// A program to start and its arguments.
struct ProgramCommand {
    QString program;
    QStringList arguments;
};

// Starts a program that runs on after this one; false when it could not be started.
using ProgramStarter = std::function<bool(const ProgramCommand& command)>;

// The command "Spawn new session" runs: the program file again, with "noinstall" when this copy has it, so
// that both copies share the settings beside the program file.
ProgramCommand newSessionCommand(const CommandLine& commandLine, const QString& programFile);

// Starts the command detached from this process.
bool startDetachedProgram(const ProgramCommand& command);

} // namespace tessix
