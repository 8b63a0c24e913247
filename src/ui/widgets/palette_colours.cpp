#include "ui/widgets/palette_colours.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tessix {

namespace {

// The contrast ratio of normal text that reads well.
constexpr double kLegibleContrast = 4.5;
// Text is lifted from this lightness (of 255) upwards in these steps until it reads well.
constexpr int kLiftedTextLightness = 150;
constexpr int kLightnessStep = 8;

double channelLuminance(int channel) {
    const double value = channel / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour) {
    return 0.2126 * channelLuminance(colour.red()) + 0.7152 * channelLuminance(colour.green()) +
           0.0722 * channelLuminance(colour.blue());
}
// On a dark palette a tint keeps its hue at this lightness (of 255): a little above the usual dark bases,
// well below the light text on it.
constexpr int kDarkTintLightness = 62;

} // namespace

double contrastRatio(const QColor& one, const QColor& other) {
    const auto [darker, lighter] = std::minmax({relativeLuminance(one), relativeLuminance(other)});
    return (lighter + 0.05) / (darker + 0.05);
}

bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor legibleText(const QColor& colour, const QPalette& palette) {
    if (!isDarkPalette(palette))
        return colour;
    const auto readsWell = [&palette](const QColor& text) {
        return contrastRatio(text, palette.color(QPalette::Base)) >= kLegibleContrast &&
               contrastRatio(text, palette.color(QPalette::Window)) >= kLegibleContrast;
    };
    if (readsWell(colour))
        return colour;
    const QColor hsl = colour.toHsl();
    for (int lightness = std::max(hsl.lightness(), kLiftedTextLightness); lightness < 256;
         lightness += kLightnessStep) {
        const QColor lifted = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
        if (readsWell(lifted))
            return lifted;
    }
    return palette.color(QPalette::Text);
}

QColor tintedBackground(const QColor& tint, const QPalette& palette) {
    if (!isDarkPalette(palette))
        return tint;
    const QColor hsl = tint.toHsl();
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), kDarkTintLightness).toRgb();
}

void setTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    const QColor legible = legibleText(colour, palette);
    palette.setColor(QPalette::WindowText, legible);
    palette.setColor(QPalette::Text, legible);
    widget.setPalette(palette);
}

void setBackgroundTint(QWidget& widget, const QColor& tint, QPalette::ColorRole role) {
    // The surroundings decide, not a tint given before.
    const QPalette surroundings =
        widget.parentWidget() ? widget.parentWidget()->palette() : QGuiApplication::palette();
    QPalette palette = widget.palette();
    palette.setColor(role, tintedBackground(tint, surroundings));
    widget.setPalette(palette);
    if (role == QPalette::Window)
        widget.setAutoFillBackground(true);
}

} // namespace tessix
