/*
 * Answers the PropertyHost calls from values held in memory, with no window controls behind them.
 * Each declared component gets one Component record that has a slot for every value type, whatever
 * its kind, so any getter works on any declared component. Caption, placement and work area belong
 * to the host as a whole. The work area is 1920 by 1040 until setWorkArea changes it.
 */
#pragma once

#include "project/property_host.h"

#include <map>

namespace tessix {

// A property host that keeps the values of declared components in memory: settings read and written
// without a window (tools, background runs, tests).
class MemoryPropertyHost : public PropertyHost {
public:
    // Declares a component; a name declared twice keeps its values and takes the new kind.
    void addComponent(const std::string& component, ControlKind kind);
    // Sets the size that workAreaWidth and workAreaHeight report; nothing checks that the numbers
    // are positive.
    void setWorkArea(int width, int height);
    // Not part of PropertyHost; it returns what setCaption last stored, which starts empty.
    std::string caption() const { return m_caption; }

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
    // Always true, so this host is treated as a form.
    bool isForm() const override { return true; }
    void setCaption(const std::string& caption) override { m_caption = caption; }
    WindowPlacement placement() const override { return m_placement; }
    void setPlacement(const WindowPlacement& placement) override { m_placement = placement; }
    int workAreaWidth() const override { return m_workAreaWidth; }
    int workAreaHeight() const override { return m_workAreaHeight; }

private:
    // One record per declared component. Slots that were never set keep these defaults: empty
    // text, lists and maps, false, and 0.
    struct Component {
        ControlKind kind = ControlKind::Other;
        std::string text;
        std::vector<std::string> lines;
        // Integer properties by property name; names that are not present read as 0.
        std::map<std::string, int> integers;
        bool checked = false;
        DateValue date = 0;
        double number = 0;
        std::vector<ListViewItem> items;
        std::vector<int> widths;
    };
    const Component& get(const std::string& component) const;
    Component& get(const std::string& component);

    // Uses std::map's default ordering of strings, so component names are matched with case and
    // exactly.
    std::map<std::string, Component> m_components;
    std::string m_caption;
    WindowPlacement m_placement;
    // The work area reported until setWorkArea is called.
    int m_workAreaWidth = 1920;
    int m_workAreaHeight = 1040;
};

} // namespace tessix
