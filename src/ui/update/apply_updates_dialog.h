#pragma once

#include "client/update_dialog.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tessix {

class SqlEditor;

// The "Update database" dialog: where the script goes (server, database, agent), an optional note, the
// script and a status line; "Execute" sends the script through the parent client object's executeChunk,
// in chunks when it starts with an identity-insert line.
class ApplyUpdatesDialog : public QDialog {
    Q_OBJECT
public:
    ApplyUpdatesDialog(AgentTable& parentCds, const UpdateDialogContent& content, QWidget* parent = nullptr);

    // "Execute": runs the editor's script; after several chunks the dialog stays with "Close" and the
    // message "Finished successfully (Total chunks: n)", after one it closes.
    void execute();

    SqlEditor* editor() const { return m_editor; }
    QPushButton* executeButton() const { return m_execute; }
    QPushButton* cancelButton() const { return m_cancel; }
    QString statusText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AgentTable& m_parentCds;
    SqlEditor* m_editor;
    QLabel* m_status;
    QPushButton* m_execute;
    QPushButton* m_cancel;
};

// Shows the "Update database" dialog modally over `parent` (UpdateDialog for the client objects).
class QtApplyUpdates : public UpdateDialog {
public:
    explicit QtApplyUpdates(QWidget* parent) : m_parent(parent) {}
    void showModal(AgentTable& ParentCds, const UpdateDialogContent& content) override;

private:
    QWidget* m_parent;
};

} // namespace tessix
