#pragma once

#include "util/date_time.h"

#include <string>
#include <vector>

namespace tessix {

// The kinds of control a settings store reads and writes; Missing when the form has no such component.
enum class ControlKind {
    Missing,
    Edit,
    Memo,
    ComboBox,
    ListBox,
    ListView,
    CheckBox,
    DatePicker,
    NumberEdit,
    Other
};

// One item of a list view as a store keeps it.
struct ListViewItem {
    std::string caption;
    bool checked = false;
    bool selected = false;
    std::vector<std::string> subItems;
    bool operator==(const ListViewItem&) const = default;
};

// Where a window is, in screen pixels.
struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;
    bool operator==(const WindowPlacement&) const = default;
};

// The form whose controls a settings store mirrors, reached by component name. The desktop binds its
// widgets by objectName; MemoryPropertyHost keeps the values without a window.
class PropertyHost {
public:
    virtual ~PropertyHost() = default;

    // The kind of the named component; ControlKind::Missing when there is none.
    virtual ControlKind kindOf(const std::string& component) const = 0;
    // The component's class name, for messages.
    virtual std::string classNameOf(const std::string& component) const = 0;

    // Text of an edit, memo or combo box.
    virtual std::string text(const std::string& component) const = 0;
    virtual void setText(const std::string& component, const std::string& text) = 0;
    // Items of a combo or list box, lines of a memo.
    virtual std::vector<std::string> lines(const std::string& component) const = 0;
    virtual void setLines(const std::string& component, const std::vector<std::string>& lines) = 0;
    // ItemIndex, Width, Height, Left or Top.
    virtual int integer(const std::string& component, const std::string& property) const = 0;
    virtual void setInteger(const std::string& component, const std::string& property, int value) = 0;
    // The check mark; setting it never fires the control's click reaction.
    virtual bool checked(const std::string& component) const = 0;
    virtual void setChecked(const std::string& component, bool checked) = 0;
    // The date of a date picker.
    virtual DateValue date(const std::string& component) const = 0;
    virtual void setDate(const std::string& component, DateValue date) = 0;
    // The value of a number edit.
    virtual double number(const std::string& component) const = 0;
    virtual void setNumber(const std::string& component, double value) = 0;
    // The items of a list view, rebuilt as a whole.
    virtual std::vector<ListViewItem> listViewItems(const std::string& component) const = 0;
    virtual void setListViewItems(const std::string& component, const std::vector<ListViewItem>& items) = 0;
    // The column widths of a list view.
    virtual std::vector<int> columnWidths(const std::string& component) const = 0;
    virtual void setColumnWidths(const std::string& component, const std::vector<int>& widths) = 0;

    // The host is a top-level window (only windows have a caption and a placement).
    virtual bool isForm() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual WindowPlacement placement() const = 0;
    virtual void setPlacement(const WindowPlacement& placement) = 0;
    // Width and height of the screen's work area.
    virtual int workAreaWidth() const = 0;
    virtual int workAreaHeight() const = 0;
};

} // namespace tessix
