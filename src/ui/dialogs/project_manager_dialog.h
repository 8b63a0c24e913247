#pragma once

#include "workspace/dialogs/project_manager_model.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tessix {

class ProjectManagerHost;
class ConnectionFrame;

// The project list window ("Project Manager"): the filtered project list, the connection frame of the
// selected project, edit mode and the list commands of ProjectManagerModel.
class ProjectManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProjectManagerDialog(ProjectManagerHost& host, QWidget* parent = nullptr);
    ~ProjectManagerDialog() override;

    ProjectManagerModel& model() { return m_model; }
    ConnectionFrame* frame() const { return m_frame; }

    // Redraws the list from the model and marks the selection.
    void refreshList();
    // "Select project"; in a new running copy with `newSession` (also with Shift or Ctrl held).
    void selectProject(bool newSession);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rowSelected();
    void setEditMode(bool editing);
    void updateClicked();
    void cancelClicked();
    void afterListCommand();

    ProjectManagerModel m_model;
    bool m_shown = false;
    bool m_refreshing = false;
    QLineEdit* m_filter;
    QTreeWidget* m_list;
    ConnectionFrame* m_frame;
    QPushButton* m_edit;
    QPushButton* m_update;
    QPushButton* m_cancel;
    QList<QWidget*> m_listControls;
};

} // namespace tessix
