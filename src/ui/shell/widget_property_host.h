#pragma once

#include "project/property_host.h"

class QWidget;

namespace tessix {

// The settings stores' view of a window: components are the window's child widgets found by objectName.
// Line edits are edits, plain-text edits memos, combo boxes, list widgets list boxes, tree widgets list
// views, check boxes, date-time edits date pickers and spin boxes number edits. Setting a value never fires
// the control's change reactions.
class WidgetPropertyHost : public PropertyHost {
public:
    explicit WidgetPropertyHost(QWidget& window) : m_window(window) {}

    ControlKind kindOf(const std::string& component) const override;
    std::string classNameOf(const std::string& component) const override;
    std::string text(const std::string& component) const override;
    void setText(const std::string& component, const std::string& text) override;
    std::vector<std::string> lines(const std::string& component) const override;
    void setLines(const std::string& component, const std::vector<std::string>& lines) override;
    int integer(const std::string& component, const std::string& property) const override;
    void setInteger(const std::string& component, const std::string& property, int value) override;
    bool checked(const std::string& component) const override;
    void setChecked(const std::string& component, bool checked) override;
    DateValue date(const std::string& component) const override;
    void setDate(const std::string& component, DateValue date) override;
    double number(const std::string& component) const override;
    void setNumber(const std::string& component, double value) override;
    std::vector<ListViewItem> listViewItems(const std::string& component) const override;
    void setListViewItems(const std::string& component, const std::vector<ListViewItem>& items) override;
    std::vector<int> columnWidths(const std::string& component) const override;
    void setColumnWidths(const std::string& component, const std::vector<int>& widths) override;
    bool isForm() const override;
    void setCaption(const std::string& caption) override;
    WindowPlacement placement() const override;
    void setPlacement(const WindowPlacement& placement) override;
    int workAreaWidth() const override;
    int workAreaHeight() const override;

private:
    QWidget* find(const std::string& component) const;

    QWidget& m_window;
};

} // namespace tessix
