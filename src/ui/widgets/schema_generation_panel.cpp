/*
 * Shows schema generation progress for a source and a target database in a movable caption panel,
 * with one row of caption, progress bar and status per side. sideStarted marks a side as working
 * and brings the panel forward; sideEnded records how that side ended. Once neither side is
 * working, the panel hides itself if no side failed; otherwise its button turns into Close so the
 * errors stay readable. The single button emits cancelRequested while any side works and hides the
 * panel otherwise.
 */
#include "ui/widgets/schema_generation_panel.h"

#include "ui/widgets/palette_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Progress jumps to this value when a side starts; the bar shows no finer steps between start and
// end.
constexpr int kStartedProgress = 10;

void setStatus(QLabel* label, const QString& text, const QColor& colour) {
    label->setText(text);
    // setTextColour adapts the colour on dark palettes, so the blue, green and red statuses stay
    // legible.
    setTextColour(*label, colour);
}

} // namespace

SchemaGenerationPanel::SchemaGenerationPanel(QWidget* parent)
    : CaptionPanel("panelPleaseWaitGenerateSchemaX", tr("Generate Database Schema"), parent) {
    m_source = makeRow(tr("Source Database"), "pbSourceDatabase", "lblSourceStatus");
    m_target = makeRow(tr("Target Database"), "pbTargetDatabase", "lblTargetStatus");
    m_button = new QPushButton(tr("Cancel"), this);
    m_button->setObjectName("bCancelGenerateSchemaX");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_button);
    bodyLayout()->addLayout(buttons);
    resize(380, 190);
    connect(m_button, &QPushButton::clicked, this, &SchemaGenerationPanel::buttonClicked);
}

SchemaGenerationPanel::SideRow SchemaGenerationPanel::makeRow(const QString& caption,
                                                              const QString& progressName,
                                                              const QString& statusName) {
    SideRow row;
    row.caption = new QLabel(caption, this);
    row.progress = new QProgressBar(this);
    row.progress->setObjectName(progressName);
    row.progress->setRange(0, 100);
    row.progress->setValue(0);
    row.progress->setTextVisible(false);
    row.status = new QLabel(tr("Ready."), this);
    row.status->setObjectName(statusName);
    bodyLayout()->addWidget(row.caption);
    bodyLayout()->addWidget(row.progress);
    bodyLayout()->addWidget(row.status);
    return row;
}

void SchemaGenerationPanel::setTargetShown(bool shown) {
    // The three target widgets are hidden or shown together; adjustSize then fits the panel to the
    // rows that remain visible.
    for (QWidget* widget : {static_cast<QWidget*>(m_target.caption), static_cast<QWidget*>(m_target.progress),
                            static_cast<QWidget*>(m_target.status)})
        widget->setVisible(shown);
    adjustSize();
}

void SchemaGenerationPanel::sideStarted(Side side) {
    SideRow& started = row(side);
    started.working = true;
    // A new start clears an earlier failure, so a side that is retried and succeeds no longer
    // keeps the panel open.
    started.failed = false;
    started.progress->setValue(kStartedProgress);
    setStatus(started.status, tr("Working..."), Qt::blue);
    // The button goes back to Cancel, since an earlier run may have left it as Close.
    m_button->setText(tr("Cancel"));
    // The panel is centred only when it was hidden, so a panel the user has dragged stays where it
    // is.
    if (!isVisible())
        showPanelCentered(this);
    raise();
}

SchemaGenerationPanel::Ending SchemaGenerationPanel::endingOf(DdlGenerationResult::Kind kind) {
    switch (kind) {
    case DdlGenerationResult::Kind::Written:
        return Ending::Written;
    case DdlGenerationResult::Kind::Cancelled:
        return Ending::Cancelled;
    case DdlGenerationResult::Kind::Failed:
        break;
    }
    // Failed, and any value outside the three listed kinds, map to Ending::Failed.
    return Ending::Failed;
}

void SchemaGenerationPanel::sideEnded(Side side, Ending ending) {
    SideRow& ended = row(side);
    ended.working = false;
    // A cancelled side counts as failed as well, so it keeps the panel open with Close.
    ended.failed = ending != Ending::Written;
    switch (ending) {
    case Ending::Written:
        ended.progress->setValue(ended.progress->maximum());
        setStatus(ended.status, tr("OK"), Qt::darkGreen);
        break;
    case Ending::Failed:
        ended.progress->setValue(ended.progress->maximum());
        setStatus(ended.status, tr("Error..."), Qt::red);
        break;
    case Ending::Cancelled:
        ended.progress->setValue(0);
        setStatus(ended.status, tr("Canceled"), Qt::red);
        break;
    }
    // Nothing more happens until both sides are done. Example: the source ends OK while the target
    // still works, so the panel stays; the target then fails and the button reads Close.
    if (working())
        return;
    if (!m_source.failed && !m_target.failed) {
        hide();
        return;
    }
    m_button->setText(tr("Close"));
}

bool SchemaGenerationPanel::working() const {
    return m_source.working || m_target.working;
}

QString SchemaGenerationPanel::statusText(Side side) const {
    return row(side).status->text();
}

// The same button cancels while work runs and hides the panel afterwards.
void SchemaGenerationPanel::buttonClicked() {
    if (working()) {
        emit cancelRequested();
        return;
    }
    hide();
}

} // namespace tessix
