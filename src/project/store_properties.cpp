/*
 * Moves control properties between a PropertyHost and the text a store keeps for them. A property
 * name maps to a Property kind. checkProperty reports unknown names and controls whose kind lacks
 * the property, and both public functions stop there. Otherwise storedPropertyValue reads the
 * control and encodes its value. applyStoredPropertyValue decodes text of the same form and sets
 * it, using defaults where the text does not parse.
 */
#include "project/store_properties.h"

#include "project/store_format.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <charconv>
#include <cstdio>
#include <utility>

namespace tessix {

namespace {

constexpr std::string_view kDatePattern = "yyyy-mm-dd hh:nn:ss.zzz";
// The three markers build the list view line form "<checked>1<caption>Name<FF>sub1<FF>sub2".
constexpr std::string_view kChecked = "<checked>";
constexpr std::string_view kCaption = "<caption>";
constexpr std::string_view kSubItem = "<FF>";

enum class Property { Text, ItemIndex, Checked, Items, Lines, Date, Value, Bounds, Columns, Unknown };

Property propertyOf(const std::string& name) {
    // Width, Height, Left and Top share Bounds; the name itself is passed on to host.integer and
    // host.setInteger. Names match case-sensitively, so "text" is Unknown.
    static const std::pair<std::string_view, Property> kNames[] = {
        {"Text", Property::Text},   {"ItemIndex", Property::ItemIndex}, {"Checked", Property::Checked},
        {"Items", Property::Items}, {"Lines", Property::Lines},         {"Date", Property::Date},
        {"Value", Property::Value}, {"Width", Property::Bounds},        {"Height", Property::Bounds},
        {"Left", Property::Bounds}, {"Top", Property::Bounds},          {"Columns", Property::Columns},
    };
    for (const auto& [text, property] : kNames)
        if (name == text)
            return property;
    return Property::Unknown;
}

// The control kinds that have the property; the generic ones (Checked, bounds) fit every control.
bool fits(Property property, ControlKind kind) {
    switch (property) {
    case Property::Text:
        return kind == ControlKind::Edit || kind == ControlKind::Memo || kind == ControlKind::ComboBox;
    case Property::ItemIndex:
        return kind == ControlKind::ComboBox || kind == ControlKind::ListBox;
    case Property::Items:
        return kind == ControlKind::ComboBox || kind == ControlKind::ListBox || kind == ControlKind::ListView;
    case Property::Lines:
        return kind == ControlKind::Memo;
    case Property::Date:
        return kind == ControlKind::DatePicker;
    case Property::Value:
        return kind == ControlKind::NumberEdit;
    case Property::Columns:
        return kind == ControlKind::ListView;
    case Property::Checked:
    case Property::Bounds:
        return true;
    case Property::Unknown:
        return false;
    }
    return false;
}

// Reports why the property cannot be moved; true when it can.
bool checkProperty(const PropertyHost& host, const std::string& component, const std::string& name,
                   Property property, Reporter& reporter) {
    if (property == Property::Unknown) {
        reporter.showInfo("Unknown property: " + name);
        return false;
    }
    const ControlKind kind = host.kindOf(component);
    if (fits(property, kind))
        return true;
    // Only a Columns mismatch also names the control's class in its message.
    if (property == Property::Columns)
        reporter.showInfo("Unknown LV class for object: " + component +
                          ", class: " + host.classNameOf(component));
    else
        reporter.showInfo("Unknown class for object " + component);
    return false;
}

int integerOr(std::string_view text, int fallback) {
    const auto value = parseInt(text);
    // Text that does not parse, or that lies outside int's range such as "3000000000", gives the
    // fallback.
    return value && *value >= INT32_MIN && *value <= INT32_MAX ? int(*value) : fallback;
}

std::string listViewText(const std::vector<ListViewItem>& items) {
    std::vector<std::string> lines;
    for (const ListViewItem& item : items) {
        // Every line begins with the checked marker, and the caption marker is what tells this
        // form apart from the older one when reading.
        std::string line =
            std::string(kChecked) + (item.checked ? "1" : "0") + std::string(kCaption) + item.caption;
        for (const std::string& subItem : item.subItems)
            line += std::string(kSubItem) + subItem;
        lines.push_back(std::move(line));
    }
    return join(lines, kCrLf);
}

ListViewItem listViewItemOf(const std::string& line) {
    ListViewItem item;
    const size_t caption = line.find(kCaption);
    if (caption == std::string::npos) {
        // The older form: caption, checked and selected separated by "#".
        const std::vector<std::string> fields = split(line, '#');
        // Example of the older form: "Name#1#0" gives caption "Name", checked and not selected.
        item.caption = fields[0];
        item.checked = fields.size() > 1 && fields[1] == "1";
        item.selected = fields.size() > 2 && fields[2] == "1";
        return item;
    }
    // Checked only when the text before the caption marker is exactly "<checked>1"; anything else
    // there reads as unchecked.
    item.checked = line.substr(0, caption) == std::string(kChecked) + "1";
    std::vector<std::string> parts =
        split(std::string_view(line).substr(caption + kCaption.size()), kSubItem);
    // The text up to the first "<FF>" is the caption; the remaining parts become the subitems in
    // order.
    item.caption = parts[0];
    item.subItems.assign(parts.begin() + 1, parts.end());
    return item;
}

std::string numberText(double value) {
    char buffer[64];
    // Always five decimals: 2.5 is stored as "2.50000".
    std::snprintf(buffer, sizeof buffer, "%.5f", value);
    return buffer;
}

double numberOf(std::string_view text) {
    text = trimView(text);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, trailing characters or a value out of range give 0: " 2.5 " reads 2.5 after
    // trimming, and "2,5" reads 0.
    return result.ec == std::errc() && result.ptr == text.data() + text.size() ? value : 0;
}

std::string columnsText(const std::vector<int>& widths) {
    std::vector<std::string> parts;
    for (int width : widths)
        parts.push_back(std::to_string(width));
    // Example: widths {120, 80} become "120,80".
    return join(parts, ",");
}

} // namespace

std::optional<std::string> storedPropertyValue(const PropertyHost& host, const std::string& component,
                                               const std::string& name, Reporter& reporter) {
    const Property property = propertyOf(name);
    if (!checkProperty(host, component, name, property, reporter))
        return std::nullopt;
    switch (property) {
    case Property::Text:
        // Text, items and lines are escaped so that multi-line values stay inside the section; the
        // other properties are stored as single plain values.
        return Escape(host.text(component));
    case Property::ItemIndex:
    case Property::Bounds:
        return std::to_string(host.integer(component, name));
    case Property::Checked:
        return host.checked(component) ? "1" : "0";
    case Property::Items:
        // List views keep their items in the marker form; the other list controls keep plain
        // lines.
        if (host.kindOf(component) == ControlKind::ListView)
            return Escape(listViewText(host.listViewItems(component)));
        return Escape(join(host.lines(component), kCrLf));
    case Property::Lines:
        return Escape(join(host.lines(component), kCrLf));
    case Property::Date:
        // Written with the same pattern that applyStoredPropertyValue parses.
        return formatDateTime(host.date(component), kDatePattern);
    case Property::Value:
        return numberText(host.number(component));
    case Property::Columns:
        return columnsText(host.columnWidths(component));
    case Property::Unknown:
        break;
    }
    return std::nullopt;
}

void applyStoredPropertyValue(PropertyHost& host, const std::string& component, const std::string& name,
                              const std::string& value, Reporter& reporter) {
    const Property property = propertyOf(name);
    if (!checkProperty(host, component, name, property, reporter))
        return;
    switch (property) {
    case Property::Text:
        host.setText(component, unescape(value));
        return;
    case Property::ItemIndex:
        // An unreadable item index becomes -1, while an unreadable bound becomes 0.
        host.setInteger(component, name, integerOr(value, -1));
        return;
    case Property::Bounds:
        host.setInteger(component, name, integerOr(value, 0));
        return;
    case Property::Checked:
        // Anything but "1" after trimming unchecks, "true" included.
        host.setChecked(component, trim(value) == "1");
        return;
    case Property::Items:
        if (host.kindOf(component) == ControlKind::ListView) {
            std::vector<ListViewItem> items;
            for (const std::string& line : splitLines(unescape(value)))
                items.push_back(listViewItemOf(line));
            host.setListViewItems(component, items);
            return;
        }
        host.setLines(component, splitLines(unescape(value)));
        return;
    case Property::Lines:
        host.setLines(component, splitLines(unescape(value)));
        return;
    case Property::Date:
        // A date that does not parse sets the current local time instead of leaving the control as
        // it was.
        host.setDate(component, parseDateTime(trim(value), kDatePattern).value_or(nowLocal()));
        return;
    case Property::Value:
        // Text that does not parse sets 0.
        host.setNumber(component, numberOf(value));
        return;
    case Property::Columns: {
        // Starts from the control's current widths. Stored entries beyond the control's column
        // count are ignored, and 0 or unreadable entries keep the current width. Example: current
        // {100, 100, 100} and stored "150,x,0,90" give {150, 100, 100}.
        std::vector<int> widths = host.columnWidths(component);
        const std::vector<std::string> stored = split(value, ',');
        for (size_t i = 0; i < widths.size() && i < stored.size(); ++i)
            if (const int width = integerOr(stored[i], 0); width != 0)
                widths[i] = width;
        host.setColumnWidths(component, widths);
        return;
    }
    case Property::Unknown:
        return;
    }
}

} // namespace tessix
