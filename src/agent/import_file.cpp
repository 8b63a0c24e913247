/*
 * Runs the SQL text of a file in the agent folder through the page's multiple-statement execution.
 * The file name is cleaned up and checked to lie below the agent folder, to name an existing
 * regular file and to stay under the nesting depth. A thread-local counter, raised by a guard
 * object for each call, tracks how deeply import_file calls are nested on one thread.
 */
#include "agent/import_file.h"

#include "agent/page.h"
#include "agent/path_confinement.h"
#include "util/strings.h"
#include "util/text_file.h"

namespace tessix {

namespace {

// A file may import files in turn; one that imports itself must not recurse until the stack runs out.
constexpr int kMaxNesting = 16;
// Thread-local because requests run on separate worker threads, and each nests on its own.
thread_local int t_nesting = 0;

// Lowers the count on scope exit, even when execMultipleSql throws or the request ends.
struct Nesting {
    Nesting() { ++t_nesting; }
    ~Nesting() { --t_nesting; }
};

} // namespace

void importFile(Page& page, const std::string& name) {
    // Every "import_file" in the name is removed and the rest trimmed. For example, "import_file
    // data/a.sql" becomes "data/a.sql".
    std::string fileName = trim(replaceAll(name, "import_file", ""));
    std::filesystem::path relative(fileName);
    std::filesystem::path file = page.root() / relative;
    std::error_code error;
    if (fileName.empty() || relative.is_absolute() || !liesWithin(file, {page.root()}) ||
        !std::filesystem::is_regular_file(file, error))
        page.buffer().finalizeX2("error: file not found: " + fileName);
    // With kMaxNesting at 16, a 17th nested import is refused.
    if (t_nesting >= kMaxNesting)
        page.buffer().finalizeX2("error: import_file nests more than " + std::to_string(kMaxNesting) +
                                 " files deep: " + fileName);
    Nesting nesting;
    // The match is case-sensitive, so a lowercase "insert into" does not get the "--new command"
    // line placed before it.
    page.execMultipleSql(replaceAll(readTextFile(file), "INSERT INTO ", "--new command\r\nINSERT INTO "));
}

} // namespace tessix
