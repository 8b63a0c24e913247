#pragma once

// The ten columns of the export and edit benchmarks' tables and rows of typical cells for them: numbers,
// dates, short texts, a few NULLs and line breaks.
#include "table/table.h"

#include <random>
#include <string>
#include <vector>

namespace tessix::bench {

inline std::vector<Column> sampleColumns() {
    return {{"id", FieldKind::Integer},          {"name", FieldKind::WideString, 50},
            {"created", FieldKind::DateTime},    {"price", FieldKind::Bcd, 0, 32, 4},
            {"active", FieldKind::Boolean},      {"ratio", FieldKind::Float},
            {"code", FieldKind::WideString, 20}, {"big", FieldKind::LargeInt},
            {"city", FieldKind::WideString, 40}, {"note", FieldKind::WideMemo}};
}

inline std::vector<Value> sampleRow(std::mt19937& random, std::int32_t id) {
    return {id,
            "Customer " + std::to_string(random() % 100000),
            DateTimeCell{36526 + double(random() % 9000000) / 1000.0},
            *Decimal::parse(std::to_string(random() % 100000) + "." + std::to_string(random() % 100)),
            bool(random() % 2),
            double(random()) / 7.0,
            "C-" + std::to_string(random() % 10000),
            std::int64_t(random()) * 1000,
            random() % 5 ? std::string("Berlin") : std::string(),
            random() % 3 ? Value{} : Value{std::string("a note\r\nof two lines")}};
}

} // namespace tessix::bench
