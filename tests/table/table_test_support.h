#pragma once

#include "table/table.h"
#include "util/error.h"

#include <string>
#include <vector>

namespace tessix {

inline std::vector<std::string> columnNames(const Table& table) {
    std::vector<std::string> names;
    for (const Column& column : table.columns())
        names.push_back(column.name);
    return names;
}

// The message of the Error the action throws, or "no error".
template <class Action> std::string errorMessageOf(Action&& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

} // namespace tessix
