/*
 * Keeps each declared component's values in a map keyed by name. Every value getter and setter
 * goes through get, which throws Error("Component " + name + " not found") for a name that was not
 * declared. So addComponent must come first, and setters never create components. kindOf and
 * classNameOf do not throw: they answer Missing for an undeclared name.
 */
#include "project/memory_property_host.h"

#include "util/error.h"

#include <utility>

namespace tessix {

void MemoryPropertyHost::addComponent(const std::string& component, ControlKind kind) {
    // operator[] inserts a Component with default, empty values when the name is new.
    m_components[component].kind = kind;
}

void MemoryPropertyHost::setWorkArea(int width, int height) {
    m_workAreaWidth = width;
    m_workAreaHeight = height;
}

const MemoryPropertyHost::Component& MemoryPropertyHost::get(const std::string& component) const {
    const auto found = m_components.find(component);
    if (found == m_components.end())
        throw Error("Component " + component + " not found");
    return found->second;
}

// The lookup is shared with the const get, and the const is cast away. The record belongs to the
// non-const map, so writing through the result is allowed.
MemoryPropertyHost::Component& MemoryPropertyHost::get(const std::string& component) {
    return const_cast<Component&>(std::as_const(*this).get(component));
}

ControlKind MemoryPropertyHost::kindOf(const std::string& component) const {
    const auto found = m_components.find(component);
    return found == m_components.end() ? ControlKind::Missing : found->second.kind;
}

std::string MemoryPropertyHost::classNameOf(const std::string& component) const {
    // Indexed by the integer value of the ControlKind, so the order of this list has to follow the
    // order of the enum's values.
    static const char* const kNames[] = {"",         "Edit",     "Memo",       "ComboBox",   "ListBox",
                                         "ListView", "CheckBox", "DatePicker", "NumberEdit", "Control"};
    return kNames[int(kindOf(component))];
}

std::string MemoryPropertyHost::text(const std::string& component) const {
    return get(component).text;
}
void MemoryPropertyHost::setText(const std::string& component, const std::string& text) {
    get(component).text = text;
}

std::vector<std::string> MemoryPropertyHost::lines(const std::string& component) const {
    return get(component).lines;
}
void MemoryPropertyHost::setLines(const std::string& component, const std::vector<std::string>& lines) {
    get(component).lines = lines;
}

// A property that was never set reads as 0, but the component itself must still be declared, or
// get throws.
int MemoryPropertyHost::integer(const std::string& component, const std::string& property) const {
    const auto& integers = get(component).integers;
    const auto found = integers.find(property);
    return found == integers.end() ? 0 : found->second;
}
// Creates the property on first write; an undeclared component still throws.
void MemoryPropertyHost::setInteger(const std::string& component, const std::string& property, int value) {
    get(component).integers[property] = value;
}

bool MemoryPropertyHost::checked(const std::string& component) const {
    return get(component).checked;
}
void MemoryPropertyHost::setChecked(const std::string& component, bool checked) {
    get(component).checked = checked;
}

DateValue MemoryPropertyHost::date(const std::string& component) const {
    return get(component).date;
}
void MemoryPropertyHost::setDate(const std::string& component, DateValue date) {
    get(component).date = date;
}

double MemoryPropertyHost::number(const std::string& component) const {
    return get(component).number;
}
void MemoryPropertyHost::setNumber(const std::string& component, double value) {
    get(component).number = value;
}

// Returns a copy of the items, so changing the result does not change the host until
// setListViewItems is called.
std::vector<ListViewItem> MemoryPropertyHost::listViewItems(const std::string& component) const {
    return get(component).items;
}
void MemoryPropertyHost::setListViewItems(const std::string& component,
                                          const std::vector<ListViewItem>& items) {
    get(component).items = items;
}

std::vector<int> MemoryPropertyHost::columnWidths(const std::string& component) const {
    return get(component).widths;
}
void MemoryPropertyHost::setColumnWidths(const std::string& component, const std::vector<int>& widths) {
    get(component).widths = widths;
}

} // namespace tessix
