#pragma once

#include "project/ddl_generation.h"
#include "ui/widgets/caption_panel.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessix {

// "Generate Database Schema": the progress of generating the database text of the source (the open
// project) and of the target side, each with a bar and a status, and one button that cancels while a side
// works and closes the panel once none does.
class SchemaGenerationPanel : public CaptionPanel {
    Q_OBJECT
public:
    enum class Side { Source, Target };
    enum class Ending { Written, Failed, Cancelled };

    explicit SchemaGenerationPanel(QWidget* parent);

    // Whether the target side's row is shown (a generation of the open project alone hides it).
    void setTargetShown(bool shown);
    // A side started: its bar at 10, "Working..." in blue, the button reads "Cancel", the panel in front.
    void sideStarted(Side side);
    // How a generation's end shows on its side.
    static Ending endingOf(DdlGenerationResult::Kind kind);
    // A side ended. Once no side works, the panel hides when every side that ran wrote its text; otherwise
    // it stays and its button reads "Close".
    void sideEnded(Side side, Ending ending);

    bool working() const;
    QString statusText(Side side) const;
    QPushButton* button() const { return m_button; }

signals:
    // "Cancel" was pressed while a side worked.
    void cancelRequested();

private:
    struct SideRow {
        QLabel* caption = nullptr;
        QProgressBar* progress = nullptr;
        QLabel* status = nullptr;
        bool working = false;
        bool failed = false;
    };

    SideRow& row(Side side) { return side == Side::Source ? m_source : m_target; }
    const SideRow& row(Side side) const { return side == Side::Source ? m_source : m_target; }
    SideRow makeRow(const QString& caption, const QString& progressName, const QString& statusName);
    void buttonClicked();

    SideRow m_source;
    SideRow m_target;
    QPushButton* m_button;
};

} // namespace tessix
