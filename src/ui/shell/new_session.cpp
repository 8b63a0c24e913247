/*
 * Builds the command that starts another copy of the running program and launches it detached from
 * this process.
 */
#include "ui/shell/new_session.h"

#include <QProcess>

namespace tessix {

ProgramCommand newSessionCommand(const CommandLine& commandLine, const QString& programFile) {
    ProgramCommand command{programFile, {}};
    // "noinstall" is passed on only when this copy was started with it; otherwise there are no
    // arguments.
    if (commandLine.hasSwitch("noinstall"))
        command.arguments << "noinstall";
    return command;
}

bool startDetachedProgram(const ProgramCommand& command) {
    return QProcess::startDetached(command.program, command.arguments);
}

} // namespace tessix
