/*
 * Opens files, programs and links through the desktop, and reveals paths in a file manager.
 * shellOpen hands URLs and non-executable files to the desktop services and starts executables
 * detached. showInExplorer first tries a program named in a settings file, then the freedesktop
 * file manager over the D-Bus session bus, and finally opens the folder.
 */
#include "ui/shell/shell_services.h"

#include "project/settings_folder.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <filesystem>

namespace tessix {

namespace fs = std::filesystem;

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Empty when the settings file is missing, cannot be read, or names something that is not
// executable. The file's whole content, trimmed, is taken as the program path.
std::string explorerReplacement() {
    const std::string setting = getSettingsFile("ExplorerExPath.ini");
    if (!fs::is_regular_file(setting))
        return {};
    try {
        std::string program = trim(readTextFile(setting));
        return QFileInfo(qt(program)).isExecutable() ? program : std::string();
    } catch (const Error&) {
        return {};
    }
}

bool revealThroughFileManager(const QString& file) {
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                       "org.freedesktop.FileManager1", "ShowItems");
    // ShowItems takes a list of file URIs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    // Blocks for at most 2000 milliseconds. An error reply or a timeout counts as failure, so the
    // caller falls back.
    QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

void shellOpen(const std::string& file, const std::string& parameters, const std::string& folder,
               Reporter& reporter) {
    const QString link = qt(file);
    if (link.contains("://")) {
        QDesktopServices::openUrl(QUrl(link));
        return;
    }
    QFileInfo info(link);
    // exists() follows the link, so this catches a link whose target is gone.
    if (info.isSymLink() && !info.exists()) {
        reporter.showError("Could not find target file: " + info.symLinkTarget().toStdString());
        return;
    }
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    QFileInfo targetInfo(target);
    if (targetInfo.isFile() && targetInfo.isExecutable()) {
        // Started detached, so it runs independently of this program. The parameter string is
        // split like a shell command line, and folder becomes the working directory.
        QProcess::startDetached(target, QProcess::splitCommand(qt(parameters)), qt(folder));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

void showInExplorer(const std::string& path) {
    QFileInfo info(qt(path));
    if (!info.exists())
        return;
    if (std::string program = explorerReplacement(); !program.empty()) {
        QProcess::startDetached(qt(program), {info.absoluteFilePath()});
        return;
    }
    if (info.isDir()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
        return;
    }
    // When no file manager answers on D-Bus, the containing folder opens instead, without the file
    // selected.
    if (!revealThroughFileManager(info.absoluteFilePath()))
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

} // namespace tessix
