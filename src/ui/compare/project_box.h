#pragma once

#include <QComboBox>
#include <functional>

namespace tessix {

// A box that shows a project but opens the project list window instead of its drop-down list; typed keys
// are ignored.
class ProjectBox : public QComboBox {
public:
    ProjectBox(const QString& objectName, QWidget* parent);

    // What opening the box does.
    void setOpenHandler(std::function<void()> handler) { m_open = std::move(handler); }
    // The box shows this text alone.
    void showText(const QString& text);
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_open;
};

} // namespace tessix
