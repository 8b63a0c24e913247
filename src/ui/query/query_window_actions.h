#pragma once

#include <QList>

class QAction;

namespace tessix {

class QueryPage;
class WorkspacePage;
struct PageContext;

// The query editor's window-wide commands (execute, search, page switching, result views, editor size),
// made as children of the query page; `self` is the page's entry in the window.
QList<QAction*> makeQueryWindowActions(QueryPage& page, WorkspacePage& self, const PageContext& context);

} // namespace tessix
