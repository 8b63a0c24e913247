/*
 * Shows the project's DDL text read-only in a floating caption panel, with a find box and Refresh,
 * Open folder and Close buttons. showFile sizes and centres the panel on the window when it first
 * appears, records the path, and calls reload, which reads the file only while the panel is
 * visible. goToObject scrolls to the "OBJECT: name TYPE: " header line of an object. Refresh only
 * emits refreshRequested and leaves the refresh to its receiver.
 */
#include "ui/browser/ddl_script_panel.h"

#include "ui/query/sql_editor.h"
#include "ui/widgets/palette_colours.h"
#include "util/text_file.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <filesystem>

namespace tessix {

DdlScriptPanel::DdlScriptPanel(QWidget* window)
    : CaptionPanel("panelViewDDL", tr("DDL Script"), window), m_editor(new SqlEditor("edDatabaseDDL", this)),
      m_search(new QLineEdit(this)) {
    m_editor->setReadOnly(true);
    m_search->setObjectName("edSearchDDL");
    m_search->setPlaceholderText(tr("Find (Ctrl+F)"));
    connect(m_search, &QLineEdit::returnPressed, this, &DdlScriptPanel::findNext);
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    // This scope makes Ctrl+F act only while the focus is inside the panel, so it does not take
    // the find key from the window's other editors.
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QAction::triggered, this, [this] {
        m_search->setFocus();
        m_search->selectAll();
    });
    addAction(find);

    auto* refresh = new QPushButton(tr("Refresh"), this);
    refresh->setObjectName("bRefreshDDL");
    connect(refresh, &QPushButton::clicked, this, &DdlScriptPanel::refreshRequested);
    auto* openFolder = new QPushButton(tr("Open folder"), this);
    openFolder->setObjectName("bOpenDDLFolder");
    connect(openFolder, &QPushButton::clicked, this, [this] {
        // The button opens the folder that holds the file, and does nothing until a file that
        // exists has been recorded.
        if (!m_file.empty() && std::filesystem::exists(m_file))
            QDesktopServices::openUrl(
                QUrl::fromLocalFile(QFileInfo(QString::fromStdString(m_file)).absolutePath()));
    });
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("bCloseDDL");
    connect(close, &QPushButton::clicked, this, &DdlScriptPanel::closePanel);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_search, 1);
    buttons->addWidget(refresh);
    buttons->addWidget(openFolder);
    buttons->addWidget(close);
    bodyLayout()->addWidget(m_editor, 1);
    bodyLayout()->addLayout(buttons);
    // The panel stays hidden until showFile is called.
    hide();
}

void DdlScriptPanel::showFile(const std::string& ddlFile) {
    QWidget* window = parentWidget();
    if (!isVisible()) {
        // The panel is sized only when it is not yet visible, at 80% of the window, and centred:
        // for a 1000x800 window it is 800x640 at (100, 80). A panel that is already open keeps its
        // place.
        resize(qRound(window->width() * 0.8), qRound(window->height() * 0.8));
        move((window->width() - width()) / 2, (window->height() - height()) / 2);
        show();
    }
    raise();
    m_editor->setFocus();
    // The path is stored before reload, which reads m_file. The show() above makes the visibility
    // check in reload pass.
    m_file = ddlFile;
    reload();
}

void DdlScriptPanel::reload() {
    // While the panel is hidden, nothing is read, so a finished generation does not load text into
    // a closed panel.
    if (!isVisible())
        return;
    const bool exists = !m_file.empty() && std::filesystem::exists(m_file);
    // A missing or unset file shows empty text rather than failing.
    m_editor->setText(exists ? QString::fromStdString(readTextFile(m_file)) : QString());
}

bool DdlScriptPanel::goToObject(const QString& name) {
    const QString text = m_editor->text();
    const QString header = "OBJECT: " + name + " TYPE: ";
    qsizetype at = text.indexOf(header, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    int line = int(text.left(at).count('\n'));
    m_editor->setCursorPosition(line, 0);
    m_editor->setFirstVisibleLine(std::max(0, line - 1));
    return true;
}

void DdlScriptPanel::closePanel() {
    // Clearing the text means a reopened panel never shows an old script before reload.
    m_editor->clear();
    hide();
}

void DdlScriptPanel::findNext() {
    const QString wanted = m_search->text();
    if (wanted.isEmpty())
        return;
    // From the caret on, wrapping at the end.
    if (!m_editor->findFirst(wanted, false, false, false, true))
        setBackgroundTint(*m_search, QColor(255, 221, 221), QPalette::Base);
    else
        m_search->setPalette(QPalette());
}

} // namespace tessix
