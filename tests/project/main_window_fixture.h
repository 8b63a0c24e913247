/*
 * Provides a fake project window and the hidden controls that the controller tests need.
 * RecordingProjectWindow turns each call from the controller into a text line in events. It
 * remembers the databases box contents and each DDL result, and it answers hasActiveTasks from a
 * flag the test sets. saw() lets a test look for a single line. addMainWindowControls registers on
 * a MemoryPropertyHost the controls that the two settings stores read and write, so loading and
 * saving a store finds its components.
 */
#pragma once

#include "project/memory_property_host.h"
#include "project/program_settings.h"
#include "project/project.h"
#include "project/project_window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tessix {

// Records what the controller asks of the window.
class RecordingProjectWindow : public ProjectWindow {
public:
    // A test sets this to make the controller see running tasks; the close test relies on it to
    // have switching refused.
    bool tasksActive = false;
    std::vector<std::string> events;
    std::vector<std::string> databases;
    std::string databaseText;

    bool hasActiveTasks() const override { return tasksActive; }
    void beginLoading(const std::string& text) override { events.push_back("begin " + text); }
    void endLoading() override { events.push_back("end"); }
    void setStatusText(const std::string& text) override { events.push_back("status " + text); }
    // Joining suffix and status with "|" lets a test check both title parts in one string.
    void showProjectTitle(const std::string& suffix, const std::string& status) override {
        events.push_back("title" + suffix + "|" + status);
    }
    // Keeps the list and the current text so that databaseBoxItems hands the same names back, as a
    // real box would.
    void showDatabases(const std::vector<std::string>& names, const std::string& current) override {
        databases = names;
        databaseText = current;
    }
    std::vector<std::string> databaseBoxItems() const override { return databases; }
    // The event includes the current count of databases, so a test can see whether the box was
    // filled before the project was reported open.
    void projectOpened(const OpenedProject& opened) override {
        events.push_back("opened " + opened.project.projectName + (opened.schemaLoaded ? " schema" : "") +
                         " backup [" + opened.backupStateFile + "] databases " +
                         std::to_string(databases.size()));
    }
    void projectClosing() override { events.push_back("closing"); }
    void projectClosed() override { events.push_back("closed"); }
    // The fixed ids, 7 here and 9 for DDL tasks, let tests match clear events to the adds that
    // produced them.
    int addTask(const std::string& text, const std::string& group) override {
        events.push_back("task " + group + " " + text);
        return 7;
    }
    void clearTask(int id) override { events.push_back("task cleared " + std::to_string(id)); }
    int addDdlTask(const std::string& text, const std::string& group) override {
        events.push_back("ddl task " + group + " " + text);
        return 9;
    }
    void clearDdlTask(int id) override { events.push_back("ddl task cleared " + std::to_string(id)); }
    void ddlGenerationFinished(const DdlGenerationResult& result) override {
        ddlResults.push_back(result);
        events.push_back("ddl finished");
    }
    // Every DDL result is kept in arrival order, alongside the plain "ddl finished" event.
    std::vector<DdlGenerationResult> ddlResults;

    bool saw(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

// The hidden controls of the main window that the two stores mirror.
inline void addMainWindowControls(MemoryPropertyHost& host) {
    // These edits are read and written by the stores directly, outside the program settings table.
    for (const char* edit : {"edLastSelectedProject", "edWorkStationId", "edBackupRelativePath"})
        host.addComponent(edit, ControlKind::Edit);
    // Each program setting becomes a check box if it is a switch and an edit otherwise, matching
    // how the stores read its value.
    for (const ProgramSetting& setting : programSettings())
        host.addComponent(setting.control,
                          setting.kind == SettingKind::Switch ? ControlKind::CheckBox : ControlKind::Edit);
    host.addComponent("edSplitterHeight", ControlKind::NumberEdit);
    // Multi-line controls get the Memo kind, and list controls the ListBox kind, so the stores
    // save their lines or items.
    for (const char* memo : {"edLastSQL", "edNewBackupTables", "edDatabases", "edColumnSizes"})
        host.addComponent(memo, ControlKind::Memo);
    for (const char* list : {"edTunnels", "cbEditors", "edSimilarProjects"})
        host.addComponent(list, ControlKind::ListBox);
}

} // namespace tessix
