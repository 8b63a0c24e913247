/*
 * Browses the cached objects in a floating panel. The left side filters the cache by name, type
 * boxes and optionally DDL text, and the right side shows the selected object's fields or DDL.
 * Typing and box clicks restart a single-shot timer whose timeout rebuilds the list through
 * showObjects. Selection changes drive showSelectedObject, which fills the fields list and the
 * text tab. Picking an object or field emits the choice with m_target, and the field generators
 * copy text to the clipboard and can ask for it in the editor.
 */
#include "ui/browser/objects_panel.h"

#include "project/project_controller.h"
#include "project/schema_names.h"
#include "ui/browser/objects_list_model.h"
#include "ui/query/sql_editor.h"
#include "ui/shell/workspace_services.h"
#include "util/strings.h"
#include "workspace/browser/name_filter.h"
#include "workspace/browser/object_filtering.h"
#include "workspace/browser/objects_panel_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Panel widths: narrow by default, wide while "Search Text" is on; at the narrow width the details
// side gets 705 - 406 = 299 pixels.
constexpr int kNarrowWidth = 705;
constexpr int kWideWidth = 1100;
constexpr int kObjectsSideWidth = 406;
// Delay after the last edit or click before the list is refiltered, so typing a whole name costs
// one rebuild.
constexpr int kLateFilterMs = 600;
// Tab indices in the order buildDetailsSide adds the tabs.
constexpr int kFieldsTab = 0;
constexpr int kTextTab = 1;

// Shared setup for both lists: whole-row selection, no editing, and rows as high as the font plus
// 4 pixels.
QTableView* newListView(const QString& objectName, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(objectName);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

} // namespace

ObjectsPanel::ObjectsPanel(WorkspaceServices& services, QWidget* window)
    : CaptionPanel("panelObjects", tr("Browse Database Objects"), window), m_services(services) {
    m_lateFilter = new QTimer(this);
    m_lateFilter->setObjectName("TimerLateFilterF8");
    m_lateFilter->setSingleShot(true);
    m_lateFilter->setInterval(kLateFilterMs);
    connect(m_lateFilter, &QTimer::timeout, this, &ObjectsPanel::onLateFilter);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_objectsSide = buildObjectsSide();
    splitter->addWidget(m_objectsSide);
    splitter->addWidget(buildDetailsSide());
    bodyLayout()->addWidget(splitter, 1);
    resize(kNarrowWidth, 520);
    splitter->setSizes({kObjectsSideWidth, kNarrowWidth - kObjectsSideWidth});
    // Starts hidden; open shows it centred.
    hide();
}

