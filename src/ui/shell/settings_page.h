#pragma once

#include <QList>
#include <QWidget>
#include <string>

class QLabel;
class QPushButton;

namespace tessix {

class CaptionPanel;
struct ProgramSetting;

// The "_Settings" page: the "Settings" panel with one row per program setting, grouped, each control named
// after its setting (so that the settings store finds the stored ones), with its caption, a line that
// explains it, and "Browse..." for programs and folders; "Close" at the bottom.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    CaptionPanel* panel() const { return m_panel; }
    QPushButton* closeButton() const { return m_close; }
    // The control of a setting (a line edit or a check box); null for an unknown name.
    QWidget* control(const std::string& name) const;

signals:
    // "Close" or the panel's close button: the page shown before comes back.
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* addRow(const ProgramSetting& setting, QWidget* group);

    CaptionPanel* m_panel;
    QList<QLabel*> m_captions;
    QPushButton* m_close;
};

} // namespace tessix
