#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

class QWidget;

namespace tessix {

// The colours that carry a meaning (a state, a difference, a warning) are chosen for a light window. On a
// dark palette they are adapted, so that they stay legible: text colours are lifted to a light tone of the
// same hue, background tints become a dim tone of it behind the palette's light text. On a light palette
// every colour is returned as it was given.

// The contrast ratio of two colours as the accessibility guidelines define it: 1 (none) to 21 (black on
// white); normal text reads well from 4.5 on.
double contrastRatio(const QColor& one, const QColor& other);

// The palette's window is dark.
bool isDarkPalette(const QPalette& palette = QGuiApplication::palette());

// `colour` as text on the palette's base.
QColor legibleText(const QColor& colour, const QPalette& palette = QGuiApplication::palette());

// `tint` as a background behind the palette's text.
QColor tintedBackground(const QColor& tint, const QPalette& palette = QGuiApplication::palette());

// Gives the widget's text the colour `colour`, legible on the widget's palette.
void setTextColour(QWidget& widget, const QColor& colour);

// Gives the widget's window (or, with `role` Base, its edit field) the background `tint`, with text that
// stays legible on it.
void setBackgroundTint(QWidget& widget, const QColor& tint, QPalette::ColorRole role = QPalette::Window);

} // namespace tessix
