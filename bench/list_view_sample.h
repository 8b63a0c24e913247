/*
 * Builds a nine-column, 100,000-row table once, on first use, from a generator with a fixed seed,
 * so every benchmark and every run sees the same rows. Later calls return the same table.
 */
#pragma once

// A result of 100,000 orders as the agent sends it (the row number "AutoRowId" first), for the list view's
// benchmarks.

#include "table/table.h"

#include <random>
#include <string>

namespace tessix::bench {

inline constexpr int kListRows = 100000;

inline const Table& listViewSample() {
    static const Table table = [] {
        Table built;
        built.open({{"AutoRowId", FieldKind::Integer},
                    {"OrderId", FieldKind::Integer},
                    {"Customer", FieldKind::WideString},
                    {"OrderDate", FieldKind::DateTime},
                    {"Status", FieldKind::WideString},
                    {"Total", FieldKind::Bcd},
                    {"Quantity", FieldKind::LargeInt},
                    {"City", FieldKind::WideString},
                    {"Paid", FieldKind::Boolean}});
        // The cities include non-ASCII letters, and the statuses mix in a capitalised word and one
        // padded with spaces.
        const char* cities[] = {"Lisbon", "Vienna", "São Paulo", "Zürich", "Oslo", "Kraków", "Boston"};
        const char* statuses[] = {"open", "paid", "shipped", "Cancelled", " returned "};
        std::mt19937 random(7);
        built.reserveRows(kListRows);
        for (int row = 1; row <= kListRows; ++row) {
            // Cents lie in 0 to 999,999; 123456 gives the decimal "1234.56".
            const int cents = int(random() % 1000000);
            // A braced list evaluates its elements from left to right, so the generator's draws
            // always go to the columns in the same order.
            built.appendRow(
                {std::int32_t(row), std::int32_t(random() % 900000),
                 "Customer " + std::to_string(random() % 5000) + (row % 3 ? "" : " GmbH"),
                 DateTimeCell{45000.0 + double(random() % 2000000) / 1000.0},
                 std::string(statuses[random() % 5]),
                 Decimal::parse(std::to_string(cents / 100) + "." + std::to_string(cents % 100)).value(),
                 std::int64_t(random() % 100000) - 500, std::string(cities[random() % 7]),
                 random() % 2 == 0});
        }
        return built;
    }();
    return table;
}

} // namespace tessix::bench
