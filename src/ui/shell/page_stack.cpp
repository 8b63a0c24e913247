/*
 * Holds one widget per workspace page and one checkable button per page, grouped in an exclusive
 * QActionGroup. Two maps tie pages to buttons and widgets to pages, so showing a page also checks
 * its button. Widgets not added through addPage, such as the settings or debug page, can be shown
 * but have no button.
 */
#include "ui/shell/page_stack.h"

#include "ui/shell/page_registry.h"

#include <QAction>
#include <QActionGroup>
#include <QSplitter>

namespace tessix {

PageStack::PageStack(QWidget* parent) : QStackedWidget(parent), m_buttons(new QActionGroup(this)) {
    setObjectName("pcMain");
}

QAction* PageStack::addPage(WorkspacePage& page) {
    page.widget()->setAccessibleName(page.caption());
    addWidget(page.widget());
    const PageAction wanted = page.action();
    auto* button = new QAction(wanted.icon, wanted.caption, this);
    button->setObjectName(wanted.objectName);
    button->setShortcuts(wanted.keys);
    button->setShortcutContext(Qt::WindowShortcut);
    button->setCheckable(true);
    // count() already includes the widget just added, so only the first page's button starts
    // checked.
    button->setChecked(count() == 1);
    m_buttons->addAction(button);
    if (wanted.labs)
        m_labButtons << button;
    // The page is captured by reference. The page object must therefore outlive the stack and its
    // buttons.
    connect(button, &QAction::triggered, this, [this, &page] { showPage(page); });
    m_buttonOf[&page] = button;
    m_pageOf[page.widget()] = &page;
    return button;
}

WorkspacePage* PageStack::currentPage() const {
    const auto found = m_pageOf.find(currentWidget());
    return found == m_pageOf.end() ? nullptr : found->second;
}

// An unregistered widget is shown without touching the buttons, so the last page's button stays
// checked.
void PageStack::showWidget(QWidget* widget) {
    const auto found = m_pageOf.find(widget);
    if (found != m_pageOf.end())
        showPage(*found->second);
    else
        setCurrentWidget(widget);
}

void PageStack::setLabsVisible(bool visible) {
    for (QAction* button : m_labButtons)
        button->setVisible(visible);
}

void PageStack::showPage(WorkspacePage& page) {
    setCurrentWidget(page.widget());
    // at() throws std::out_of_range for a page that never went through addPage.
    m_buttonOf.at(&page)->setChecked(true);
    page.activated();
}

bool PageStack::isCurrentPage(const WorkspacePage& page) const {
    return currentWidget() == page.widget();
}

QWidget* withSidePanels(const PageRegistry& pages, PageStack* stack) {
    QList<QWidget*> panels;
    pages.forEach([&panels](WorkspacePage& page) {
        if (QWidget* panel = page.sidePanel())
            panels << panel;
    });
    if (panels.isEmpty())
        return stack;
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName("splitterSidePanels");
    for (QWidget* panel : panels)
        splitter->addWidget(panel);
    splitter->addWidget(stack);
    // The stretch factor sits on the last widget, the stack, so extra width goes to it. For
    // example, two panels give sizes {240, 240, 960}.
    splitter->setStretchFactor(splitter->count() - 1, 1);
    splitter->setSizes(QList<int>(panels.size(), 240) << 960);
    return splitter;
}

} // namespace tessix
