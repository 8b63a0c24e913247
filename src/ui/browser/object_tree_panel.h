#pragma once

#include "project/schema_cache.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QTreeView;

namespace tessix {

class ObjectTreeModel;

// The object tree at the left of the window: the filter box, the databases box and the tree of the cached
// objects by group, with its menu. What the nodes and menu items do is the browser's; the panel says which
// node was picked.
class ObjectTreePanel : public QWidget {
    Q_OBJECT
public:
    // `typeOf` gives the cached type code of a node's text (empty for a group or an unknown name).
    ObjectTreePanel(std::function<std::string(const std::string&)> typeOf, QWidget* parent = nullptr);

    QString filterText() const;
    // Shows the objects that passed the filter; the node selected before stays selected unless
    // `forceNoSelection`, else "Tables" is.
    void showObjects(const std::vector<DatabaseObject>& objects, const std::vector<std::uint32_t>& passing,
                     bool forceNoSelection);
    // The selected node's text; empty when none.
    QString selectedText() const;
    // Selects the node of this text, if the tree shows it.
    void selectText(const QString& text);

    // The databases box: its items (sorted) and its text; filling it does not count as a choice.
    void setDatabases(const std::vector<std::string>& databases, const std::string& current);
    std::vector<std::string> databases() const;

    QTreeView* tree() const { return m_tree; }
    QLineEdit* filterEdit() const { return m_filter; }
    QComboBox* databasesBox() const { return m_databases; }
    QMenu* menu() const { return m_menu; }

signals:
    void filterChanged();
    // A node was double-clicked or Enter was pressed in the filter box.
    void openRequested(const QString& text);
    // One of the menu's items on the node the menu was opened for.
    void editRequested(const QString& text);
    void editInNewQueryRequested(const QString& text);
    void scriptToClipboardRequested(const QString& text);
    void selectTopRequested(const QString& text, int rows);
    void selectCountRequested(const QString& text);
    // A database was picked in the databases box.
    void databaseChosen(const QString& database);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void prepareMenu();
    // Selects the node the menu was opened for again and gives its text.
    QString menuNodeText();

    std::function<std::string(const std::string&)> m_typeOf;
    QLineEdit* m_filter;
    QComboBox* m_databases;
    QTreeView* m_tree;
    ObjectTreeModel* m_model;
    QMenu* m_menu = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_editInNewQuery = nullptr;
    QAction* m_top100 = nullptr;
    QAction* m_top1000 = nullptr;
    QAction* m_count = nullptr;
    QString m_menuNode;
    bool m_fillingDatabases = false;
};

} // namespace tessix
