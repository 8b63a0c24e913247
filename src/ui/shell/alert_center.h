#pragma once

#include "workspace/shell/alert_slots.h"

#include <QObject>
#include <QString>
#include <filesystem>

namespace tessix {

// showAlert: a small popup at the right of the work area that fades out after three seconds without
// taking the focus; a line in "pending_alerts.log" while a full-screen window is in front.
class AlertCenter : public QObject {
    Q_OBJECT
public:
    explicit AlertCenter(QObject* parent = nullptr);

    // The folder of "pending_alerts.log".
    void setSettingsFolder(const std::filesystem::path& folder) { m_settingsFolder = folder; }

    void showAlert(const QString& text);

    // The popups standing now (tests and screenshots look at them).
    int visibleCount() const { return m_visible; }

signals:
    // An alert was shown or logged.
    void alerted(const QString& text);

private:
    bool fullScreenWindowInFront() const;

    AlertSlots m_slots;
    std::filesystem::path m_settingsFolder;
    int m_visible = 0;
};

} // namespace tessix
