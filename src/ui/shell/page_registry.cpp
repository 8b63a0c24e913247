/*
 * Keeps the window's pages in registration order and answers questions over all of them: lookup by
 * id, Escape routing, close questions and the modified state. Every query walks the list from
 * front to back.
 */
#include "ui/shell/page_registry.h"

#include <stdexcept>

namespace tessix {

WorkspacePage& PageRegistry::add(std::unique_ptr<WorkspacePage> page) {
    // A duplicate id throws before anything is appended, so the registry stays unchanged.
    if (find(page->id()))
        throw std::invalid_argument("a page with the id \"" + page->id().toStdString() + "\" is registered");
    m_pages.push_back(std::move(page));
    return *m_pages.back();
}

WorkspacePage* PageRegistry::find(const QString& id) const {
    for (const auto& page : m_pages)
        if (page->id() == id)
            return page.get();
    return nullptr;
}

bool PageRegistry::routeEscape(WorkspacePage* current) const {
    if (current && current->handleEscape())
        return true;
    // The current page is skipped here so it is not asked twice.
    for (const auto& page : m_pages)
        if (page.get() != current && page->handleEscape())
            return true;
    return false;
}

std::vector<std::string> PageRegistry::closeQuestions() const {
    std::vector<std::string> questions;
    for (const auto& page : m_pages)
        if (std::string question = page->closeQuestion(); !question.empty())
            questions.push_back(std::move(question));
    return questions;
}

bool PageRegistry::anyModified() const {
    for (const auto& page : m_pages)
        if (page->isModified())
            return true;
    return false;
}

void PageRegistry::forEach(const std::function<void(WorkspacePage&)>& reaction) const {
    for (const auto& page : m_pages)
        reaction(*page);
}

} // namespace tessix
