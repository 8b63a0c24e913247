/*
 * Lets callers read and write widget properties by component name. find resolves a name to the
 * host window or one of its descendants. Each getter or setter then casts to the widget classes it
 * handles and does nothing, or returns an empty or zero value, for other widgets or an unknown
 * name. Setters block the widget's signals, so programmatic changes trigger no handlers. Dates
 * convert to and from days since 1899-12-30, with the fraction giving the time of day. Placement
 * and work area are read from the host window.
 */
#include "ui/shell/widget_property_host.h"

#include "util/strings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QWidget>

namespace tessix {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}
std::string std8(const QString& text) {
    return text.toStdString();
}

// 1899-12-30, the zero of DateValue.
const QDateTime& zeroDate() {
    // A function-local static, built on first use and shared by date and setDate.
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

QStringList toQt(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines)
        list << qt(line);
    return list;
}

} // namespace

QWidget* WidgetPropertyHost::find(const std::string& component) const {
    // The window's own name resolves to the window, because findChild searches only descendants.
    if (qt(component) == m_window.objectName())
        return &m_window;
    return m_window.findChild<QWidget*>(qt(component));
}

ControlKind WidgetPropertyHost::kindOf(const std::string& component) const {
    QWidget* widget = find(component);
    if (!widget)
        return ControlKind::Missing;
    if (qobject_cast<QLineEdit*>(widget))
        return ControlKind::Edit;
    if (qobject_cast<QPlainTextEdit*>(widget))
        return ControlKind::Memo;
    if (qobject_cast<QComboBox*>(widget))
        return ControlKind::ComboBox;
    if (qobject_cast<QListWidget*>(widget))
        return ControlKind::ListBox;
    if (qobject_cast<QTreeWidget*>(widget))
        return ControlKind::ListView;
    // Any button reports CheckBox, not only check boxes.
    if (qobject_cast<QAbstractButton*>(widget))
        return ControlKind::CheckBox;
    // QDateTimeEdit derives from QAbstractSpinBox, so it must be tested before the NumberEdit
    // check, or date pickers would report as numbers.
    if (qobject_cast<QDateTimeEdit*>(widget))
        return ControlKind::DatePicker;
    if (qobject_cast<QAbstractSpinBox*>(widget))
        return ControlKind::NumberEdit;
    return ControlKind::Other;
}

std::string WidgetPropertyHost::classNameOf(const std::string& component) const {
    QWidget* widget = find(component);
    // The most-derived class name from Qt's meta-object, such as "QLineEdit"; empty for an unknown
    // name.
    return widget ? widget->metaObject()->className() : std::string();
}

std::string WidgetPropertyHost::text(const std::string& component) const {
    QWidget* widget = find(component);
    // An unknown name gives a null widget, which fails every cast and returns an empty string.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return std8(edit->text());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        return std8(memo->toPlainText());
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return std8(combo->currentText());
    return {};
}

void WidgetPropertyHost::setText(const std::string& component, const std::string& text) {
    QWidget* widget = find(component);
    // QSignalBlocker accepts null, and every cast below then fails, so an unknown name changes
    // nothing. For a known widget, signals stay blocked until the end of the scope.
    QSignalBlocker quiet(widget);
    // On a non-editable combo, setCurrentText selects an item with matching text if one exists; on
    // an editable combo it sets the edit text.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(qt(text));
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        memo->setPlainText(qt(text));
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setCurrentText(qt(text));
}

std::vector<std::string> WidgetPropertyHost::lines(const std::string& component) const {
    QWidget* widget = find(component);
    std::vector<std::string> result;
    // Memo text is split into lines and returned at once. Combos and lists give one entry per
    // item.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        return splitLines(std8(memo->toPlainText()));
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        for (int i = 0; i < combo->count(); ++i)
            result.push_back(std8(combo->itemText(i)));
    if (auto* list = qobject_cast<QListWidget*>(widget))
        for (int i = 0; i < list->count(); ++i)
            result.push_back(std8(list->item(i)->text()));
    return result;
}

