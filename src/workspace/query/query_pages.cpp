/*
 * Manages a project's query page files and the editor that shows one of them. m_names holds the
 * folder's page names sorted ignoring case, and m_selected indexes it. m_currentPath names the
 * shown page, whose named lock m_lock keeps other running copies from editing it. Switching goes
 * through loadEditor, which saves the old page, drops its lock, reads the new one and locks it.
 * newPage, deletePage and arrangePages rebuild the list from the folder before changing it, and
 * listChanged notifies after list or selection changes.
 */
#include "workspace/query/query_pages.h"

#include "project/named_lock.h"
#include "project/project_operations.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"
#include "util/utf8.h"
#include "workspace/query/page_editor.h"
#include "workspace/query/page_renumbering.h"

#include <algorithm>
#include <cstdio>

namespace tessix {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kEmptyPageSize = 3; // a byte-order mark and nothing else

std::string fileNameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// Names that differ in letter case only are distinct files here; they keep a fixed order too.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    // The exact comparison breaks ties, so "Editor_1.sql" and "editor_1.sql" still get a strict,
    // repeatable order.
    const std::string lowerA = toLowerAscii(a);
    const std::string lowerB = toLowerAscii(b);
    return lowerA != lowerB ? lowerA < lowerB : a < b;
}

bool isPageFileName(const std::string& name) {
    std::string lower = toLowerAscii(name);
    // Matches any name starting "editor" and ending ".sql" in any letter case, so the temporary
    // names used while arranging are listed as well.
    return startsWith(lower, "editor") && endsWith(lower, ".sql");
}

std::string readPage(const std::string& path) {
    try {
        // An unreadable page reads as empty text instead of stopping the caller.
        return readTextFile(path);
    } catch (const Error&) {
        return {};
    }
}

bool isEmptyPageFile(const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error))
        return true;
    // A missing file, or one no bigger than the byte-order mark, counts as empty and can take a
    // new page; a size that cannot be read yields the largest value, so that file is not reused.
    return fs::file_size(path, error) <= kEmptyPageSize;
}

int numberOfName(const std::string& name) {
    std::string digits;
    // All digits of the name are joined, so "editor_012.sql" gives 12 and a name without digits
    // gives 0.
    for (char c : name)
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    return int(parseInt(digits).value_or(0));
}

} // namespace

std::string pageFileName(int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::string("editor_") + digits + ".sql";
}

QueryPages::QueryPages(PageEditor& editor, Reporter& reporter, ProjectQuestions& questions)
    : m_editor(editor), m_reporter(reporter), m_questions(questions) {}

QueryPages::~QueryPages() = default;

void QueryPages::setProject(const fs::path& folder, const std::string& projectId) {
    m_folder = folder;
    m_projectId = projectId;
}

void QueryPages::closeProject() {
    autoSaveCurrentEditor();
    releaseEditorMutex();
    m_folder.clear();
    m_projectId.clear();
    m_names.clear();
    m_selected = -1;
    m_currentPath.clear();
    listChanged();
}

std::string QueryPages::pagePath(const std::string& name) const {
    return (m_folder / name).string();
}

std::string QueryPages::pageLockName(const std::string& path) const {
    return lockNameOf(m_projectId + "_" + fileNameOf(path));
}

bool QueryPages::lockedElsewhere(const std::string& path) const {
    try {
        // tryAcquire returning null means another copy holds the lock; if asking fails, the page
        // counts as not held elsewhere.
        return NamedLock::tryAcquire(pageLockName(path)) == nullptr;
    } catch (const Error&) {
        return false;
    }
}

bool QueryPages::isCurrent(const std::string& path) const {
    return !m_currentPath.empty() && equalsIgnoreCase(fileNameOf(path), fileNameOf(m_currentPath));
}

void QueryPages::loadEditorFiles() {
    if (!active())
        return;
    m_names.clear();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder, error)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && isPageFileName(name))
            m_names.push_back(name);
    }
    std::sort(m_names.begin(), m_names.end(), lessIgnoringCase);
    m_selected = -1;
    listChanged();
}

void QueryPages::reloadKeepingSelection() {
    const std::string currentName = fileNameOf(m_currentPath);
    loadEditorFiles();
    selectName(currentName);
}

