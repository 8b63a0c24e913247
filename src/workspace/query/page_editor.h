#pragma once

#include <string>

namespace tessix {

// The editor that shows the current query page, as the page list sees it.
class PageEditor {
public:
    virtual ~PageEditor() = default;
    // The whole text (UTF-8).
    virtual std::string pageText() const = 0;
    virtual void setPageText(const std::string& text) = 0;
    virtual bool isPageModified() const = 0;
    virtual void setPageModified(bool modified) = 0;
    virtual bool isPageReadOnly() const = 0;
    // Locked: read-only on the locked background colour; otherwise writable on white.
    virtual void setPageLocked(bool locked) = 0;
};

} // namespace tessix
