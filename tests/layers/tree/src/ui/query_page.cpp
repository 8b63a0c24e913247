#include "ui/window.h"
#include "workspace/query/pages.h"
