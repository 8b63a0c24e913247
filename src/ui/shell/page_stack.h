#pragma once

#include "ui/shell/workspace_page.h"

#include <QStackedWidget>
#include <map>

class QActionGroup;

namespace tessix {

class PageRegistry;

// The window's pages ("pcMain", tabs hidden): one widget per registered page, switched by the pages'
// tool-bar buttons (one checked at a time).
class PageStack : public QStackedWidget, public PageHost {
    Q_OBJECT
public:
    explicit PageStack(QWidget* parent);

    // Adds the page's widget (named by the page's caption for assistive tools) and makes its button
    // (checkable, window-wide keys), which the caller places.
    QAction* addPage(WorkspacePage& page);
    // The page shown; null before any was added.
    WorkspacePage* currentPage() const;

    // Shows the widget of the stack: a registered page as showPage does, another one (the debug or settings
    // page) as it is.
    void showWidget(QWidget* widget);
    // Shows or hides the buttons of the labs pages.
    void setLabsVisible(bool visible);

    void showPage(WorkspacePage& page) override;
    bool isCurrentPage(const WorkspacePage& page) const override;

private:
    QActionGroup* m_buttons;
    QList<QAction*> m_labButtons;
    std::map<const WorkspacePage*, QAction*> m_buttonOf;
    std::map<const QWidget*, WorkspacePage*> m_pageOf;
};

// The window's central widget: the pages' side panels in a splitter at the left of the stack, or the stack
// alone when no page has one.
QWidget* withSidePanels(const PageRegistry& pages, PageStack* stack);

} // namespace tessix
