#pragma once

// The filter rule of the object tree, the objects list and the fields list is the one the project list
// uses; it lives with the text helpers so both share one definition.
#include "util/name_filter.h"
