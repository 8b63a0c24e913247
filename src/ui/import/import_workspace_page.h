/*
 * Declares the page both as a WorkspacePage for the shell and as the ImportWindowAccess that other
 * pages use to reach the import window. The constructor creates m_page and m_window, and window()
 * dereferences m_window without a check. m_sampleShown keeps the sample from loading more than
 * once.
 */
#pragma once

#include "ui/shell/import_window_access.h"
#include "ui/shell/workspace_page.h"

namespace tessix {

class ImportWindow;

// The "Data Import" page: the import window inside the main window.
class ImportWorkspacePage : public WorkspacePage, public ImportWindowAccess {
public:
    explicit ImportWorkspacePage(const PageContext& context);

    QString id() const override;
    QString caption() const override;
    PageAction action() const override;
    QWidget* widget() const override;
    void projectOpened(const OpenedProject& opened) override;
    void projectClosed() override;
    void schemaRefreshed() override;

    void showBackupVolume(const QString& path) override;
    void showVolumesToExport(const QStringList& paths) override;
    bool isBrowseTarget() const override;
    void pickDestinationTable(const QString& name) override;

    ImportWindow& window() const { return *m_window; }

private:
    PageContext m_context;
    QWidget* m_page;
    ImportWindow* m_window;
    bool m_sampleShown = false;
};

} // namespace tessix
