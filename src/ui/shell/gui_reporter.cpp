/*
 * Shows errors, information and questions in Qt message and input boxes that carry the one title
 * kTitle and are parented to dialogOwner(). The reporter's boxes go through runOnGuiThread, so a
 * worker calling them blocks until the box is closed. The question dialogs call Qt directly and so
 * must themselves be called on the GUI thread.
 */
#include "ui/shell/gui_reporter.h"

#include "ui/shell/gui_dispatcher.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace tessix {

namespace {

const QString kTitle = QStringLiteral("Tessix Studio");

} // namespace

QWidget* dialogOwner() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // When the program is not the active one, the first visible top-level window still gives the
    // box a parent; null only when none is visible.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isWindow())
            return window;
    return nullptr;
}

void GuiReporter::showError(const std::string& text) {
    // Capturing `text` by reference is sound because runOnGuiThread returns only after the lambda
    // has run.
    runOnGuiThread([&] { QMessageBox::critical(dialogOwner(), kTitle, QString::fromStdString(text)); });
}

void GuiReporter::showInfo(const std::string& text) {
    runOnGuiThread([&] { QMessageBox::information(dialogOwner(), kTitle, QString::fromStdString(text)); });
}

void GuiReporter::showNotice(const std::string& text) {
    if (m_notice)
        runOnGuiThread([&] { m_notice(text); });
}

std::optional<std::string> GuiQuestions::askText(const std::string& title, const std::string& prompt,
                                                 const std::string& proposal) {
    bool ok = false;
    QString answer =
        QInputDialog::getText(dialogOwner(), QString::fromStdString(title), QString::fromStdString(prompt),
                              QLineEdit::Normal, QString::fromStdString(proposal), &ok);
    // Cancel gives nullopt, whereas an accepted empty field gives an empty string.
    if (!ok)
        return std::nullopt;
    return answer.toStdString();
}

bool GuiQuestions::confirm(const std::string& question) {
    // Any answer but Yes, closing the box included, counts as No.
    return QMessageBox::question(dialogOwner(), kTitle, QString::fromStdString(question),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace tessix
