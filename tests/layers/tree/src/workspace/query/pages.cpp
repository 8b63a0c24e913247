#include "workspace/query/pages.h"

#include "table/row.h"

#include <string>
