#include "agent/page.h"
#include "protocol/frame.h"
#include "util/text.h"
