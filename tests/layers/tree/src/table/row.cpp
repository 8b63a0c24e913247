#include "table/row.h"
#include "protocol/frame.h"