void WidgetPropertyHost::setLines(const std::string& component, const std::vector<std::string>& lines) {
    QWidget* widget = find(component);
    QSignalBlocker quiet(widget);
    // The lines are joined with newlines, the inverse of lines() for a memo.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        memo->setPlainText(toQt(lines).join('\n'));
    else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The new items replace the old ones entirely.
        combo->clear();
        combo->addItems(toQt(lines));
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        list->clear();
        list->addItems(toQt(lines));
    }
}

int WidgetPropertyHost::integer(const std::string& component, const std::string& property) const {
    QWidget* widget = find(component);
    if (!widget)
        return 0;
    if (property == "ItemIndex") {
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            return combo->currentIndex();
        if (auto* list = qobject_cast<QListWidget*>(widget))
            return list->currentRow();
        // ItemIndex on a widget without items reads as -1, like an empty selection.
        return -1;
    }
    if (property == "Width")
        return widget->width();
    if (property == "Height")
        return widget->height();
    if (property == "Left")
        return widget->x();
    if (property == "Top")
        return widget->y();
    // Unknown properties read as 0.
    return 0;
}

void WidgetPropertyHost::setInteger(const std::string& component, const std::string& property, int value) {
    QWidget* widget = find(component);
    if (!widget)
        return;
    QSignalBlocker quiet(widget);
    // Width and Height keep the other dimension, and Left and Top keep the other coordinate.
    // Example: Width 300 on a 200x50 widget gives 300x50.
    if (property == "ItemIndex") {
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->setCurrentIndex(value);
        else if (auto* list = qobject_cast<QListWidget*>(widget))
            list->setCurrentRow(value);
    } else if (property == "Width")
        widget->resize(value, widget->height());
    else if (property == "Height")
        widget->resize(widget->width(), value);
    else if (property == "Left")
        widget->move(value, widget->y());
    else if (property == "Top")
        widget->move(widget->x(), value);
}

bool WidgetPropertyHost::checked(const std::string& component) const {
    auto* button = qobject_cast<QAbstractButton*>(find(component));
    // False for an unknown name or for a widget that is not a button.
    return button && button->isChecked();
}

void WidgetPropertyHost::setChecked(const std::string& component, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(find(component));
    if (!button)
        return;
    QSignalBlocker quiet(button);
    button->setChecked(checked);
}

DateValue WidgetPropertyHost::date(const std::string& component) const {
    auto* picker = qobject_cast<QDateTimeEdit*>(find(component));
    if (!picker)
        return 0;
    // Milliseconds since the zero date, divided by 86400000 per day. Example: 1899-12-31 06:00
    // gives 108000000 / 86400000 = 1.25. Anything that is not a date picker gives 0.
    return double(zeroDate().msecsTo(picker->dateTime())) / 86400000.0;
}

void WidgetPropertyHost::setDate(const std::string& component, DateValue date) {
    auto* picker = qobject_cast<QDateTimeEdit*>(find(component));
    if (!picker)
        return;
    QSignalBlocker quiet(picker);
    // Adding ±0.5 makes the truncating cast round to the nearest millisecond for both signs.
    // Example: 0.5 gives 43200000.5, which truncates to 43200000 ms, noon on the zero date.
    picker->setDateTime(zeroDate().addMSecs(qint64(date * 86400000.0 + (date < 0 ? -0.5 : 0.5))));
}

double WidgetPropertyHost::number(const std::string& component) const {
    QWidget* widget = find(component);
    if (auto* real = qobject_cast<QDoubleSpinBox*>(widget))
        return real->value();
    if (auto* whole = qobject_cast<QSpinBox*>(widget))
        return whole->value();
    return 0;
}

