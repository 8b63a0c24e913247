#pragma once

#include <filesystem>

namespace tessix {

// The demo database's tables and how many rows each gets.
inline constexpr int kDemoCustomers = 200;
inline constexpr int kDemoProducts = 60;
inline constexpr int kDemoOrders = 1500;

// Creates the demo sales database (customers, products, orders, order lines with keys, an index, a view and
// a trigger, a few thousand rows) at `path` unless a file is already there; the file appears complete or
// not at all. Returns true when it was created now. Throws Error when SQLite fails.
bool createDemoDatabase(const std::filesystem::path& path);

} // namespace tessix
