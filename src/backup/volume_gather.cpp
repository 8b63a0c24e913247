/*
 * Gathers one table's rows from a series of incremental backup volumes into two new WXT files in a
 * "combined_tables" folder, one for its new rows and one for its updated rows. Each volume is read
 * once, and every line goes to two SectionReaders that each follow one section and copy its rows
 * into their GatheredFile. GatheredHeads shares one head between both files, so whichever section
 * shows its schema line first sets the columns of both. The files are kept under free names only
 * when at least one row was gathered.
 */
#include "backup/volume_gather.h"

#include "backup/table_file_name.h"
#include "backup/volume_lines.h"
#include "backup/volume_names.h"
#include "util/error.h"
#include "util/file_names.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <filesystem>
#include <utility>

namespace tessix {

namespace {

namespace fs = std::filesystem;

// One of the two gathered files and the section of each volume that feeds it.
class GatheredFile {
public:
    GatheredFile(fs::path path, std::string indexLine)
        : m_file(std::move(path)), m_indexLine(std::move(indexLine)) {}

    const std::string& sectionName() const { return m_indexLine; }

    // The file reads as a WXT file of a single block: an index that names just this section with
    // no row count, then the section's header line and the schema line.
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

// The heads of both files, written once with the first schema line that either section gives.
class GatheredHeads {
public:
    GatheredHeads(GatheredFile& newRows, GatheredFile& updates) : m_newRows(newRows), m_updates(updates) {}

    // std::exchange lets only the first call write, so the schema lines of later volumes are
    // dropped even where they differ.
    void write(const std::string& schemaLine) {
        if (std::exchange(m_written, true))
            return;
        m_newRows.writeHead(schemaLine);
        m_updates.writeHead(schemaLine);
    }

private:
    GatheredFile& m_newRows;
    GatheredFile& m_updates;
    bool m_written = false;
};

// Reads one section of a volume into a gathered file: its first line is the schema line, the comment lines
// right after it are left out, the rest are rows.
class SectionReader {
public:
    SectionReader(GatheredFile& file, GatheredHeads& heads)
        : m_file(file), m_heads(heads), m_section(file.sectionName()) {}

    // The state runs from Schema to Comments to Rows and is never set back, so a comment line that
    // comes after the first row is copied as a row.
    void take(const std::string& line) {
        if (!m_section.take(line))
            return;
        if (m_state == State::Schema) {
            m_state = State::Comments;
            m_heads.write(line);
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
    GatheredHeads& m_heads;
    SectionFollower m_section;
    State m_state = State::Schema;
};

fs::path ensureFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        throw Error("Cannot create folder " + folder.string());
    return folder;
}

} // namespace

std::optional<GatheredTable> gatherTable(const std::string& table, const std::vector<std::string>& volumes,
                                         const std::string& baseFolder, Reporter& reporter,
                                         const std::function<void(size_t n, size_t count)>& progress,
                                         const std::atomic<bool>* cancel) {
    const std::string name(headerName(table));
    const fs::path folder = ensureFolder(fs::path(baseFolder) / "combined_tables");
    const std::string newRowsName = timeStampedFileName(tableFileNamePart(name) + "_NEWRECORDS.wxt");
    GatheredFile newRows(folder / newRowsName, name);
    GatheredFile updates(folder / replaceAll(newRowsName, "_NEWRECORDS_", "_UPDATES_"),
                         name + std::string(kUpdatesSuffix));
    GatheredHeads heads(newRows, updates);
    for (size_t i = 0; i < volumes.size(); ++i) {
        if (progress)
            progress(i + 1, volumes.size());
        // The progress count includes every volume, even those passed over here because their file
        // names are not incremental volume names.
        if (!isIncrementalVolumeName(fs::path(volumes[i]).filename().string()))
            continue;
        // Fresh readers for each volume mean each volume's schema line is taken as such and the
        // comment lines right after it are left out.
        SectionReader newRowsSection(newRows, heads), updatesSection(updates, heads);
        VolumeLineReader reader(volumes[i], cancel);
        while (const std::string* line = reader.next()) {
            newRowsSection.take(*line);
            updatesSection.take(*line);
            // Once both sections have ended, the rest of the volume is not read.
            if (newRowsSection.done() && updatesSection.done())
                break;
        }
    }
    // When neither section gave a row, neither file is kept and the caller gets nothing.
    if (newRows.rows() + updates.rows() == 0) {
        reporter.showInfo("No rows found for table: " + name);
        return std::nullopt;
    }
    GatheredTable gathered;
    gathered.newRows = newRows.rows();
    gathered.updates = updates.rows();
    // The updates file is kept even when it holds only its head.
    gathered.newRowsFile = newRows.keep();
    gathered.updatesFile = updates.keep();
    return gathered;
}

} // namespace tessix
