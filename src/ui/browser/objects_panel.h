#pragma once

#include "ui/widgets/caption_panel.h"
#include "workspace/browser/field_generators.h"
#include "workspace/browser/object_kinds.h"

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace tessix {

class FieldsListModel;
class ObjectsListModel;
class SqlEditor;
class WorkspaceServices;

// Where an object chosen in the objects panel goes.
enum class PickTarget { Code, EditObject, Import, EditTable };

// The floating panel "Browse Database Objects" (F8): the filtered objects list, the fields and the text of
// the selected object, and the generators of column lists and statements. What a choice does is the
// browser's; the panel says what was chosen.
class ObjectsPanel : public CaptionPanel {
    Q_OBJECT
public:
    ObjectsPanel(WorkspaceServices& services, QWidget* window);

    // Opens the panel centred with the filter focused (the list as it is; see rebuildNow).
    void open();
    // Stops the late filter and rebuilds the list at once, selecting the first row when none is selected.
    void rebuildNow();
    // Rebuilds the list from the cache, keeping the selected row when it is still listed.
    void showObjects();

    void setFilterText(const QString& text);
    // The type check boxes but "Functions", which keeps its state.
    void setTypes(bool tables, bool views, bool procedures, bool triggers);
    PickTarget target() const { return m_target; }
    void setTarget(PickTarget target) { m_target = target; }
    bool searchText() const;
    bool keepOpen() const;
    void setRefreshEnabled(bool enabled);

    // The controls, for the keyboard and for tests.
    QLineEdit* filterEdit() const { return m_filter; }
    QTableView* objectsView() const { return m_objectsView; }
    QTableView* fieldsView() const { return m_fieldsView; }
    QLineEdit* fieldFilterEdit() const { return m_fieldFilter; }
    QLineEdit* selectedObjectEdit() const { return m_selectedObject; }
    SqlEditor* textEditor() const { return m_text; }
    QTabWidget* pages() const { return m_pages; }
    QCheckBox* typeBox(ObjectGroup group) const;
    QCheckBox* searchTextBox() const { return m_searchText; }
    QCheckBox* appendInEditorBox() const { return m_appendInEditor; }
    QCheckBox* keepOpenBox() const { return m_keepOpen; }
    QMenu* fieldOptionsMenu() const { return m_fieldOptions; }
    ObjectsListModel* objectsModel() const { return m_objects; }

    // Runs a generator on the selected fields (all when none is selected): the clipboard gets the lines, and
    // the query editor too when "Append in editor" is checked.
    void generate(FieldGenerator generator);

signals:
    // An object was chosen (double-click, Enter, "Select"); the panel is hidden unless kept open.
    void objectChosen(const QString& name, PickTarget target);
    // A field was chosen: "object.column"; the panel is already hidden.
    void fieldChosen(const QString& text, PickTarget target);
    void editRequested(const QString& name);
    void refreshRequested();
    void appendToEditorRequested(const std::vector<std::string>& lines);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildObjectsSide();
    QWidget* buildDetailsSide();
    void restartLateFilter();
    void onLateFilter();
    void showSelectedObject();
    void chooseObject();
    void chooseField();
    void searchTextToggled(bool checked);
    bool editFilterByKey(QLineEdit* filter, QKeyEvent* key);
    void moveSelection(QTableView* view, int step);
    QString selectedCaption() const;
    std::vector<FieldRow> chosenFields() const;

    WorkspaceServices& m_services;
    PickTarget m_target = PickTarget::Code;
    QLineEdit* m_filter = nullptr;
    QCheckBox* m_types[5] = {};
    QCheckBox* m_searchText = nullptr;
    QCheckBox* m_keepOpen = nullptr;
    QCheckBox* m_appendInEditor = nullptr;
    QTableView* m_objectsView = nullptr;
    ObjectsListModel* m_objects = nullptr;
    QLineEdit* m_selectedObject = nullptr;
    QPushButton* m_refresh = nullptr;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_fieldFilter = nullptr;
    QTableView* m_fieldsView = nullptr;
    FieldsListModel* m_fields = nullptr;
    QMenu* m_fieldOptions = nullptr;
    SqlEditor* m_text = nullptr;
    QTimer* m_lateFilter = nullptr;
    QWidget* m_objectsSide = nullptr;
};

} // namespace tessix
