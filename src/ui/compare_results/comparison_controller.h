#pragma once

#include "compare/ddl_comparison.h"
#include "compare/ddl_object.h"
#include "compare/update_script.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace tessix {

class AgentTable;
class ComparisonTreePanel;
class ComparisonView;
class Reporter;

// Owns the current comparison: the objects of the two DDL files, the last run shown in the tree, and what
// the panes show of the selected object. It re-runs on every change of the tree's filter or boxes, shows the
// selected object, and turns the buttons into update scripts, copies and the external diff.
class ComparisonController : public QObject {
    Q_OBJECT
public:
    // The client whose agent takes the scripts for a side; null when that side cannot be updated.
    using ClientForSide = std::function<std::shared_ptr<AgentTable>(UpdatedSide)>;
    // The diff program setting "Diff tool": a program, with arguments when it needs some; empty when unset.
    using DiffTool = std::function<QString()>;

    // Errors go to `reporter` as error boxes, the alerts as notices.
    ComparisonController(ComparisonTreePanel& tree, ComparisonView& view, Reporter& reporter,
                         QObject* parent = nullptr);

    void setClientForSide(ClientForSide clientForSide) { m_clientForSide = std::move(clientForSide); }
    void setDiffTool(DiffTool diffTool) { m_diffTool = std::move(diffTool); }
    // The folder "1.txt" and "2.txt" go to; the program's temporary folder unless set.
    void setTemporaryFolder(std::filesystem::path folder) { m_temporaryFolder = std::move(folder); }

    // Reads both DDL files and runs the comparison. With a file missing only the panes are cleared (the
    // objects and the tree stay); a file that cannot be read is reported and changes nothing.
    // `rightIsHistory` says the right file is a history copy; `dialect` is the database the whole-database
    // scripts are for. True when both files were read.
    bool compare(const QString& leftDdlFile, const QString& rightDdlFile, bool rightIsHistory,
                 ScriptDialect dialect);
    // "Compare": the last two files again.
    bool compareAgain();
    // Forgets the objects of both files and empties the tree and the panes.
    void resetObjects();
    // A run on the objects already read, with the tree's filter and boxes now.
    void rerun();
    // Shows the object of a node's text (nothing for a category or an unknown name).
    void showObject(const QString& name);

    // "Update >>" (UpdatedSide::Right) and "<< Update" (Left): the selected object's script in the "Update
    // database" dialog.
    void updateObject(UpdatedSide side);
    // "Update all >>" and "<< Update all": the script of every object that differs.
    void updateDatabase(UpdatedSide side);
    // "WinMerge object": writes "1.txt" and "2.txt" and starts the diff tool with their paths.
    void openDiffTool();

    // The last run, in tree order.
    const std::vector<ComparedObject>& run() const { return m_run; }

private:
    // The client for the side, or null after saying why that side takes no script.
    std::shared_ptr<AgentTable> updatableClient(UpdatedSide side);
    void showScript(AgentTable& client, const std::string& script, const std::string& note);

    ComparisonTreePanel& m_tree;
    ComparisonView& m_view;
    Reporter& m_reporter;
    ClientForSide m_clientForSide;
    DiffTool m_diffTool;
    std::filesystem::path m_temporaryFolder;
    QString m_leftFile;
    QString m_rightFile;
    bool m_rightIsHistory = false;
    ScriptDialect m_dialect = ScriptDialect::SqlServer;
    std::vector<DdlObject> m_left;
    std::vector<DdlObject> m_right;
    std::vector<ComparedObject> m_run;
    QString m_shownName; // the node text whose object the panes show; empty for none
};

} // namespace tessix