void QueryPages::ensureFirstPage() {
    const std::string first = pagePath(pageFileName(1));
    if (!active() || fs::exists(first))
        return;
    writeEditorTo(first);
    loadEditor(first);
}

void QueryPages::loadEditor(const std::string& path) {
    // Paths compare ignoring case, so asking for the shown page under another letter case neither
    // saves nor re-locks it.
    if (!equalsIgnoreCase(path, m_currentPath)) {
        autoSaveCurrentEditor();
        releaseEditorMutex();
        // While a project opens, the editor keeps its text; only the path, modified flag and lock
        // move to the new page.
        if (!projectLoading) {
            m_editor.setPageText({});
            if (fs::exists(path))
                m_editor.setPageText(readPage(path));
        }
        m_editor.setPageModified(false);
        m_currentPath = path;
        lockCurrentPage();
    }
    const std::string name = fileNameOf(path);
    // An exact match here, unlike selectName: a page just written by newPage is added to the list,
    // and the list is sorted again.
    if (std::none_of(m_names.begin(), m_names.end(), [&](const std::string& n) { return n == name; })) {
        m_names.push_back(name);
        std::sort(m_names.begin(), m_names.end(), lessIgnoringCase);
    }
    selectName(name);
}

void QueryPages::lockCurrentPage() {
    const std::string lockName = pageLockName(m_currentPath);
    try {
        m_lock = NamedLock::tryAcquire(lockName);
        // A null lock means another copy holds the page, so the editor turns read-only; if locking
        // throws, the editor stays writable and only a notice is shown.
        m_editor.setPageLocked(m_lock == nullptr);
    } catch (const Error&) {
        m_editor.setPageLocked(false);
        m_reporter.showNotice("could not set mutex: " + lockName);
    }
}

void QueryPages::autoSaveCurrentEditor() {
    if (m_currentPath.empty() || !m_editor.isPageModified())
        return;
    std::string text = m_editor.pageText();
    // An empty editor is not written, so clearing the text never empties the page file through
    // autosave.
    if (text.empty())
        return;
    writeEditorTo(m_currentPath);
}

void QueryPages::releaseEditorMutex() {
    m_lock.reset();
}

void QueryPages::writeEditorTo(const std::string& path) {
    try {
        writeTextFileLines(path, splitLines(m_editor.pageText()));
        m_editor.setPageModified(false);
    } catch (const Error& error) {
        m_reporter.showError(error.what());
    }
}

bool QueryPages::skippedForNewPage(const std::string& path) const {
    // For the shown page, the editor's read-only state stands for the lock result taken when it
    // was loaded.
    if (isCurrent(path))
        return m_editor.isPageReadOnly();
    return lockedElsewhere(path);
}

std::string QueryPages::nextPageFileName() {
    if (projectLoading) {
        // While opening, an existing page that is not held elsewhere and whose trimmed text equals
        // the editor's is reused instead of writing a duplicate.
        const std::string wanted = trim(m_editor.pageText());
        for (const std::string& name : m_names) {
            const std::string path = pagePath(name);
            if (!skippedForNewPage(path) && trim(readPage(path)) == wanted)
                return path;
        }
    }
    // Starts one below the last listed page's number, so that page is tried first: with
    // "editor_005.sql" last, 5 is checked, then 6, 7 and so on until a file is missing or empty
    // and not held elsewhere.
    int number = m_names.empty() ? 0 : std::max(numberOfName(m_names.back()) - 1, 0);
    while (true) {
        ++number;
        const std::string path = pagePath(pageFileName(number));
        if (!skippedForNewPage(path) && isEmptyPageFile(path))
            return path;
    }
}

void QueryPages::newPage() {
    if (!active())
        return;
    autoSaveCurrentEditor();
    loadEditorFiles();
    const std::string path = nextPageFileName();
    if (!projectLoading)
        m_editor.setPageText({});
    writeEditorTo(path);
    loadEditor(path);
}

void QueryPages::selectPage(int index) {
    if (index < 0 || index >= int(m_names.size()))
        return;
    m_selected = index;
    loadEditor(pagePath(m_names[size_t(index)]));
}

void QueryPages::previousPage() {
    if (m_selected > 0)
        selectPage(m_selected - 1);
}

