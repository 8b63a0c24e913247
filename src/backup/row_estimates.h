#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tessix {

// How many new rows a run will take from each table, estimated from the current maximum values (the
// next-session text of a read-only run: "...[table]", "...field=maximum", datetime lines after it) and the
// session text of the run (the table's "field=last value", 0 when the session has none): the maximum less
// the last value, never below 0. Tables without an integer field are left out.
std::map<std::string, std::int64_t> rowEstimates(std::string_view sessionText,
                                                 std::string_view maxValuesText);

} // namespace tessix
