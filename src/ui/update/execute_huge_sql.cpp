/*
 * Sends a page's text to the main client object's update dialog as an editable script, with a
 * placeholder when the page is blank.
 */
#include "ui/update/execute_huge_sql.h"

#include "client/client_dataset.h"
#include "util/strings.h"

namespace tessix {

std::string hugeSqlScript(const std::string& pageText) {
    return trim(pageText).empty() ? std::string("<enter sql>") : pageText;
}

void ExecuteHugeSql(TClientDataSetK& mainClient, const std::string& pageText, TFormApplyUpdates& dialog) {
    mainClient.PrepareUpdateDialog(hugeSqlScript(pageText), {}, true, dialog);
}

} // namespace tessix
