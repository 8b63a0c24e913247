#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessix {

class NamedLock;
class PageEditor;
class ProjectQuestions;
class Reporter;

// The query pages of the open project: the files "editor_" + number + ".sql" in the project folder, the
// sorted list of their names, the page the editor shows and the lock that keeps other running copies from
// editing it.
class QueryPages {
public:
    QueryPages(PageEditor& editor, Reporter& reporter, ProjectQuestions& questions);
    ~QueryPages();

    // Starts working on a project's folder (its pages are not loaded yet).
    void setProject(const std::filesystem::path& folder, const std::string& projectId);
    // Saves the current page, releases its lock and forgets the project, the list and the current page.
    void closeProject();
    bool active() const { return !m_folder.empty(); }

    // While a project is being opened the editor keeps its text when pages are loaded.
    bool projectLoading = false;

    // Rebuilds the list from the page files (nothing selected); only while a project is active.
    void loadEditorFiles();
    // Rebuilds the list and selects the current page again, without loading it (pages another copy made
    // or deleted appear).
    void reloadKeepingSelection();
    // When the project has no first page ("editor_001.sql"), saves the editor's text as that page and
    // makes it current.
    void ensureFirstPage();
    // Makes the page current (saving and unlocking the previous one) and selects it in the list.
    void loadEditor(const std::string& path);
    // Writes the editor to the current page when it is modified and not empty.
    void autoSaveCurrentEditor();
    // Releases and forgets the current page's lock.
    void releaseEditorMutex();

    // The file a new page goes to (see newPage).
    std::string nextPageFileName();
    // Saves the current page and makes a new page current: an empty last page is reused, else the next
    // free number; while a project is being opened a page holding the editor's text is reused first.
    void newPage();
    void previousPage();
    void nextPage();
    void firstPage();
    // Loads the page at `index` of the list (choosing it in the page list).
    void selectPage(int index);
    // Deletes a page after confirmation; the current one is replaced by its neighbour or a new page.
    void deletePage(const std::string& path);
    // Renumbers the pages 001, 002, ... in their order, unless another copy holds one of them; no page's
    // text is lost, and the editor keeps the current page's text under its new name.
    void arrangePages();
    // The listed pages whose file holds the text (any letter case); all of them for an empty text.
    std::vector<std::string> searchPages(const std::string& text) const;

    const std::vector<std::string>& names() const { return m_names; }
    int selectedIndex() const { return m_selected; }
    // The full path of the current page; empty when none.
    const std::string& currentPath() const { return m_currentPath; }
    // The path of a listed page.
    std::string pagePath(const std::string& name) const;
    // The lock name of a page: the project id + "_" + the file name, as a lock between copies.
    std::string pageLockName(const std::string& path) const;
    // Another running copy holds the page.
    bool lockedElsewhere(const std::string& path) const;

    // Called after the list or its selection changed.
    std::function<void()> onListChanged;
    // Called after the pages were renumbered.
    std::function<void()> onArranged;

private:
    bool isCurrent(const std::string& path) const;
    // Takes the lock of the current page; without it the editor is read-only.
    void lockCurrentPage();
    bool skippedForNewPage(const std::string& path) const;
    void writeEditorTo(const std::string& path);
    void selectName(const std::string& name);
    void listChanged() const;

    PageEditor& m_editor;
    Reporter& m_reporter;
    ProjectQuestions& m_questions;
    std::filesystem::path m_folder;
    std::string m_projectId;
    std::vector<std::string> m_names;
    int m_selected = -1;
    std::string m_currentPath;
    std::unique_ptr<NamedLock> m_lock;
};

// "editor_" + the number with at least three digits + ".sql".
std::string pageFileName(int number);

} // namespace tessix
