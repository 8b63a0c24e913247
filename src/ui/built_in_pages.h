#pragma once

namespace tessix {

class PageRegistry;
struct PageContext;

// Registers the desktop's workspace pages in the order of their tool-bar buttons.
void registerBuiltInPages(PageRegistry& registry, const PageContext& context);

} // namespace tessix
