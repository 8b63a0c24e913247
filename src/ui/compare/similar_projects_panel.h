#pragma once

#include "ui/widgets/caption_panel.h"
#include "workspace/compare/similar_projects_choice.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tessix {

class ProjectList;

// "Define similar projects": a filter, the other projects with ticks, and "OK".
class SimilarProjectsPanel : public CaptionPanel {
    Q_OBJECT
public:
    explicit SimilarProjectsPanel(QWidget* parent);

    // Opens the panel 25 pixels below `anchor`, left-aligned with it; a hidden panel first takes the
    // projects anew (with the open project's similar projects ticked) and clears its filter.
    void open(QWidget* anchor, const ProjectList& projects, const std::string& openProject,
              const std::vector<std::string>& similar);
    // The visible list from the filter.
    void refilter();

    QLineEdit* filterEdit() const { return m_filter; }
    QListWidget* list() const { return m_list; }
    QPushButton* okButton() const { return m_ok; }
    const SimilarProjectsChoice& choice() const { return m_choice; }

signals:
    // "OK" or the caption's close button: the ticked names.
    void accepted(const std::vector<std::string>& names);

private:
    SimilarProjectsChoice m_choice;
    QLineEdit* m_filter;
    QListWidget* m_list;
    QPushButton* m_ok;
};

} // namespace tessix
