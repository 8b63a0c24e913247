/*
 * A floating panel of a filter edit, a checkable list and an OK button over a
 * SimilarProjectsChoice that holds the ticks. open() places it below an anchor; refilter()
 * rebuilds the list from the choice's visible entries; OK or closing hides it and emits the ticked
 * names.
 */
#include "ui/compare/similar_projects_panel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessix {

namespace {

constexpr int kBelowAnchor = 25;

} // namespace

SimilarProjectsPanel::SimilarProjectsPanel(QWidget* parent)
    : CaptionPanel("panelSimilarProjects", tr("Define similar projects"), parent),
      m_filter(new QLineEdit(this)), m_list(new QListWidget(this)), m_ok(new QPushButton(tr("OK"), this)) {
    m_filter->setObjectName("edFilterSimilarProjects");
    m_list->setObjectName("clbSimilarProjects");
    m_ok->setObjectName("bSimilarProjectsOk");
    bodyLayout()->addWidget(m_filter);
    bodyLayout()->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    bodyLayout()->addLayout(buttons);
    resize(300, 360);
    hide();
    connect(m_filter, &QLineEdit::textChanged, this, &SimilarProjectsPanel::refilter);
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        m_choice.setTicked(item->text().toStdString(), item->checkState() == Qt::Checked);
    });
    const auto accept = [this] {
        hide();
        emit accepted(m_choice.tickedNames());
    };
    connect(m_ok, &QPushButton::clicked, this, accept);
    // Closing the panel counts as accepting, so its ticks are kept.
    connect(this, &CaptionPanel::closed, this, accept);
}

void SimilarProjectsPanel::open(QWidget* anchor, const ProjectList& projects, const std::string& openProject,
                                const std::vector<std::string>& similar) {
    // The anchor's point 25 pixels down, in the parent's coordinates, puts the panel just below
    // the anchor.
    const QPoint place = anchor->mapTo(parentWidget(), QPoint(0, kBelowAnchor));
    move(place);
    // Reopening while shown keeps the ticks and filter text; only a hidden panel starts again from
    // the given lists.
    if (isHidden()) {
        m_choice.init(projects, openProject, similar);
        // Without the blocker, clearing would emit textChanged and refilter before the call below.
        const QSignalBlocker block(m_filter);
        m_filter->clear();
    }
    show();
    raise();
    m_filter->setFocus();
    refilter();
}

void SimilarProjectsPanel::refilter() {
    // Blocked so that clearing and filling the list do not fire itemChanged and write each item's
    // state back into the choice.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const SimilarProjectsChoice::Entry& entry : m_choice.visible(m_filter->text().toStdString())) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.ticked ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace tessix
