#include "backup/volume_gather.h"

#include "backup/table_file_name.h"
#include "backup/volume_lines.h"
#include "backup/volume_names.h"
#include "util/file_names.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <filesystem>

namespace tessix {

namespace {

namespace fs = std::filesystem;

// One of the two gathered files and the section of each volume that feeds it.
class GatheredFile {
public:
    GatheredFile(fs::path path, std::string indexLine)
        : m_file(std::move(path)), m_indexLine(std::move(indexLine)) {}

    const std::string& sectionName() const { return m_indexLine; }

    void writeHead(const std::string& schemaLine) {
        m_file.write(kUtf8ByteOrderMark);
        for (const std::string& line :
             {std::string("[index]"), m_indexLine, "[" + m_indexLine + "]", schemaLine})
            writeLine(line);
    }

    void writeRow(const std::string& line) {
        writeLine(line);
        ++m_rows;
    }

    std::int64_t rows() const { return m_rows; }
    std::string keep() { return m_file.keepUnderFreeName(); }

private:
    void writeLine(std::string_view line) {
        m_file.write(line);
        m_file.write(kCrLf);
    }

    PendingFile m_file;
    std::string m_indexLine;
    std::int64_t m_rows = 0;
};

// Reads one section of a volume into a gathered file: its first line is the schema line, the comment lines
// right after it are left out, the rest are rows.
class SectionReader {
public:
    explicit SectionReader(GatheredFile& file) : m_file(file), m_section(file.sectionName()) {}

    // The schema line of the first section that had lines, shared by both files.
    void take(const std::string& line, std::string& sharedSchema, bool& headsWritten, GatheredFile& other) {
        if (!m_section.take(line))
            return;
        if (m_state == State::Schema) {
            m_state = State::Comments;
            if (!headsWritten) {
                headsWritten = true;
                sharedSchema = line;
                m_file.writeHead(sharedSchema);
                other.writeHead(sharedSchema);
            }
            return;
        }
        if (m_state == State::Comments && line.starts_with("//"))
            return;
        m_state = State::Rows;
        m_file.writeRow(line);
    }

    bool done() const { return m_section.done(); }

private:
    enum class State { Schema, Comments, Rows };
    GatheredFile& m_file;
    SectionFollower m_section;
    State m_state = State::Schema;
};

} // namespace

std::optional<GatheredTable> gatherTable(const std::string& table, const std::vector<std::string>& volumes,
                                         const std::string& baseFolder, Reporter& reporter,
                                         const std::function<void(size_t n, size_t count)>& progress,
                                         const std::atomic<bool>* cancel) {
    const std::string name(headerName(table));
    const fs::path folder = fs::path(baseFolder) / "combined_tables";
    fs::create_directories(folder);
    const std::string newRowsName = timeStampedFileName(tableFileNamePart(name) + "_NEWRECORDS.wxt");
    GatheredFile newRows(folder / newRowsName, name);
    GatheredFile updates(folder / replaceAll(newRowsName, "_NEWRECORDS_", "_UPDATES_"),
                         name + std::string(kUpdatesSuffix));
    std::string schemaLine;
    bool headsWritten = false;
    for (size_t i = 0; i < volumes.size(); ++i) {
        if (progress)
            progress(i + 1, volumes.size());
        if (!isIncrementalVolumeName(fs::path(volumes[i]).filename().string()))
            continue;
        SectionReader newRowsSection(newRows), updatesSection(updates);
        VolumeLineReader reader(volumes[i], cancel);
        while (const std::string* line = reader.next()) {
            newRowsSection.take(*line, schemaLine, headsWritten, updates);
            updatesSection.take(*line, schemaLine, headsWritten, newRows);
            if (newRowsSection.done() && updatesSection.done())
                break;
        }
    }
    if (newRows.rows() + updates.rows() == 0) {
        reporter.showInfo("No rows found for table: " + name);
        return std::nullopt;
    }
    GatheredTable gathered;
    gathered.newRows = newRows.rows();
    gathered.updates = updates.rows();
    gathered.newRowsFile = newRows.keep();
    gathered.updatesFile = updates.keep();
    return gathered;
}

} // namespace tessix
