#pragma once

#include <span>
#include <string_view>

namespace tessix {

// The word lists code completion reads, in their order. Function lines that are blank or hold "//" are
// never offered, and a function listed twice is offered twice.
std::span<const std::string_view> sqlFunctions();
// The words a statement may begin with.
std::span<const std::string_view> beginStatements();
std::span<const std::string_view> dataTypes();
// Phrases the analysis treats as one word, their blanks written as "#" in its working copies.
std::span<const std::string_view> spacedStatements();

} // namespace tessix
