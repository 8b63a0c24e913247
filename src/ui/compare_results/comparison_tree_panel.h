#pragma once

#include "compare/compare_options.h"
#include "compare/ddl_comparison.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QLineEdit;
class QMenu;
class QTreeView;
class QWidget;

namespace tessix {

class ComparisonTreeModel;

// The comparison's left panel: the tree filter, the tree of compared objects, the visibility boxes under
// "Comparison Options:" and, hidden, the comparison switches with their fixed values. A change of the filter
// or of any box asks for a new run; the panel says which node is selected and what its menu asks for.
class ComparisonTreePanel : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonTreePanel(QWidget* parent = nullptr);

    // The switches of the hidden options panel.
    CompareOptions compareOptions() const;
    // The filter text, the kind switches and the visibility boxes.
    CompareFilter compareFilter() const;

    // Shows a run: the node of the text selected before stays selected, else the first table, else
    // "Tables"; the selection is announced either way. `objects` must outlive the next call, and may already
    // hold the new run when this is called.
    void showObjects(const std::vector<ComparedObject>& objects);
    // The selected node's text; empty when none.
    QString selectedText() const;
    // Selects the node of this text, if the tree shows it.
    void selectText(const QString& text);

    QTreeView* tree() const { return m_tree; }
    ComparisonTreeModel* model() const { return m_model; }
    QLineEdit* filterEdit() const { return m_filter; }
    QMenu* menu() const { return m_menu; }

signals:
    // The filter text or a box changed: the comparison runs again.
    void runRequested();
    // The selected node changed (its text; empty for none).
    void selectionChanged(const QString& text);
    // "Generate script to update right database >>" and "Generate script to update left database <<".
    void updateRightRequested();
    void updateLeftRequested();

private:
    QCheckBox* addBox(QWidget* parent, const char* name, const QString& caption, bool checked);
    void buildMenu();

    QLineEdit* m_filter;
    QTreeView* m_tree;
    ComparisonTreeModel* m_model;
    QMenu* m_menu = nullptr;
    QCheckBox* m_identical;
    QCheckBox* m_leftOnly;
    QCheckBox* m_rightOnly;
    QCheckBox* m_modified;
    QWidget* m_optionsPanel;
    QCheckBox* m_caseSensitive;
    QCheckBox* m_trim;
    QCheckBox* m_sortFields;
    QCheckBox* m_ignoreOwners;
    QCheckBox* m_singleLine;
    QCheckBox* m_ignoreComments;
    QCheckBox* m_tables;
    QCheckBox* m_views;
    QCheckBox* m_procedures;
    QCheckBox* m_other;
    QString m_selectedText;
};

} // namespace tessix
