#pragma once

#include "ui/shell/workspace_page.h"

#include <functional>
#include <memory>
#include <vector>

namespace tessix {

// The workspace pages of a window in their order of registration (the first is the start page). Owns the
// page objects; their widgets belong to the window's page stack.
class PageRegistry {
public:
    // Appends a page; a page whose id is taken already is refused (std::invalid_argument).
    WorkspacePage& add(std::unique_ptr<WorkspacePage> page);

    const std::vector<std::unique_ptr<WorkspacePage>>& pages() const { return m_pages; }
    bool empty() const { return m_pages.empty(); }
    // The page with this id; null when there is none.
    WorkspacePage* find(const QString& id) const;
    // The first page of this type; null when there is none.
    template <class Page> Page* find() const {
        for (const auto& page : m_pages)
            if (auto* typed = dynamic_cast<Page*>(page.get()))
                return typed;
        return nullptr;
    }

    // Escape for `current` first, then for the other pages in order, until one uses it; true when one did.
    bool routeEscape(WorkspacePage* current) const;
    // The questions the pages want answered before the window closes, in order.
    std::vector<std::string> closeQuestions() const;
    // Some page holds unsaved edits.
    bool anyModified() const;
    // Calls `reaction` for every page in order.
    void forEach(const std::function<void(WorkspacePage&)>& reaction) const;

private:
    std::vector<std::unique_ptr<WorkspacePage>> m_pages;
};

// Registers a window's pages: called once while the window is built.
using PageRegistration = std::function<void(PageRegistry& registry, const PageContext& context)>;

} // namespace tessix
