/*
 * Splits one volume into a file per table named in its "[list of tables]". VolumeSplitter reads
 * that list in a first pass and maps each "[table]" header to its entry. It then reads the volume
 * once more: every header closes the open file and may open one for a listed table not yet done,
 * and non-blank lines go to the open file. Each file is written through a PendingFile and put in
 * place by replaceTarget only once its section had lines. Listed tables never filled get a file
 * holding only a byte-order mark.
 */
#include "backup/volume_split.h"

#include "backup/table_file_name.h"
#include "backup/volume_lines.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <filesystem>
#include <map>
#include <memory>

namespace tessix {

namespace {

namespace fs = std::filesystem;

class VolumeSplitter {
public:
    VolumeSplitter(const std::string& volumePath, const fs::path& folder, const SplitProgress& progress)
        : m_volumeName(fs::path(volumePath).filename().string()), m_folder(folder), m_progress(progress) {
        // This is its own pass over the volume, before split reads it again from the start.
        m_tables = readVolumeSection(volumePath, "list of tables");
        for (size_t i = 0; i < m_tables.size(); ++i)
            m_byHeader.emplace("[" + m_tables[i] + "]", Table{i});
    }

    std::vector<std::string> split(const std::string& volumePath, const std::atomic<bool>* cancel) {
        VolumeLineReader reader(volumePath, cancel);
        while (const std::string* line = reader.next()) {
            // Lines before the first header, and lines of sections not listed, are dropped because
            // m_file is null then.
            if (isSectionHeader(*line))
                startSection(*line);
            else if (m_file && !isBlankLine(*line))
                writeLine(*line);
        }
        // The last section has no header after it to end it, so it is closed here.
        endSection();
        std::vector<std::string> written;
        // One path is returned for every listed table, in list order, whether or not the table's
        // section was found.
        for (size_t i = 0; i < m_tables.size(); ++i)
            written.push_back(writeEmptyUnlessDone(i));
        return written;
    }

private:
    struct Table {
        size_t index;
        bool done = false;
        bool announced = false;
    };

    fs::path filePath(size_t index) const { return m_folder / splitFileName(m_volumeName, m_tables[index]); }

    // Progress is told at most once per table, either when its file is first opened or when it is
    // made empty at the end.
    void announce(Table& table) {
        if (table.announced || !m_progress)
            return;
        table.announced = true;
        m_progress(table.index + 1, m_tables.size(), m_tables[table.index]);
    }

    // The previous section always ends first. The header of a table already done opens nothing, so
    // a repeated non-empty section's lines are skipped.
    void startSection(const std::string& header) {
        endSection();
        const auto found = m_byHeader.find(header);
        if (found == m_byHeader.end() || found->second.done)
            return;
        m_current = &found->second;
        announce(*m_current);
        m_file = std::make_unique<PendingFile>(filePath(m_current->index));
        // The byte-order mark is written before any line, so every file starts with it.
        m_file->write(kUtf8ByteOrderMark);
        m_hadLines = false;
    }

    void writeLine(const std::string& line) {
        m_file->write(line);
        m_file->write(kCrLf);
        m_hadLines = true;
    }

    // A section without lines leaves its table to a later header of the same name.
    void endSection() {
        // A section with no lines never calls replaceTarget; reset only drops its pending file.
        if (m_file && m_hadLines) {
            m_file->replaceTarget();
            m_current->done = true;
        }
        m_file.reset();
        m_current = nullptr;
    }

    std::string writeEmptyUnlessDone(size_t index) {
        // at() always finds the entry, since the constructor added every listed table.
        Table& table = m_byHeader.at("[" + m_tables[index] + "]");
        const fs::path path = filePath(index);
        if (!table.done) {
            announce(table);
            table.done = true;
            PendingFile file(path);
            file.write(kUtf8ByteOrderMark);
            file.replaceTarget();
        }
        return path.string();
    }

    std::string m_volumeName;
    fs::path m_folder;
    // A reference: the callback must outlive the splitter, which splitVolume ensures by holding
    // both for one call.
    const SplitProgress& m_progress;
    std::vector<std::string> m_tables;
    std::map<std::string, Table> m_byHeader;
    // Points into m_byHeader; std::map nodes do not move, so the pointer holds while no entry is
    // erased.
    Table* m_current = nullptr;
    std::unique_ptr<PendingFile> m_file;
    bool m_hadLines = false;
};

} // namespace

std::string splitProgressText(size_t n, size_t count, const std::string& table) {
    return "processing table " + std::to_string(n) + " of " + std::to_string(count) + ": " + table;
}

std::string splitFileName(const std::string& volumeFileName, const std::string& table) {
    // With volume "v1.txt", the name is "table_from_v1.txt_" + tableFileNamePart(table) + ".tsv".
    return "table_from_" + volumeFileName + "_" + tableFileNamePart(table) + ".tsv";
}

std::vector<std::string> splitVolume(const std::string& volumePath, const std::string& folder,
                                     const SplitProgress& progress, const std::atomic<bool>* cancel) {
    // The constructor reads the table list; split then reads the volume a second time.
    VolumeSplitter splitter(volumePath, folder, progress);
    return splitter.split(volumePath, cancel);
}

} // namespace tessix