QWidget* ObjectsPanel::buildObjectsSide() {
    auto* side = new QWidget(this);
    m_filter = new QLineEdit(side);
    m_filter->setObjectName("edFilterF8");
    m_filter->installEventFilter(this);
    // textEdited is not emitted by setText, which is why editFilterByKey restarts the timer
    // itself.
    connect(m_filter, &QLineEdit::textEdited, this, &ObjectsPanel::restartLateFilter);

    // One box per group except Other; m_types is indexed by the group's value, and typeBox relies
    // on that to return nullptr for Other.
    const std::pair<ObjectGroup, const char*> types[] = {{ObjectGroup::Tables, "&Tables"},
                                                         {ObjectGroup::Views, "&Views"},
                                                         {ObjectGroup::Procedures, "&Procedures"},
                                                         {ObjectGroup::Triggers, "T&riggers"},
                                                         {ObjectGroup::Functions, "Functions"}};
    auto* typeRow = new QHBoxLayout;
    for (const auto& [group, caption] : types) {
        auto* box = new QCheckBox(tr(caption), side);
        box->setObjectName(QString("cbShow") + groupCaption(group));
        box->setChecked(true);
        connect(box, &QCheckBox::clicked, this, &ObjectsPanel::restartLateFilter);
        m_types[size_t(group)] = box;
        typeRow->addWidget(box);
    }
    typeRow->addStretch();

    m_searchText = new QCheckBox(tr("Search Text"), side);
    m_searchText->setObjectName("cbSearchText");
    // Toggling also refilters and may widen or narrow the panel.
    connect(m_searchText, &QCheckBox::clicked, this, &ObjectsPanel::searchTextToggled);

    m_objects = new ObjectsListModel(this);
    m_objectsView = newListView("lvDatabaseObjects", side);
    m_objectsView->setModel(m_objects);
    m_objectsView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_objectsView->setColumnWidth(0, 315);
    m_objectsView->installEventFilter(this);
    m_objectsView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Runs on every selection change, including the re-selection showObjects makes after a
    // rebuild.
    connect(m_objectsView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ObjectsPanel::showSelectedObject);
    connect(m_objectsView, &QTableView::doubleClicked, this, &ObjectsPanel::chooseObject);
    auto* objectMenu = new QMenu(this);
    objectMenu->setObjectName("popupEditF8Object");
    // Edit and Copy use the selected-object box's text, the name as listed.
    objectMenu->addAction(tr("Edit"), this, [this] { emit editRequested(m_selectedObject->text()); });
    objectMenu->addAction(tr("Copy"), this,
                          [this] { QApplication::clipboard()->setText(m_selectedObject->text()); });
    connect(m_objectsView, &QTableView::customContextMenuRequested, this,
            [this, objectMenu](const QPoint& at) {
                objectMenu->popup(m_objectsView->viewport()->mapToGlobal(at));
            });

    m_selectedObject = new QLineEdit(side);
    m_selectedObject->setObjectName("edSelectedObjectF8");
    m_selectedObject->setReadOnly(true);

    m_refresh = new QPushButton(tr("Refresh"), side);
    m_refresh->setObjectName("bRetrieveDBObjects");
    connect(m_refresh, &QPushButton::clicked, this, &ObjectsPanel::refreshRequested);
    auto* select = new QPushButton(tr("Select"), side);
    select->setObjectName("bSelectObjectF8");
    connect(select, &QPushButton::clicked, this, &ObjectsPanel::chooseObject);
    m_keepOpen = new QCheckBox(tr("Keep window open"), side);
    m_keepOpen->setObjectName("cbObjectsKeepOpen");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_keepOpen);
    buttons->addStretch();
    buttons->addWidget(select);

    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_filter);
    layout->addLayout(typeRow);
    layout->addWidget(m_searchText);
    layout->addWidget(m_objectsView, 1);
    layout->addWidget(m_selectedObject);
    layout->addLayout(buttons);
    return side;
}

