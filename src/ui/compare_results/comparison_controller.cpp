/*
 * Reads the two DDL files into object lists, runs the comparison with the tree panel's switches
 * and filter, and hands the run to the tree and the selected object's marked lines to the view.
 * The constructor wires the tree's and view's signals to rerun, showObject, the update methods,
 * the diff tool and compareAgain. compare keeps the file paths, history flag and dialect so
 * compareAgain can repeat the call. m_shownName is set by showObject and cleared by rerun, and it
 * decides which object the single-object update and the diff work on. Scripts go through the
 * client from the ClientForSide callback into the apply-updates dialog, and errors and notices go
 * to the Reporter.
 */
#include "ui/compare_results/comparison_controller.h"

#include "client/agent_table.h"
#include "compare/object_details.h"
#include "compare/object_update.h"
#include "project/settings_folder.h"
#include "ui/compare_results/comparison_pane.h"
#include "ui/compare_results/comparison_tree_panel.h"
#include "ui/compare_results/comparison_view.h"
#include "ui/update/apply_updates_dialog.h"
#include "util/error.h"
#include "util/reporter.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>

namespace tessix {

namespace {

// The wait cursor for the life of the object.
class BusyCursor {
public:
    // The destructor restores the cursor even when a read throws, because it runs during
    // unwinding. Copying is deleted so each set of the override cursor gets exactly one restore.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Goes through UTF-16 in both directions so that non-ASCII characters in a path are kept.
std::filesystem::path localPath(const QString& file) {
    return std::filesystem::path(file.toStdU16String());
}

QString fromPath(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

} // namespace

// Both the tree's menu and the view's buttons reach the same updateObject, so the two ways of
// asking act on the same shown object.
ComparisonController::ComparisonController(ComparisonTreePanel& tree, ComparisonView& view,
                                           Reporter& reporter, QObject* parent)
    : QObject(parent), m_tree(tree), m_view(view), m_reporter(reporter) {
    connect(&m_tree, &ComparisonTreePanel::runRequested, this, &ComparisonController::rerun);
    connect(&m_tree, &ComparisonTreePanel::selectionChanged, this, &ComparisonController::showObject);
    connect(&m_tree, &ComparisonTreePanel::updateRightRequested, this,
            [this] { updateObject(UpdatedSide::Right); });
    connect(&m_tree, &ComparisonTreePanel::updateLeftRequested, this,
            [this] { updateObject(UpdatedSide::Left); });
    connect(&m_view, &ComparisonView::updateRightRequested, this,
            [this] { updateObject(UpdatedSide::Right); });
    connect(&m_view, &ComparisonView::updateLeftRequested, this, [this] { updateObject(UpdatedSide::Left); });
    connect(&m_view, &ComparisonView::updateAllRightRequested, this,
            [this] { updateDatabase(UpdatedSide::Right); });
    connect(&m_view, &ComparisonView::updateAllLeftRequested, this,
            [this] { updateDatabase(UpdatedSide::Left); });
    connect(&m_view, &ComparisonView::diffRequested, this, &ComparisonController::openDiffTool);
    connect(&m_view, &ComparisonView::compareRequested, this, &ComparisonController::compareAgain);
    // m_run is still empty here, so the tree starts with its fixed categories and no objects.
    m_tree.showObjects(m_run);
}

bool ComparisonController::compare(const QString& leftDdlFile, const QString& rightDdlFile,
                                   bool rightIsHistory, ScriptDialect dialect) {
    m_leftFile = leftDdlFile;
    m_rightFile = rightDdlFile;
    m_rightIsHistory = rightIsHistory;
    m_dialect = dialect;
    // The panes are cleared before the existence check, so a missing file clears them while the
    // objects, m_run and the tree stay as they were.
    m_view.reAlignPanelsEqually();
    m_view.clearObject();
    if (!QFileInfo::exists(leftDdlFile) || !QFileInfo::exists(rightDdlFile))
        return false;
    m_reporter.showNotice("Parsing...");
    // The owner switch is read here because readDdlFile takes it, so it affects parsing and not
    // only the comparison.
    const bool ignoreOwners = m_tree.compareOptions().ignoreOwners;
    try {
        const BusyCursor busy;
        // Both files are read into locals first, so if the second read throws, m_left and m_right
        // keep the previous objects.
        std::vector<DdlObject> left = readDdlFile(localPath(leftDdlFile), ignoreOwners);
        std::vector<DdlObject> right = readDdlFile(localPath(rightDdlFile), ignoreOwners);
        m_left = std::move(left);
        m_right = std::move(right);
    } catch (const Error& error) {
        m_reporter.showError(error.what());
        return false;
    }
    rerun();
    return true;
}

bool ComparisonController::compareAgain() {
    // m_leftFile is set on every compare call, even one that then fails, so this repeats the last
    // attempt and is empty only before the first one.
    if (m_leftFile.isEmpty())
        return false;
    return compare(m_leftFile, m_rightFile, m_rightIsHistory, m_dialect);
}

void ComparisonController::resetObjects() {
    // With both lists empty, the run is empty and the tree shows only its fixed categories.
    m_left.clear();
    m_right.clear();
    rerun();
}

void ComparisonController::rerun() {
    // Runs on every filter keystroke and box toggle, so a large pair of files is compared again
    // each time.
    const BusyCursor busy;
    // The tree reads m_run in place and is reset right after, before anything paints.
    m_run = compareDdlObjects(m_left, m_right, m_tree.compareOptions(), m_tree.compareFilter());
    // Cleared so that nothing is the update or diff target until the tree announces its selection;
    // showObjects does that, and the announcement reaches showObject, which sets the name again.
    m_shownName.clear();
    m_view.clearObject();
    m_tree.showObjects(m_run);
}

void ComparisonController::showObject(const QString& name) {
    const std::optional<ObjectDetails> details = objectDetails(m_left, m_right, name.toStdString());
    // A category caption or a name in neither file gives no details, so both panes are emptied.
    if (!details) {
        m_shownName.clear();
        m_view.clearObject();
        return;
    }
    m_shownName = name;
    MarkedPanes panes = markedPanes(*details);
    m_view.showObject(name, QString::fromStdString(details->kindName), details->nameAndKind,
                      std::move(panes.left), std::move(panes.right));
}

std::shared_ptr<AgentTable> ComparisonController::updatableClient(UpdatedSide side) {
    // An unset callback and a callback that returns null are treated alike.
    std::shared_ptr<AgentTable> client = m_clientForSide ? m_clientForSide(side) : nullptr;
    if (client)
        return client;
    // The right side's message depends on whether the right file is a history copy.
    m_reporter.showNotice(side == UpdatedSide::Right ? std::string(rightNotUpdatableMessage(m_rightIsHistory))
                                                     : std::string("Left database cannot be updated"));
    return nullptr;
}

void ComparisonController::updateObject(UpdatedSide side) {
    // Uses the shown object rather than the tree's current node; when no object is shown, nothing
    // happens and no notice is given.
    const std::optional<ObjectDetails> details = objectDetails(m_left, m_right, m_shownName.toStdString());
    if (!details)
        return;
    const std::shared_ptr<AgentTable> client = updatableClient(side);
    if (!client)
        return;
    const ObjectUpdate update = objectUpdate(*details, m_shownName.toStdString(), side);
    showScript(*client, update.script, update.note);
}

void ComparisonController::updateDatabase(UpdatedSide side) {
    // An empty run returns before any client is asked for, so no notice is shown either.
    if (m_run.empty())
        return;
    const std::shared_ptr<AgentTable> client = updatableClient(side);
    if (!client)
        return;
    // The script covers the objects of the last run, that is, only those that passed the tree's
    // filter and boxes.
    const ObjectUpdate update = databaseUpdate(m_run, side, m_dialect);
    showScript(*client, update.script, update.note);
}

void ComparisonController::showScript(AgentTable& client, const std::string& script,
                                      const std::string& note) {
    // The dialog is parented to the view's window and lives only for the length of this call.
    QtApplyUpdates dialog(m_view.window());
    client.previewScript(script, note, false, dialog);
}

void ComparisonController::openDiffTool() {
    const QString command = m_diffTool ? m_diffTool().trimmed() : QString();
    // A setting made only of whitespace counts as unset, because it is trimmed first.
    if (command.isEmpty()) {
        m_reporter.showNotice("No diff program is set: choose one in the setting \"Diff tool\"");
        return;
    }
    const std::optional<ObjectDetails> details = objectDetails(m_left, m_right, m_shownName.toStdString());
    // With no shown object the name is empty, and the files are still written from whatever the
    // panes hold.
    const std::string nameAndKind = details ? details->nameAndKind : std::string();
    std::pair<std::filesystem::path, std::filesystem::path> files;
    try {
        const std::filesystem::path folder =
            m_temporaryFolder.empty() ? std::filesystem::path(temporaryFolder()) : m_temporaryFolder;
        // The panes' lines are passed as they were set, with their markup included.
        files = writeDiffFiles(folder, nameAndKind, m_view.leftPane()->lines(), m_view.rightPane()->lines());
    } catch (const Error& error) {
        m_reporter.showError(error.what());
        return;
    }
    // The setting may carry the program's own arguments; no shell reads it.
    QStringList arguments = QProcess::splitCommand(command);
    const QString program = arguments.takeFirst();
    // The two file paths follow the setting's own arguments; for example, "tool -x" starts "tool"
    // with "-x", the first path and the second path.
    arguments << fromPath(files.first) << fromPath(files.second);
    // The tool is started detached and is not waited for; only a failure to start it is reported.
    if (!QProcess::startDetached(program, arguments))
        m_reporter.showError("Cannot start the diff tool \"" + program.toStdString() +
                             "\": check the setting \"Diff tool\"");
}

} // namespace tessix