void WidgetPropertyHost::setNumber(const std::string& component, double value) {
    QWidget* widget = find(component);
    QSignalBlocker quiet(widget);
    // A QSpinBox takes int(value), which truncates toward zero, so 2.9 sets 2.
    if (auto* real = qobject_cast<QDoubleSpinBox*>(widget))
        real->setValue(value);
    else if (auto* whole = qobject_cast<QSpinBox*>(widget))
        whole->setValue(int(value));
}

std::vector<ListViewItem> WidgetPropertyHost::listViewItems(const std::string& component) const {
    std::vector<ListViewItem> items;
    auto* view = qobject_cast<QTreeWidget*>(find(component));
    if (!view)
        return items;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = view->topLevelItem(i);
        ListViewItem item;
        item.caption = std8(row->text(0));
        // Caption and check state come from column 0. Columns 1 onward become sub-items, one per
        // column even when the cell is empty.
        item.checked = row->checkState(0) == Qt::Checked;
        item.selected = row->isSelected();
        for (int column = 1; column < view->columnCount(); ++column)
            item.subItems.push_back(std8(row->text(column)));
        items.push_back(std::move(item));
    }
    return items;
}

void WidgetPropertyHost::setListViewItems(const std::string& component,
                                          const std::vector<ListViewItem>& items) {
    auto* view = qobject_cast<QTreeWidget*>(find(component));
    if (!view)
        return;
    QSignalBlocker quiet(view);
    // All rows are replaced, with signals blocked so item and selection handlers do not run.
    view->clear();
    for (const ListViewItem& item : items) {
        // Constructing the item with the view as parent appends it as a top-level row.
        auto* row = new QTreeWidgetItem(view);
        row->setText(0, qt(item.caption));
        // Every row gets an explicit check state, so column 0 shows a check box.
        row->setCheckState(0, item.checked ? Qt::Checked : Qt::Unchecked);
        for (size_t i = 0; i < item.subItems.size(); ++i)
            row->setText(int(i) + 1, qt(item.subItems[i]));
        row->setSelected(item.selected);
    }
}

std::vector<int> WidgetPropertyHost::columnWidths(const std::string& component) const {
    std::vector<int> widths;
    if (auto* view = qobject_cast<QTreeWidget*>(find(component)))
        for (int i = 0; i < view->columnCount(); ++i)
            widths.push_back(view->columnWidth(i));
    return widths;
}

void WidgetPropertyHost::setColumnWidths(const std::string& component, const std::vector<int>& widths) {
    if (auto* view = qobject_cast<QTreeWidget*>(find(component)))
        for (size_t i = 0; i < widths.size() && int(i) < view->columnCount(); ++i)
            view->setColumnWidth(int(i), widths[i]);
}

bool WidgetPropertyHost::isForm() const {
    // True for a top-level window, false for a widget embedded in another.
    return m_window.isWindow();
}

void WidgetPropertyHost::setCaption(const std::string& caption) {
    m_window.setWindowTitle(qt(caption));
}

WindowPlacement WidgetPropertyHost::placement() const {
    // When the window is maximised, its normal geometry is reported, so the saved bounds are the
    // ones a restore returns to.
    const QRect bounds = m_window.isMaximized() ? m_window.normalGeometry() : m_window.geometry();
    return {bounds.x(), bounds.y(), bounds.width(), bounds.height(), m_window.isMaximized()};
}

void WidgetPropertyHost::setPlacement(const WindowPlacement& placement) {
    // Geometry is set before the maximised flag, so the given bounds become the size the window
    // returns to when restored.
    m_window.setGeometry(placement.left, placement.top, placement.width, placement.height);
    if (placement.maximised)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
}

int WidgetPropertyHost::workAreaWidth() const {
    // Falls back to the primary screen while the window has no screen, and to 1280 by 800 when
    // there is no screen at all.
    QScreen* screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 1280;
}

int WidgetPropertyHost::workAreaHeight() const {
    QScreen* screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 800;
}

} // namespace tessix