void QueryPages::nextPage() {
    if (m_selected >= 0 && m_selected + 1 < int(m_names.size()))
        selectPage(m_selected + 1);
}

void QueryPages::firstPage() {
    selectPage(0);
}

void QueryPages::deletePage(const std::string& path) {
    const bool current = isCurrent(path);
    if (!m_questions.confirm(current ? "Delete CURRENT page?" : "Delete page?"))
        return;
    // Kept because loadEditorFiles resets the selection to -1.
    const int remembered = m_selected;
    std::error_code error;
    fs::remove(path, error);
    if (!current) {
        reloadKeepingSelection();
        return;
    }
    releaseEditorMutex();
    loadEditorFiles();
    // Cleared before any page loads, so the autosave inside loadEditor finds no current page and
    // does not write the deleted file back.
    m_currentPath.clear();
    m_editor.setPageText({});
    m_editor.setPageModified(false);
    // The following page slides into the deleted one's index: of 001, 002, 003 with 002 deleted at
    // index 1, 003 becomes current. When the last page was deleted, the new last page is chosen,
    // and with none left a new page is made.
    if (remembered >= 0 && remembered < int(m_names.size()))
        selectPage(remembered);
    else if (!m_names.empty())
        selectPage(int(m_names.size()) - 1);
    else
        newPage();
}

void QueryPages::arrangePages() {
    if (!active())
        return;
    const std::string currentName = fileNameOf(m_currentPath);
    if (!m_currentPath.empty() && !m_lock)
        m_reporter.showInfo("Could not verify mutex for current editor: " + currentName);
    // The folder, not the list, says which pages exist: a page another copy made must not be overlooked.
    loadEditorFiles();
    // Any other page held by another copy stops the arrangement before any file is renamed.
    for (const std::string& name : m_names)
        if (!equalsIgnoreCase(name, currentName) && lockedElsewhere(pagePath(name))) {
            m_reporter.showInfo("Editor is locked in another session: " + name);
            selectName(currentName);
            return;
        }
    // Saved before renaming, so the file that moves holds the editor's latest text.
    autoSaveCurrentEditor();
    const std::vector<PageRename> renames = pageRenumbering(m_names);
    if (renames.empty()) {
        selectName(currentName);
        m_reporter.showInfo("No arrangements were performed.");
        return;
    }
    // The lock name is built from the file name, so the lock is dropped before the renames and
    // taken again under the new name, but only if it was held.
    const bool holdingCurrent = m_lock != nullptr;
    releaseEditorMutex();
    const RenumberOutcome outcome = renumberPageFiles(m_folder, renames);
    // The editor keeps its text and modified state: only the name of the page it shows changes.
    if (auto moved = outcome.nowNamed.find(currentName); moved != outcome.nowNamed.end())
        m_currentPath = pagePath(moved->second);
    if (holdingCurrent)
        lockCurrentPage();
    loadEditorFiles();
    selectName(fileNameOf(m_currentPath));
    if (!outcome.failures.empty())
        m_reporter.showError("Some editors kept another name:\n" + join(outcome.failures, "\n"));
    m_reporter.showInfo("Arrangement completed for " + std::to_string(outcome.moved) + " editors");
    if (onArranged)
        onArranged();
}

std::vector<std::string> QueryPages::searchPages(const std::string& text) const {
    const std::string wanted = toLowerUtf8(text);
    std::vector<std::string> found;
    for (const std::string& name : m_names) {
        const std::string path = pagePath(name);
        if (!fs::exists(path))
            continue;
        // Both sides are lowered as UTF-8, so letter case is ignored beyond ASCII; only listed
        // pages whose file still exists are searched.
        if (wanted.empty() || contains(toLowerUtf8(readPage(path)), wanted))
            found.push_back(name);
    }
    return found;
}

void QueryPages::selectName(const std::string& name) {
    auto found = std::find_if(m_names.begin(), m_names.end(), [&](const std::string& candidate) {
        return equalsIgnoreCase(candidate, name);
    });
    // -1 when no listed name matches, ignoring letter case; listeners are told in both cases.
    m_selected = found == m_names.end() ? -1 : int(found - m_names.begin());
    listChanged();
}

void QueryPages::listChanged() const {
    if (onListChanged)
        onListChanged();
}

} // namespace tessix
