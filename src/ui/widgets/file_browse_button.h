#pragma once

#include <QString>

class QLineEdit;
class QToolButton;

namespace tessix {

// A "..." button beside a file name box: it opens a file chooser at the box's file (or its folder) with
// `filter` (as the file dialogs take it, e.g. "TSV files (*.tsv)") and puts the chosen file into the box.
QToolButton* makeFileBrowseButton(QLineEdit& box, const QString& filter, const QString& objectName);

} // namespace tessix
