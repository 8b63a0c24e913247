// The colours that carry a meaning stay legible on a dark palette and are left as they are on a light one.

#include "dark_palette.h"
#include "ui/query/sql_editor.h"
#include "ui/widgets/palette_colours.h"

#include <QApplication>
#include <QTest>
#include <Qsci/qscilexersql.h>
#include <algorithm>
#include <cmath>

using namespace tessix;

namespace {

// A light palette with only the four roles the checks read; against it `legibleText` and
// `tintedBackground` are expected to return their input exactly, so no other roles need setting.
QPalette lightPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(239, 239, 239));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

// WCAG's ratio for normal text.
constexpr double kLegible = 4.5;

} // namespace

// Each private slot is one Qt Test case, and each `_data` slot feeds rows to the slot of the same
// name through `QFETCH`, so every row runs the whole check on its own.
class PaletteColoursTest : public QObject {
    Q_OBJECT

private slots:
    void contrastRatioAsTheGuidelinesDefineIt() {
        // Luminance 1 for white and 0 for black gives (1 + 0.05) / (0 + 0.05) = 21, the top of the
        // scale; the next line shows the order of the two colours does not matter.
        QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(contrastRatio(Qt::white, Qt::black), 21.0);
        // Two equal colours give the bottom of the scale, 1, whatever their shade.
        QCOMPARE(contrastRatio(QColor(42, 42, 42), QColor(42, 42, 42)), 1.0);
        // Grey 118 on white lands just above the 4.5 threshold, so it is compared with a tolerance
        // of 0.01 rather than exactly.
        QVERIFY(qAbs(contrastRatio(QColor(118, 118, 118), Qt::white) - 4.54) < 0.01);
    }

    // The row names are labels only; the single column holds the colour each case passes in.
    void textColours_data() {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("left only, last values") << QColor(Qt::blue);
        QTest::newRow("differing values, cancelled") << QColor(Qt::red);
        QTest::newRow("right only") << QColor(0x80, 0, 0);
        QTest::newRow("NULL cells") << QColor(Qt::gray);
        QTest::newRow("written") << QColor(Qt::darkGreen);
    }

    void textColours() {
        QFETCH(QColor, colour);
        const QPalette dark = test::darkPalette();
        // The failure message carries the adjusted colour's hex name, so a failing row shows what
        // was produced.
        QVERIFY2(contrastRatio(legibleText(colour, dark), dark.color(QPalette::Base)) >= kLegible,
                 qPrintable(legibleText(colour, dark).name()));
        // Text can sit on Base or on Window, so the adjusted colour must pass against both.
        QVERIFY(contrastRatio(legibleText(colour, dark), dark.color(QPalette::Window)) >= kLegible);
        QCOMPARE(legibleText(colour, lightPalette()), colour);
    }

    void backgroundTints_data() {
        QTest::addColumn<QColor>("tint");
        QTest::newRow("changed cell") << QColor(255, 226, 153);
        QTest::newRow("inserted row") << QColor(204, 238, 204);
        // This row takes the editor's own locked-page constant, so the check follows that constant
        // wherever it is set.
        QTest::newRow("page held by another copy") << SqlEditor::kLockedColor;
        QTest::newRow("compared project") << QColor(135, 206, 235);
        QTest::newRow("compared history") << QColor(188, 224, 209);
        QTest::newRow("text not found") << QColor(255, 221, 221);
    }

    void backgroundTints() {
        QFETCH(QColor, tint);
        const QPalette dark = test::darkPalette();
        const QColor behindText = tintedBackground(tint, dark);
        QVERIFY2(contrastRatio(behindText, dark.color(QPalette::Text)) >= kLegible,
                 qPrintable(behindText.name()));
        // Still tinted: not the bare base.
        QVERIFY(behindText != dark.color(QPalette::Base));
        QCOMPARE(tintedBackground(tint, lightPalette()), tint);
    }

    void theEditorFollowsAPaletteChange() {
        SqlEditor editor("edTest");
        editor.setPalette(test::darkPalette());
        const QColor paper = editor.backgroundColor();
        // A ratio of at least 4.5 against white means the paper became dark after `setPalette`.
        QVERIFY(contrastRatio(paper, Qt::white) >= kLegible);
        // The cast relies on the editor's lexer being a `QsciLexerSQL`.
        auto* lexer = static_cast<QsciLexerSQL*>(editor.lexer());
        for (int style : {int(QsciLexerSQL::Default), int(QsciLexerSQL::Keyword), int(QsciLexerSQL::Comment),
                          int(QsciLexerSQL::SingleQuotedString), int(QsciLexerSQL::Number)})
            QVERIFY2(contrastRatio(lexer->color(style), paper) >= kLegible,
                     qPrintable(lexer->description(style)));

        // Locking changes the paper away from the plain dark paper while keeping it dark enough
        // for white text.
        editor.setPageLocked(true);
        QVERIFY(editor.backgroundColor() != paper);
        QVERIFY(contrastRatio(editor.backgroundColor(), Qt::white) >= kLegible);

        editor.setPalette(lightPalette());
        // After switching back to the light palette the locked paper is the exact constant;
        // unlocking then gives plain white, and the keyword colour returns to the lexer's default.
        QCOMPARE(editor.backgroundColor(), SqlEditor::kLockedColor);
        editor.setPageLocked(false);
        QCOMPARE(editor.backgroundColor(), QColor(Qt::white));
        QCOMPARE(lexer->color(QsciLexerSQL::Keyword), lexer->defaultColor(QsciLexerSQL::Keyword));
    }
};

// `QTEST_MAIN` creates the application object and runs every private slot. The `.moc` include is
// needed because a `Q_OBJECT` class is declared in this `.cpp`.
QTEST_MAIN(PaletteColoursTest)
#include "palette_colours_test.moc"
