#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;

namespace tessix {

class ComparisonPane;

// The comparison's page content: the selected object's name and kind, the buttons, and the two panes (left
// database, right database) with the clicked line under each. The panes scroll together. Copies are done
// here; everything else is asked for by a signal.
class ComparisonView : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonView(QWidget* parent = nullptr);

    // Shows an object: its name as selected, its kind as the header writes it, `nameAndKind` (the first line
    // of copied texts) and the two panes' lines in pane markup.
    void showObject(const QString& name, const QString& kindName, const std::string& nameAndKind,
                    std::vector<std::string> leftLines, std::vector<std::string> rightLines);
    // No object: empty panes, fields and name.
    void clearObject();
    // Gives the two panes equal widths.
    void reAlignPanelsEqually();

    ComparisonPane* leftPane() const { return m_leftPane; }
    ComparisonPane* rightPane() const { return m_rightPane; }
    QLineEdit* leftLineEdit() const { return m_leftLine; }
    QLineEdit* rightLineEdit() const { return m_rightLine; }
    QLineEdit* objectNameEdit() const { return m_objectName; }
    QLineEdit* objectTypeEdit() const { return m_objectType; }
    QSplitter* splitter() const { return m_splitter; }
    // The panes' menu, prepared for `pane` as when it opens over it.
    QMenu* paneMenu(ComparisonPane* pane);

signals:
    // "Update >>" (also the left pane's menu) and "<< Update" (also the right pane's).
    void updateRightRequested();
    void updateLeftRequested();
    // "Update all >>" and "<< Update all".
    void updateAllRightRequested();
    void updateAllLeftRequested();
    // "WinMerge object".
    void diffRequested();
    // "Compare" and "Refresh Both".
    void compareRequested();
    void refreshBothRequested();

private:
    QWidget* paneColumn(ComparisonPane* pane, const char* paneName, QLineEdit* line, const char* copyName);
    void keepScrolledTogether(ComparisonPane* from, ComparisonPane* to);

    ComparisonPane* m_leftPane;
    ComparisonPane* m_rightPane;
    QLineEdit* m_leftLine;
    QLineEdit* m_rightLine;
    QLineEdit* m_objectName;
    QLineEdit* m_objectType;
    QSplitter* m_splitter;
    QMenu* m_menu;
    QAction* m_menuUpdate;
    ComparisonPane* m_menuPane = nullptr;
    std::string m_nameAndKind;
    bool m_synchronizing = false;
};

} // namespace tessix