QWidget* ObjectsPanel::buildDetailsSide() {
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("pcObjectDetailsF8");

    auto* fieldsPage = new QWidget(m_pages);
    m_fieldFilter = new QLineEdit(fieldsPage);
    m_fieldFilter->setObjectName("edFilterField");
    m_fieldFilter->installEventFilter(this);
    // textChanged rather than textEdited, so the fields list refilters at once, also when
    // editFilterByKey sets the text.
    connect(m_fieldFilter, &QLineEdit::textChanged, this, &ObjectsPanel::showSelectedObject);
    m_fields = new FieldsListModel(this);
    m_fieldsView = newListView("lvTableFields", fieldsPage);
    m_fieldsView->setModel(m_fields);
    // Extended selection lets the generators work on several fields; chosenFields falls back to
    // all rows when none is selected.
    m_fieldsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_fieldsView->setColumnWidth(0, 150);
    m_fieldsView->setColumnWidth(1, 90);
    m_fieldsView->installEventFilter(this);
    connect(m_fieldsView, &QTableView::doubleClicked, this, &ObjectsPanel::chooseField);

    auto* copyFields = new QPushButton(tr("Copy fields"), fieldsPage);
    copyFields->setObjectName("bCopyFields");
    connect(copyFields, &QPushButton::clicked, this, [this] { generate(FieldGenerator::CopyFields); });
    m_fieldOptions = new QMenu(this);
    m_fieldOptions->setObjectName("pmF8FieldOptions");
    const std::pair<const char*, FieldGenerator> options[] = {
        {"Copy field names", FieldGenerator::CopyFieldNames},
        {"Copy fields names and types", FieldGenerator::CopyFieldNamesAndTypes},
        {"Generate insert statement", FieldGenerator::InsertStatement},
        {"Generate update statement", FieldGenerator::UpdateStatement},
        {"Generate insert s.p.", FieldGenerator::InsertProcedure},
        {"Generate update s.p.", FieldGenerator::UpdateProcedure}};
    for (const auto& [caption, generator] : options)
        m_fieldOptions->addAction(tr(caption), this, [this, generator = generator] { generate(generator); });
    auto* more = new QToolButton(fieldsPage);
    more->setObjectName("bCopyFieldOptions");
    more->setText("v");
    connect(more, &QToolButton::clicked, this,
            [this, more] { m_fieldOptions->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    m_appendInEditor = new QCheckBox(tr("Append in editor"), fieldsPage);
    m_appendInEditor->setObjectName("cbAppendInEditor");
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(copyFields);
    copyRow->addWidget(more);
    copyRow->addWidget(m_appendInEditor);
    copyRow->addStretch();

    auto* fieldsLayout = new QVBoxLayout(fieldsPage);
    fieldsLayout->setContentsMargins(2, 2, 2, 2);
    fieldsLayout->addWidget(m_fieldFilter);
    fieldsLayout->addWidget(m_fieldsView, 1);
    fieldsLayout->addLayout(copyRow);
    m_pages->addTab(fieldsPage, tr("Fields"));

    m_text = new SqlEditor("SynEditObjectTextF8", m_pages);
    m_text->setReadOnly(true);
    m_pages->addTab(m_text, tr("Text"));
    return m_pages;
}

void ObjectsPanel::open() {
    showPanelCentered(this);
    m_filter->setFocus();
}

// Skips the timer's delay: any pending run is stopped and the list is rebuilt now.
void ObjectsPanel::rebuildNow() {
    m_lateFilter->stop();
    onLateFilter();
}

void ObjectsPanel::showObjects() {
    // Read before the rebuild resets the model and loses the selection.
    const QString remembered = selectedCaption();
    m_fields->rebuild({});
    ProjectController& project = m_services.projectController();
    const std::vector<DatabaseObject>& objects = project.schemaCache().objects();
    const ObjectTypeFilter types{.tables = m_types[size_t(ObjectGroup::Tables)]->isChecked(),
                                 .views = m_types[size_t(ObjectGroup::Views)]->isChecked(),
                                 .procedures = m_types[size_t(ObjectGroup::Procedures)]->isChecked(),
                                 .triggers = m_types[size_t(ObjectGroup::Triggers)]->isChecked(),
                                 .functions = m_types[size_t(ObjectGroup::Functions)]->isChecked()};
    // Left empty unless "Search Text" is checked; then filterObjects is given a way to read each
    // object's DDL through the project.
    std::function<std::string(const std::string&)> scriptOf;
    if (m_searchText->isChecked())
        scriptOf = [&project](const std::string& name) { return project.getObjectDdl(name); };
    int emptyNames = 0;
    std::vector<std::uint32_t> passing =
        filterObjects(objects, NameFilter(m_filter->text().toStdString()), scriptOf, &emptyNames, types);
    // filterObjects counts objects with empty names; any count above zero gives a single alert.
    if (emptyNames > 0)
        m_services.showAlert(tr("empty table name"));
    m_objects->rebuild(objects, std::move(passing));
    // Re-selection is case-insensitive; when the name no longer passes, the selected-object box is
    // cleared and the list keeps no selection.
    const int row = m_objects->rowOfCaption(remembered);
    if (row < 0) {
        m_selectedObject->clear();
        return;
    }
    m_objectsView->selectRow(row);
    m_objectsView->scrollTo(m_objects->index(row, 0));
}

void ObjectsPanel::setFilterText(const QString& text) {
    m_filter->setText(text);
}

void ObjectsPanel::setTypes(bool tables, bool views, bool procedures, bool triggers) {
    // Sets only these four boxes; the Functions box keeps its state.
    m_types[size_t(ObjectGroup::Tables)]->setChecked(tables);
    m_types[size_t(ObjectGroup::Views)]->setChecked(views);
    m_types[size_t(ObjectGroup::Procedures)]->setChecked(procedures);
    m_types[size_t(ObjectGroup::Triggers)]->setChecked(triggers);
}

QCheckBox* ObjectsPanel::typeBox(ObjectGroup group) const {
    return group == ObjectGroup::Other ? nullptr : m_types[size_t(group)];
}

bool ObjectsPanel::searchText() const {
    return m_searchText->isChecked();
}

bool ObjectsPanel::keepOpen() const {
    return m_keepOpen->isChecked();
}

void ObjectsPanel::setRefreshEnabled(bool enabled) {
    m_refresh->setEnabled(enabled);
}

void ObjectsPanel::restartLateFilter() {
    m_lateFilter->start();
}

void ObjectsPanel::onLateFilter() {
    m_lateFilter->stop();
    showObjects();
    // When a rebuild leaves no selection, the first row is selected, which fills the details side.
    if (m_objects->rowCount() > 0 && !m_objectsView->selectionModel()->hasSelection())
        m_objectsView->selectRow(0);
}

void ObjectsPanel::searchTextToggled(bool checked) {
    restartLateFilter();
    // The objects side's parent is the splitter the constructor created.
    auto* splitter = static_cast<QSplitter*>(m_objectsSide->parentWidget());
    // Widens only from the narrow width or less, and narrows only from exactly the wide width, so
    // a width the user chose is kept. Checking at 705 gives 1100 with a 406/694 split; unchecking
    // at 900 changes nothing.
    if (checked && width() <= kNarrowWidth)
        resize(kWideWidth, height());
    else if (!checked && width() == kWideWidth)
        resize(kNarrowWidth, height());
    else
        return;
    splitter->setSizes({kObjectsSideWidth, width() - kObjectsSideWidth});
}

QString ObjectsPanel::selectedCaption() const {
    const QModelIndexList rows = m_objectsView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return {};
    return QString::fromStdString(m_objects->objectAt(rows.first().row()).objectName);
}

void ObjectsPanel::showSelectedObject() {
    const QString caption = selectedCaption();
    // The selected field's name is read before the fields list is rebuilt, so the same field can
    // be selected again.
    const QModelIndexList previous = m_fieldsView->selectionModel()->selectedRows();
    const QString previousField =
        previous.isEmpty() ? QString() : m_fields->rows()[size_t(previous.first().row())].name;
    m_selectedObject->setText(caption);
    m_fields->rebuild({});
    if (caption.isEmpty())
        return;
    ProjectController& project = m_services.projectController();
    // Listed names may carry brackets; the bare name is used for the DDL and field lookups.
    const std::string name = stripBrackets(caption.toStdString());
    m_text->setText(QString::fromStdString(project.getObjectDdl(name)));
    const std::string type =
        m_objects->objectAt(m_objectsView->selectionModel()->selectedRows().first().row()).objectType;
    // Objects other than tables and views have no fields, so the Text tab is shown; tables switch
    // to Fields, views keep the current tab.
    if (type != "T" && type != "V") {
        m_pages->setCurrentIndex(kTextTab);
        return;
    }
    if (type == "T")
        m_pages->setCurrentIndex(kFieldsTab);
    std::vector<std::string> lines = project.schemaCache().getTableFieldList(name);
    // An empty cached field list triggers a refresh from the server and one more read; if it is
    // still empty, the list stays empty.
    if (lines.empty()) {
        m_services.showAlert(tr("Retrieving fields from server"));
        project.refreshTableFields(name);
        lines = project.schemaCache().getTableFieldList(name);
    }
    std::vector<FieldsListModel::Row> rows;
    // Only fields that pass the field filter are listed, each marked when the cache calls it a
    // primary key.
    for (const FieldRow& field : filterFieldLines(lines, NameFilter(m_fieldFilter->text().toStdString())))
        rows.push_back({QString::fromStdString(field.name), QString::fromStdString(field.type),
                        project.schemaCache().isPrimaryKeyField(name, field.name)});
    m_fields->rebuild(std::move(rows));
    const int row = m_fields->rowOfCaption(previousField);
    if (row >= 0)
        m_fieldsView->selectRow(row);
}

void ObjectsPanel::chooseObject() {
    const QString caption = selectedCaption();
    if (caption.isEmpty())
        return;
    // With "Keep window open" the panel stays and comes to the front; otherwise it hides before
    // emitting.
    if (m_keepOpen->isChecked())
        raise();
    else
        hide();
    emit objectChosen(QString::fromStdString(stripBrackets(caption.toStdString())), m_target);
}

void ObjectsPanel::chooseField() {
    const QModelIndex current = m_fieldsView->currentIndex();
    if (!current.isValid())
        return;
    const std::string field = m_fields->rows()[size_t(current.row())].name.toStdString();
    // Always hides, unlike chooseObject; the reference uses the name as listed, brackets kept, and
    // the field's name.
    hide();
    emit fieldChosen(QString::fromStdString(fieldReference(selectedCaption().toStdString(), field)),
                     m_target);
}

std::vector<FieldRow> ObjectsPanel::chosenFields() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_fieldsView->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorted so fields come out in list order, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    // No selection means all listed fields.
    if (rows.empty())
        for (int row = 0; row < m_fields->rowCount(); ++row)
            rows.push_back(row);
    std::vector<FieldRow> fields;
    for (int row : rows) {
        const FieldsListModel::Row& field = m_fields->rows()[size_t(row)];
        fields.push_back({field.name.toStdString(), field.type.toStdString()});
    }
    return fields;
}

void ObjectsPanel::generate(FieldGenerator generator) {
    const std::vector<std::string> lines =
        generateFromFields(generator, selectedCaption().toStdString(), chosenFields());
    // The clipboard gets the lines joined with CRLF; the editor request carries the line vector.
    QApplication::clipboard()->setText(QString::fromStdString(join(lines, "\r\n")));
    if (m_appendInEditor->isChecked())
        emit appendToEditorRequested(lines);
}

void ObjectsPanel::moveSelection(QTableView* view, int step) {
    const int rows = view->model()->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = view->currentIndex();
    // With 5 rows and current row 4, Down gives 5, clamped to 4; with no current row, row 0 is
    // chosen whatever the step.
    const int row = std::clamp(current.isValid() ? current.row() + step : 0, 0, rows - 1);
    view->selectRow(row);
    view->scrollTo(view->model()->index(row, 0));
}

bool ObjectsPanel::editFilterByKey(QLineEdit* filter, QKeyEvent* key) {
    const QString typed = key->text();
    // Only a single typed character, the Backspace state and the Ctrl state reach filterKeyOf;
    // FilterKey::None leaves the key to the list.
    const char32_t character = typed.size() == 1 ? char32_t(typed.at(0).unicode()) : 0;
    const FilterKey action = filterKeyOf(character, key->key() == Qt::Key_Backspace,
                                         key->modifiers().testFlag(Qt::ControlModifier));
    if (action == FilterKey::None)
        return false;
    filter->setText(QString::fromStdString(applyFilterKey(filter->text().toStdString(), action, character)));
    // The field filter refilters through its own textChanged; the objects filter listens only to
    // textEdited, which setText doesn't emit.
    if (filter == m_filter)
        restartLateFilter();
    return true;
}

bool ObjectsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return CaptionPanel::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool upDown = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    // Used only when upDown holds, so Down gives +1.
    const int step = key->key() == Qt::Key_Up ? -1 : 1;
    if (watched == m_filter) {
        if (upDown)
            moveSelection(m_objectsView, step);
        if (enter)
            chooseObject();
        // Other keys in the filter box go on to the line edit.
        return upDown || enter;
    }
    if (watched == m_fieldFilter) {
        if (upDown)
            moveSelection(m_fieldsView, step);
        return upDown;
    }
    if (watched == m_objectsView) {
        if (enter) {
            chooseObject();
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            QApplication::clipboard()->setText(m_selectedObject->text());
            return true;
        }
        // Any other key in the objects list edits the objects filter when filterKeyOf accepts it.
        return editFilterByKey(m_filter, key);
    }
    if (watched == m_fieldsView) {
        if (enter) {
            chooseField();
            return true;
        }
        return editFilterByKey(m_fieldFilter, key);
    }
    return CaptionPanel::eventFilter(watched, event);
}

} // namespace tessix
