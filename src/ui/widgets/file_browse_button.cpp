/*
 * Lets a line edit take a file or folder path from the platform's chooser dialogs. The chosen path
 * is written into the box and announced through the box's own edit signals, and
 * makeFileBrowseButton wires a "..." button to open such a chooser.
 */
#include "ui/widgets/file_browse_button.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QToolButton>

namespace tessix {

void chooseIntoBox(QLineEdit& box, ChooserTarget target, const QString& filter) {
    const QString chosen =
        target == ChooserTarget::Folder
            ? QFileDialog::getExistingDirectory(&box, QObject::tr("Choose a folder"), box.text())
            : QFileDialog::getOpenFileName(&box, QObject::tr("Choose a file"), box.text(),
                                           filter.isEmpty() ? QString()
                                                            : filter + QObject::tr(";;All files (*)"));
    if (chosen.isEmpty())
        return;
    box.setText(chosen);
    // Emitting textEdited and editingFinished lets listeners for typed input react as if the user
    // had typed the path, which setText alone does not trigger.
    emit box.textEdited(chosen);
    emit box.editingFinished();
}

QToolButton* makeFileBrowseButton(QLineEdit& box, const QString& filter, const QString& objectName) {
    auto* button = new QToolButton(box.parentWidget());
    button->setObjectName(objectName);
    button->setText("...");
    button->setToolTip(QObject::tr("Choose a file"));
    QObject::connect(button, &QToolButton::clicked, &box,
                     [&box, filter] { chooseIntoBox(box, ChooserTarget::File, filter); });
    return button;
}

} // namespace tessix
