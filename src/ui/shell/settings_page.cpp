/*
 * Builds the settings page from the program settings table. Each setting's group gets a group box
 * with a three-column grid, created when that group is first met. addRow adds two grid rows per
 * setting: the control row and the explanation row under it. Non-switch captions are then widened
 * to the widest one, and the fixed-width panel is centred at the top of the page above a Close
 * button. Each control takes its setting's control name as object name, which control() looks up.
 * Close and the panel's own close both emit closeRequested.
 */
#include "ui/shell/settings_page.h"

#include "project/program_settings.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/file_browse_button.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace tessix {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// The explanation under a control: wrapped, in the palette's colour for secondary text.
QLabel* explanationLabel(const ProgramSetting& setting, QWidget* parent) {
    auto* label = new QLabel(qt(setting.explanation), parent);
    label->setObjectName(qt(setting.control) + "Explanation");
    label->setWordWrap(true);
    // PlaceholderText is the palette's dimmed text role, so the explanation reads as secondary to
    // the control above it.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ts_settings");
    setAccessibleName(tr("_Settings"));
    m_panel = new CaptionPanel("panelSettings", tr("Settings"), this);
    std::map<std::string, QGroupBox*> groups;
    for (const ProgramSetting& setting : programSettings()) {
        // A reference into the map: the first setting of a group finds null and creates the box,
        // and later ones reuse it. Boxes appear in the order their groups are first met.
        QGroupBox*& group = groups[setting.group];
        if (!group) {
            group = new QGroupBox(qt(setting.group), m_panel);
            auto* grid = new QGridLayout(group);
            // Column 1 holds the edits, so it takes the spare width; column 0 holds captions and
            // column 2 holds the Browse buttons.
            grid->setColumnStretch(1, 1);
            m_panel->bodyLayout()->addWidget(group);
        }
        addRow(setting, group);
    }
    // The edits of every group start at one line.
    int captionWidth = 0;
    // Captions sit in separate grids that size their columns independently, so the widest
    // caption's size hint becomes every caption's minimum width.
    for (QLabel* caption : m_captions)
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
    for (QLabel* caption : m_captions)
        caption->setMinimumWidth(captionWidth);
    m_close = new QPushButton(tr("Close"), m_panel);
    m_close->setObjectName("bCloseSettings");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    m_panel->bodyLayout()->addLayout(buttons);
    // A fixed width lets the wrapped explanations take the height they need.
    m_panel->setFixedWidth(720);
    m_panel->show();

    // Stretches on both sides centre the fixed-width panel, and the stretch added below keeps it
    // at the top.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_panel);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch(1);

    connect(m_close, &QPushButton::clicked, this, &SettingsPage::closeRequested);
    connect(m_panel, &CaptionPanel::closed, this, &SettingsPage::closeRequested);
}

QWidget* SettingsPage::addRow(const ProgramSetting& setting, QWidget* group) {
    // Each group box gets its grid in the constructor before any row is added, so this cast holds.
    auto* grid = static_cast<QGridLayout*>(group->layout());
    // Appends below the rows already in the grid; each call takes two rows.
    const int row = grid->rowCount();
    QWidget* control = nullptr;
    if (setting.kind == SettingKind::Switch) {
        auto* box = new QCheckBox(qt(setting.caption), group);
        // A switch starts checked only when its default is exactly "1".
        box->setChecked(setting.defaultValue == "1");
        // Spans all three columns because a check box carries its own caption.
        grid->addWidget(box, row, 0, 1, 3);
        control = box;
    } else {
        auto* edit = new QLineEdit(qt(setting.defaultValue), group);
        auto* caption = new QLabel(qt(setting.caption) + ":", group);
        caption->setBuddy(edit);
        m_captions << caption;
        grid->addWidget(caption, row, 0);
        // Text settings have no Browse button, so their edit spans columns 1 and 2.
        grid->addWidget(edit, row, 1, 1, setting.kind == SettingKind::Text ? 2 : 1);
        if (setting.kind != SettingKind::Text) {
            auto* browseButton = new QPushButton(tr("Browse..."), group);
            browseButton->setObjectName(qt(setting.control) + "Browse");
            // The connection is bound to the edit's lifetime. Folder settings get a folder chooser
            // and every other kind gets a file chooser.
            connect(browseButton, &QPushButton::clicked, edit, [kind = setting.kind, edit] {
                chooseIntoBox(*edit,
                              kind == SettingKind::Folder ? ChooserTarget::Folder : ChooserTarget::File);
            });
            grid->addWidget(browseButton, row, 2);
        }
        control = edit;
    }
    // control() finds the control through this object name.
    control->setObjectName(qt(setting.control));
    control->setAccessibleDescription(qt(setting.explanation));
    QLabel* explanation = explanationLabel(setting, group);
    // A switch's explanation spans all columns; the others sit under the edit in columns 1 and 2.
    if (setting.kind == SettingKind::Switch) {
        // Under the check box's text, not under its box.
        explanation->setIndent(style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                               style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
        grid->addWidget(explanation, row + 1, 0, 1, 3);
    } else {
        grid->addWidget(explanation, row + 1, 1, 1, 2);
    }
    return control;
}

// Searches every descendant by object name, so a name no setting uses gives null.
QWidget* SettingsPage::control(const std::string& name) const {
    return findChild<QWidget*>(qt(name));
}

void SettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The panel is re-shown on every showing of the page, so a panel that was hidden in the
    // meantime comes back with it.
    m_panel->show();
}

} // namespace tessix
