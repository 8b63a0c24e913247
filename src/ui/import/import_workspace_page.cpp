/*
 * Places the import window, filling a margin-free page widget, into the main window's workspace.
 * It passes the shell's project and schema events on to the window, and it serves other pages'
 * requests to show a backup volume, export volumes or take a destination table. Each such request
 * first brings this page forward. The command line's file switch is applied when the page is
 * built. The bare "sample_import" switch loads the demo sample once, on the first project opened.
 */
#include "ui/import/import_workspace_page.h"

#include "project/project_window.h"
#include "ui/import/import_window.h"
#include "ui/shell/workspace_services.h"
#include "ui/widgets/icons.h"
#include "workspace/shell/command_line.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace tessix {

ImportWorkspacePage::ImportWorkspacePage(const PageContext& context)
    : m_context(context), m_page(new QWidget), m_window(new ImportWindow(context.services, context.window)) {
    m_page->setObjectName("tsImport");
    auto* layout = new QVBoxLayout(m_page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_window);
    const CommandLine& line = context.services.commandLine();
    // "file" is tried before "inputfile". The first non-empty value is used and the rest are
    // ignored.
    for (const char* name : {"file", "inputfile"})
        if (const std::string file = line.switchValue(name); !file.empty()) {
            m_window->useCommandLineFile(QString::fromStdString(file));
            break;
        }
}

QString ImportWorkspacePage::id() const {
    return "import";
}

QString ImportWorkspacePage::caption() const {
    return QObject::tr("Data Import");
}

PageAction ImportWorkspacePage::action() const {
    return {.objectName = "bShowImportPage",
            .caption = QObject::tr(" Import"),
            .icon = themeIcon("document-import", QStyle::SP_ArrowDown),
            .labs = true};
}

QWidget* ImportWorkspacePage::widget() const {
    return m_page;
}

void ImportWorkspacePage::projectOpened(const OpenedProject& opened) {
    m_window->projectOpened(opened.details);
    // The bare switch "sample_import" shows the page with the demo's sample, once, after the start-up has
    // shown its first page.
    if (m_sampleShown || !m_context.services.commandLine().hasSwitch("sample_import"))
        return;
    m_sampleShown = true;
    // With m_window as the context object, Qt drops the queued call if the window is destroyed
    // before it runs.
    QTimer::singleShot(0, m_window, [this] {
        m_context.host.showPage(*this);
        m_window->loadDemoSample();
    });
}

void ImportWorkspacePage::projectClosed() {
    m_window->projectClosed();
}

void ImportWorkspacePage::schemaRefreshed() {
    m_window->schemaRefreshed();
}

void ImportWorkspacePage::showBackupVolume(const QString& path) {
    m_context.host.showPage(*this);
    m_window->showVolume(path);
}

// An empty path list still replaces the export volumes, with none, but shows no volume.
void ImportWorkspacePage::showVolumesToExport(const QStringList& paths) {
    m_context.host.showPage(*this);
    std::vector<std::string> volumes;
    for (const QString& path : paths)
        volumes.push_back(path.toStdString());
    m_window->setVolumesToExport(std::move(volumes));
    if (!paths.isEmpty())
        m_window->showVolume(paths.front());
}

bool ImportWorkspacePage::isBrowseTarget() const {
    // True only while the destination name edit holds the keyboard focus, so a table picked
    // elsewhere lands there.
    return QApplication::focusWidget() == m_window->destinationNameEdit();
}

void ImportWorkspacePage::pickDestinationTable(const QString& name) {
    m_context.host.showPage(*this);
    m_window->setDestinationTable(name.toStdString());
}

} // namespace tessix
