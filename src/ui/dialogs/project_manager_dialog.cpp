/*
 * Shows the Project Manager: a filter box, the project list, list commands and a ConnectionFrame
 * for the selected project, all driven by ProjectManagerModel. Each user action calls the model
 * first, then redraws the list and reloads the frame from it. Edit mode disables the list controls
 * and makes the frame editable until Update succeeds or Cancel is pressed. Closing goes through
 * done, which can refuse when the model does not allow it. Return or Enter in the filter or list
 * selects a project, and arrow and page keys typed in the filter move the list.
 */
#include "ui/dialogs/project_manager_dialog.h"

#include "ui/dialogs/connection_frame.h"
#include "ui/widgets/icons.h"
#include "workspace/dialogs/project_manager_host.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessix {

namespace {

QPushButton* button(const QString& name, const QIcon& icon, const QString& caption, QWidget* parent) {
    auto* created = new QPushButton(icon, caption, parent);
    created->setObjectName(name);
    return created;
}

// Used where no key event is at hand, such as a double-click or a button click: Shift or Ctrl held
// means open in a new session.
bool newSessionModifierHeld() {
    return QApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

ProjectManagerDialog::ProjectManagerDialog(ProjectManagerHost& host, QWidget* parent)
    : QDialog(parent), m_model(host) {
    setObjectName("TFormProjectManager");
    setWindowTitle(tr("Project Manager"));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName("edFilter");
    m_filter->setClearButtonEnabled(true);
    m_filter->setPlaceholderText(tr("Filter: words to find, -words to leave out"));
    // Both the filter and the list are filtered by this dialog, so Return selects a project and
    // navigation keys can be forwarded.
    m_filter->installEventFilter(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName("lvProjects");
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({tr("ID"), tr("Database"), tr("Server")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->resizeSection(0, 220);
    m_list->header()->resizeSection(1, 140);
    m_list->installEventFilter(this);

    auto* newProject =
        button("bNewProject", themeIcon("document-new", QStyle::SP_FileIcon), tr("New project"), this);
    auto* duplicate = button("bDuplicate", themeIcon("edit-copy"), tr("Duplicate"), this);
    auto* remove =
        button("bDeleteProject", themeIcon("edit-delete", QStyle::SP_TrashIcon), tr("Delete project"), this);
    auto* moveUp = button("bMoveUp", themeIcon("go-up", QStyle::SP_ArrowUp), tr("/\\ move up"), this);
    auto* moveDown =
        button("bMoveDown", themeIcon("go-down", QStyle::SP_ArrowDown), tr("\\/ move down"), this);
    auto* settings = button("bSettings", themeIcon("folder", QStyle::SP_DirIcon), tr("Settings"), this);
    settings->setToolTip(tr("Open the project's folder"));
    m_frame = new ConnectionFrame(m_model.frame(), this);
    m_edit = button("bEdit", themeIcon("document-edit"), tr("Edit"), this);
    m_update = button("bUpdate", themeIcon("document-save", QStyle::SP_DialogSaveButton), tr("Update"), this);
    m_cancel = button("bCancel", themeIcon("edit-undo"), tr("Cancel"), this);
    auto* select =
        button("bSelectProject", themeIcon("go-next", QStyle::SP_DialogOkButton), tr("Select project"), this);
    // The default button, so Return in other controls also selects a project.
    select->setDefault(true);
    auto* newSession = button("bOpenInNewSession", themeIcon("window-new"), tr("Open in new session"), this);
    auto* close =
        button("bClose", themeIcon("window-close", QStyle::SP_DialogCloseButton), tr("Close"), this);

    auto* listButtons = new QHBoxLayout;
    for (QPushButton* listButton : {newProject, duplicate, remove, moveUp, moveDown, settings})
        listButtons->addWidget(listButton);
    listButtons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(m_filter);
    left->addWidget(m_list, 1);
    left->addLayout(listButtons);
    auto* connection = new QGroupBox(tr("Connection"), this);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch(1);
    editButtons->addWidget(m_edit);
    editButtons->addWidget(m_update);
    editButtons->addWidget(m_cancel);
    auto* connectionLayout = new QVBoxLayout(connection);
    connectionLayout->addWidget(m_frame);
    connectionLayout->addStretch(1);
    connectionLayout->addLayout(editButtons);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addWidget(connection, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(select);
    bottom->addWidget(newSession);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(1000, 520);
    // The controls disabled during edit mode; Edit, Update, Cancel and the frame are left out
    // because setEditMode handles them separately.
    m_listControls = {m_filter, m_list,   newProject, duplicate,  remove, moveUp,
                      moveDown, settings, select,     newSession, close};

    // Each change to the filter text filters the model again and redraws the list.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.setFilter(text.toStdString());
        refreshList();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &ProjectManagerDialog::rowSelected);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this] { selectProject(newSessionModifierHeld()); });
    // New project, Duplicate and Delete can change both the selection and edit mode, so
    // afterListCommand redraws everything.
    connect(newProject, &QPushButton::clicked, this, [this] {
        m_model.newProject();
        afterListCommand();
    });
    connect(duplicate, &QPushButton::clicked, this, [this] {
        m_model.duplicate();
        afterListCommand();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        m_model.deleteSelected();
        afterListCommand();
    });
    connect(moveUp, &QPushButton::clicked, this, [this] {
        // A move keeps the same project selected, so only the list order is redrawn.
        m_model.move(-1);
        refreshList();
    });
    connect(moveDown, &QPushButton::clicked, this, [this] {
        m_model.move(+1);
        refreshList();
    });
    connect(settings, &QPushButton::clicked, this, [this] { m_model.showSettingsFolder(); });
    connect(m_edit, &QPushButton::clicked, this, [this] {
        m_model.beginEdit();
        setEditMode(m_model.editing());
    });
    connect(m_update, &QPushButton::clicked, this, &ProjectManagerDialog::updateClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ProjectManagerDialog::cancelClicked);
    connect(select, &QPushButton::clicked, this, [this] { selectProject(newSessionModifierHeld()); });
    connect(newSession, &QPushButton::clicked, this, [this] { selectProject(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The model calls this before it opens a project, so the dialog is hidden first.
    m_model.beforeOpen = [this] { hide(); };

    // Starts in browse mode; the selection is made on first show.
    setEditMode(false);
    refreshList();
}

ProjectManagerDialog::~ProjectManagerDialog() = default;

void ProjectManagerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show picks the initial project, so showing the dialog again keeps the user's
    // selection.
    if (m_shown)
        return;
    m_shown = true;
    m_model.selectInitial();
    refreshList();
    m_frame->reload();
    m_filter->setFocus();
}

void ProjectManagerDialog::refreshList() {
    // Clearing the list and setting the current item both emit selection signals; this flag makes
    // rowSelected ignore them.
    m_refreshing = true;
    m_list->clear();
    QTreeWidgetItem* selected = nullptr;
    for (const ProjectRow& row : m_model.rows()) {
        auto* item = new QTreeWidgetItem(m_list, {QString::fromStdString(row.name),
                                                  QString::fromStdString(row.database),
                                                  QString::fromStdString(row.server)});
        // Each row keeps its list index, and the row whose index equals the model's selection
        // becomes current, e.g. selected() 4 marks the row with index 4 even when the filter has
        // moved it.
        item->setData(0, Qt::UserRole, row.index);
        if (row.index == m_model.selected())
            selected = item;
    }
    if (selected) {
        m_list->setCurrentItem(selected);
        m_list->scrollToItem(selected);
    }
    m_refreshing = false;
}

void ProjectManagerDialog::rowSelected() {
    // In edit mode a selection change must not replace the frame's unsaved values.
    if (m_refreshing || m_model.editing())
        return;
    const QList<QTreeWidgetItem*> items = m_list->selectedItems();
    if (items.isEmpty())
        return;
    // The project is found by the name in the first column, not by the stored index.
    m_model.selectByName(items.front()->text(0).toStdString());
    m_frame->reload();
}

void ProjectManagerDialog::afterListCommand() {
    refreshList();
    m_frame->reload();
    // For example, New project leaves the model in edit mode, so the list locks and the focus
    // moves to the frame.
    setEditMode(m_model.editing());
    if (m_model.editing())
        m_frame->setFocus();
}

void ProjectManagerDialog::setEditMode(bool editing) {
    // With editing true, every list control is disabled, the frame becomes editable, Edit is
    // hidden and Update and Cancel are shown; false reverses all of it.
    for (QWidget* control : m_listControls)
        control->setEnabled(!editing);
    m_frame->setEditable(editing);
    m_edit->setVisible(!editing);
    m_update->setVisible(editing);
    m_cancel->setVisible(editing);
}

void ProjectManagerDialog::updateClicked() {
    // The frame's typed values must reach the model before it validates them.
    m_frame->commitEdits();
    // When the update fails the dialog stays in edit mode and the typed values are kept.
    if (!m_model.update())
        return;
    setEditMode(false);
    refreshList();
    m_frame->reload();
}

void ProjectManagerDialog::cancelClicked() {
    m_model.cancelEdit();
    setEditMode(false);
    refreshList();
    m_frame->reload();
}

void ProjectManagerDialog::selectProject(bool newSession) {
    // The dialog closes only when the model actually opened the project.
    if (m_model.openSelected(newSession))
        accept();
}

// Every way of closing ends here, including Close, Escape and the accept after a project is
// selected. The frame's edits are committed so the model can judge them, and when the model
// refuses, the dialog stays open with the frame reloaded.
void ProjectManagerDialog::done(int result) {
    m_frame->commitEdits();
    if (!m_model.closeRequested()) {
        m_frame->reload();
        return;
    }
    QDialog::done(result);
}

bool ProjectManagerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Handled here and consumed, so the list does not also act on the key and the default
        // button is not triggered; Shift or Ctrl opens a new session.
        selectProject(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        return true;
    }
    if (watched == m_filter && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                                key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
        // Navigation keys typed in the filter move the list's selection while the focus stays in
        // the filter.
        QApplication::sendEvent(m_list, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tessix
