#pragma once

#include <QString>

class QLineEdit;
class QToolButton;

namespace tessix {

// What a chooser picks for a name box.
enum class ChooserTarget { File, Folder };

// Opens a chooser at the box's file or folder (files with `filter`, as the file dialogs take it, e.g. "TSV
// files (*.tsv)") and puts the chosen one into the box as if typed; nothing changes when it is cancelled.
void chooseIntoBox(QLineEdit& box, ChooserTarget target, const QString& filter = {});

// A "..." button beside a file name box that chooses a file for it.
QToolButton* makeFileBrowseButton(QLineEdit& box, const QString& filter, const QString& objectName);

} // namespace tessix
