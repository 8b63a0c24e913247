/*
 * Builds one page of each workspace kind from the same context and hands each to the registry:
 * query, browser, table editor, compare, import and backup, in that order.
 */
#include "ui/built_in_pages.h"

#include "ui/backup/backup_workspace_page.h"
#include "ui/browser/browser_workspace_page.h"
#include "ui/compare/compare_workspace_page.h"
#include "ui/import/import_workspace_page.h"
#include "ui/query/query_workspace_page.h"
#include "ui/shell/page_registry.h"
#include "ui/table_editor/table_editor_workspace_page.h"

namespace tessix {

// Each page takes ownership through its unique pointer, and the registry receives it; the order of
// these calls is the order of registration.
void registerBuiltInPages(PageRegistry& registry, const PageContext& context) {
    registry.add(std::make_unique<QueryWorkspacePage>(context));
    registry.add(std::make_unique<BrowserWorkspacePage>(context));
    registry.add(std::make_unique<TableEditorWorkspacePage>(context));
    registry.add(std::make_unique<CompareWorkspacePage>(context));
    registry.add(std::make_unique<ImportWorkspacePage>(context));
    registry.add(std::make_unique<BackupWorkspacePage>(context));
}

} // namespace tessix
