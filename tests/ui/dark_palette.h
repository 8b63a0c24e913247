/*
 * Builds a QPalette with dark window, base and button colours, white text and a blue highlight
 * with black text on it, for tests that run widgets under a dark theme.
 */
#pragma once

#include <QColor>
#include <QPalette>

namespace tessix::test {

// A dark palette as the dark themes of the desktops give it.
inline QPalette darkPalette() {
    QPalette palette;
    // Only the roles set here change; every other role keeps what a default-constructed QPalette
    // gives.
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(42, 42, 42));
    palette.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

} // namespace tessix::test
