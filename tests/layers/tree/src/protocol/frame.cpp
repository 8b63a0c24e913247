#include "protocol/frame.h"
#include "util/text.h"

#include <string>
