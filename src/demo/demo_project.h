#pragma once

#include <string>
#include <string_view>

namespace tessix {

class ProjectList;

inline constexpr std::string_view kDemoProjectName = "Demo (embedded)";
inline constexpr std::string_view kDemoDatabaseFileName = "demo.db";
// What the demo project's first query page shows.
inline constexpr std::string_view kDemoFirstQuery =
    "-- Press F5 to run the whole page, or select a part of it and press F5 to run just that.\r\n"
    "select c.Name, c.City, count(o.OrderId) as Orders, round(sum(o.Total), 2) as Revenue\r\n"
    "from Customers c\r\n"
    "join Orders o on o.CustomerId = c.CustomerId\r\n"
    "group by c.CustomerId, c.Name, c.City\r\n"
    "order by Revenue desc";

// The demo database file in the settings folder.
std::string demoDatabasePath();

// Makes sure the demo database exists and the list holds the project "Demo (embedded)" on the local agent
// host over it (added and the list saved when missing); returns the project's index in the list.
int ensureDemoProject(ProjectList& projects);

} // namespace tessix
