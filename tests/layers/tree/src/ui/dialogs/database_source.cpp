#include "agent/page.h"
#include "ui/window.h"
