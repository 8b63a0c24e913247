#pragma once

#include "project/property_host.h"

#include <optional>
#include <string>

namespace tessix {

class Reporter;

// The text a store writes for `component`.`property` (several lines joined with CR LF); nothing after
// reporting a property or control the store cannot write.
std::optional<std::string> storedPropertyValue(const PropertyHost& host, const std::string& component,
                                               const std::string& property, Reporter& reporter);

// Sets `component`.`property` from the text a store wrote for it (the section's value); reports a property
// or control the store cannot set.
void applyStoredPropertyValue(PropertyHost& host, const std::string& component, const std::string& property,
                              const std::string& value, Reporter& reporter);

} // namespace tessix
