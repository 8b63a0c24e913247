#pragma once

#include "agent/request_fields.h"

#include <string_view>

namespace tessix {

// True for a "multipart/form-data" content type, whatever its parameters.
bool isMultipartForm(std::string_view contentType);

// Adds the fields of a complete multipart/form-data body (the boundary taken from its content type): each
// part's "name" with its content. Throws Error when the body is cut or malformed (no closing delimiter, a
// part without a header end or a name), so an incomplete request never runs with the fields that arrived.
void addMultipartFields(RequestFields& fields, std::string_view contentType, std::string_view body);

} // namespace tessix
