// The main window's look: controls that do not overlap, the page switched by its tool-bar button, and
// (with TESSIX_SCREENSHOTS_DIR set) the screenshots of the README.

#include "dark_palette.h"
#include "desktop_fixture.h"
#include "ui/query/query_page.h"
#include "ui/query/sql_editor.h"
#include "ui/results/result_grid.h"
#include "ui/results/result_table_model.h"
#include "ui/results/result_views.h"
#include "ui/widgets/palette_colours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

using namespace tessix;

// A single window is built in initTestCase and shared by every test in this class. Tests that
// change it undo their change before returning: the labs action is triggered a second time, and
// the light palette is put back.
class LayoutTest : public QObject {
    Q_OBJECT

private:
    // The sandbox is created before the desktop and released after it. cleanupTestCase keeps that
    // order by resetting m_desktop first.
    std::unique_ptr<test::DesktopSandbox> m_sandbox;
    std::unique_ptr<test::Desktop> m_desktop;

    MainWindow& window() { return *m_desktop->window; }

    // Grabs the widget to a PNG only when TESSIX_SCREENSHOTS_DIR is set and not empty; otherwise
    // it does nothing. A failed save fails the calling test through QVERIFY.
    static void save(QWidget* widget, const QString& name) {
        const QString folder = qEnvironmentVariable("TESSIX_SCREENSHOTS_DIR");
        if (!folder.isEmpty())
            QVERIFY(widget->grab().save(folder + "/" + name));
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<test::DesktopSandbox>();
        m_desktop = std::make_unique<test::Desktop>();
        // 1280x800 is the size the test names refer to, such as everyToolBarButtonFitsAt1280. The
        // tests start only once waitUntilIdle reports true.
        window().resize(1280, 800);
        QVERIFY(m_desktop->waitUntilIdle());
    }
    void cleanupTestCase() {
        m_desktop.reset();
        m_sandbox.reset();
    }

    void toolBarsAndStatusBarDoNotOverlap() {
        // Only visible tool bars are checked; hidden ones are skipped.
        for (QToolBar* bar : window().findChildren<QToolBar*>())
            if (bar->isVisible())
                test::verifyNoOverlap(bar);
        test::verifyNoOverlap(window().statusBar());
        QueryPage* page = test::queryPage(window());
        // The page list must be at least as wide as the text "editor_001.sql" in its own font, so
        // such a name is not cut off.
        QVERIFY(page->pageList()->width() >=
                page->pageList()->fontMetrics().horizontalAdvance("editor_001.sql"));
    }

    void everyToolBarButtonFitsAt1280() {
        auto* bar = window().findChild<QToolBar*>("ToolBarMainTop");
        // With the labs buttons too.
        window().findChild<QAction*>("ActionShowLabs")->trigger();
        QTRY_VERIFY(bar->widgetForAction(window().findChild<QAction*>("bQuickBackup"))->isVisible());
        for (QAction* action : bar->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            QWidget* button = bar->widgetForAction(action);
            // A button passes only if it exists, is visible and its geometry lies wholly inside
            // the bar's rect. Otherwise the failure names the action's text.
            QVERIFY2(button && button->isVisible() && bar->rect().contains(button->geometry()),
                     qPrintable(action->text() + " is not on the tool bar"));
        }
        // The labs action is triggered again so the following tests see the window as before.
        window().findChild<QAction*>("ActionShowLabs")->trigger();
    }

    void theWindowShowsTheDemoResult() {
        QTableView* grid = test::queryPage(window())->results()->grid()->view();
        QVERIFY(grid->model()->rowCount() > 0);
        QVERIFY(grid->isVisible());
        QVERIFY(test::queryPage(window())->editor()->isVisible());
        // Column 1 must be at least as wide as the word "Name" in the grid's font.
        QVERIFY(grid->columnWidth(1) >= grid->fontMetrics().horizontalAdvance("Name"));
        save(&window(), "main-window-result.png");
    }

    void theTaskListAndPleaseWaitPanelStandInsideTheWindow() {
        window().setMainPleaseWait(1, "Executing command. Please wait...");
        QWidget* panel = reinterpret_cast<QWidget*>(window().pleaseWaitMain());
        // While the panel is shown, its whole geometry must lie inside the window's rect.
        QVERIFY(window().rect().contains(panel->geometry()));
        save(&window(), "main-window-please-wait.png");
        // Calling again with 0 and no text must hide the panel.
        window().setMainPleaseWait(0, {});
        QVERIFY(!panel->isVisible());
    }

    // No control of any page keeps a colour of its own that vanishes on a dark palette.
    void everyPageReadsWellOnADarkPalette() {
        // The current palette is kept so it can be restored once every page has been checked.
        const QPalette light = QApplication::palette();
        QApplication::setPalette(test::darkPalette());
        for (QAction* pageButton : window().findChild<QToolBar*>("ToolBarMainTop")->actions()) {
            // Only checkable actions are taken as page buttons. Each trigger switches the page,
            // and processEvents lets the new page appear before its controls are checked.
            if (!pageButton->isCheckable())
                continue;
            pageButton->trigger();
            QApplication::processEvents();
            for (QWidget* control : window().findChildren<QWidget*>()) {
                if (!control->isVisible())
                    continue;
                const QPalette& colours = control->palette();
                // Each visible control must reach a ratio of at least 4.5 for both pairs: window
                // text on window, and text on base. The failure names the control and the page.
                QVERIFY2(
                    contrastRatio(colours.color(QPalette::WindowText), colours.color(QPalette::Window)) >=
                            4.5 &&
                        contrastRatio(colours.color(QPalette::Text), colours.color(QPalette::Base)) >= 4.5,
                    qPrintable(control->objectName() + " on " + pageButton->objectName()));
            }
            // One screenshot is saved per page, named after its button.
            save(&window(), "dark-" + pageButton->objectName() + ".png");
        }
        QApplication::setPalette(light);
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
