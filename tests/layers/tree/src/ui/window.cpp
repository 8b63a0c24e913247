#include "ui/window.h"
#include "table/row.h"

#include <QWidget>
#include <Qsci/qsciscintilla.h>
