#include "ui/widgets/file_browse_button.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QToolButton>

namespace tessix {

QToolButton* makeFileBrowseButton(QLineEdit& box, const QString& filter, const QString& objectName) {
    auto* button = new QToolButton(box.parentWidget());
    button->setObjectName(objectName);
    button->setText("...");
    button->setToolTip(QObject::tr("Choose a file"));
    QObject::connect(button, &QToolButton::clicked, &box, [&box, filter, button] {
        const QString chosen = QFileDialog::getOpenFileName(button, QObject::tr("Choose a file"), box.text(),
                                                            filter + QObject::tr(";;All files (*)"));
        if (chosen.isEmpty())
            return;
        box.setText(chosen);
        emit box.textEdited(chosen);
    });
    return button;
}

} // namespace tessix
