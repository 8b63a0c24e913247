#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessix {

class AgentTable;

// One agent request in flight.
struct TaskRow {
    std::string id;    // decimal text of the task counter
    std::string text;  // gets "[c] " in front once cancelled
    std::string group; // two characters: who hears of a cancel
    std::shared_ptr<AgentTable> cds;
};

// The active-task list: every request handed to a worker has a row until its owner clears it. The list
// shares the ownership of each request's client object, so clearing a row frees the object once its worker
// has let go of it too (a cancelled one stays with its worker until the exchange returns).
class TaskList {
public:
    // Told about a cancel of its group; `cds` is null for a task registered without a client object.
    using CancelHandler = std::function<void(AgentTable* cds)>;

    // Appends a row with the next id (the first is "1") and stores the id in the object's request state.
    int addTask(const std::string& text, const std::string& group, std::shared_ptr<AgentTable> cds);

    // Removes the first row with this id.
    void clearTaskById(int id);
    // Removes the object's row.
    void clearTask(const AgentTable& cds);
    // Removes the object's row and drops the list's share of the object.
    void clearTaskAndFreeAgentTable(const AgentTable& cds);

    // Cancels the request of the row at `index`: "[c] " before its text (once), the object's Cancel (when
    // the row has one), then the group's cancel handler. The row stays until its owner clears it.
    void cancelTask(size_t index);
    // cancelTask on the first row of the group; nothing when there is none.
    void cancelTaskByGroupId(const std::string& group);

    // The owner of a task group, told about each cancel of that group.
    void setGroupCancelHandler(const std::string& group, CancelHandler handler);

    bool tasksInProgress() const { return !m_rows.empty(); }
    const std::vector<TaskRow>& rows() const { return m_rows; }

    // Called after every change of the rows.
    std::function<void()> onChanged;

private:
    void changed() const;

    int m_counter = 0;
    std::vector<TaskRow> m_rows;
    std::map<std::string, CancelHandler> m_groupHandlers;
};

} // namespace tessix
