// The main window's settings page: showing and leaving it, and what its controls change.

#include "project/program_settings.h"
#include "ui/shell/main_window.h"
#include "ui/shell/page_stack.h"
#include "ui/shell/settings_page.h"
#include "ui/widgets/caption_panel.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_codec.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace tessix {

void MainWindow::showSettingsPage() {
    if (m_pages->currentWidget() != m_settingsPage)
        m_beforeSettings = m_pages->currentWidget();
    m_pages->setCurrentWidget(m_settingsPage);
    m_settingsPage->panel()->raise();
    m_settingsPage->control(programSettings().front().control)->setFocus();
}

bool MainWindow::closeSettingsPage() {
    if (m_pages->currentWidget() != m_settingsPage)
        return false;
    m_pages->showWidget(m_beforeSettings ? m_beforeSettings.data() : m_registry.pages().front()->widget());
    return true;
}

void MainWindow::connectSettingsPage() {
    connect(m_settingsPage, &SettingsPage::closeRequested, this, &MainWindow::closeSettingsPage);
    auto* codePage = qobject_cast<QLineEdit*>(m_settingsPage->control(kAnsiCodePageControl));
    connect(codePage, &QLineEdit::editingFinished, this, &MainWindow::applyAnsiCodePage);

    // The switch is the Edit menu's action seen from the settings page: each follows the other.
    auto* autoComplete = qobject_cast<QCheckBox*>(m_settingsPage->control(kSqlAutoCompleteControl));
    if (auto* action = findChild<QAction*>("miEnableSqlAutoComplete")) {
        autoComplete->setChecked(action->isChecked());
        connect(autoComplete, &QCheckBox::toggled, action, &QAction::setChecked);
        connect(action, &QAction::toggled, autoComplete, &QCheckBox::setChecked);
    } else {
        autoComplete->setEnabled(false);
    }

    auto* labs = qobject_cast<QCheckBox*>(m_settingsPage->control(kShowLabsControl));
    // The demo shows every workspace, as "debug" does.
    labs->setChecked(m_commandLine.hasSwitch("debug") || m_commandLine.hasSwitch("demo"));
    m_pages->setLabsVisible(labs->isChecked());
    connect(labs, &QCheckBox::toggled, m_pages, &PageStack::setLabsVisible);
}

void MainWindow::applyAnsiCodePage() {
    auto* edit = qobject_cast<QLineEdit*>(m_settingsPage->control(kAnsiCodePageControl));
    std::string wanted = trim(edit->text().toStdString());
    if (wanted.empty())
        wanted = findProgramSetting(kAnsiCodePageControl)->defaultValue;
    try {
        setAnsiCodePage(wanted);
        edit->setText(QString::fromStdString(wanted));
    } catch (const Error& error) {
        const std::string kept = ansiCodePage();
        // The field shows the page in use before the message, so that leaving the field again is quiet.
        edit->setText(QString::fromStdString(kept));
        m_reporter.showError(std::string(error.what()) + ". The code page " + kept + " stays in use.");
    }
}

} // namespace tessix
