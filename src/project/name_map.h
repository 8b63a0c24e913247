#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tessix {

// Hashing and equality of names without regard to ASCII case, usable with string_view keys for lookups.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const noexcept;
};

struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view first, std::string_view second) const noexcept;
};

// A hash map from names, found without regard to case.
template <class Value> using NameMap = std::unordered_map<std::string, Value, NameHash, NameEqual>;

} // namespace tessix
