#include "agent/backup/backup_files_modes.h"

#include "agent/backup/backup_file_names.h"
#include "agent/backup/backup_folder.h"
#include "agent/backup/request_folder.h"
#include "agent/page.h"
#include "agent/path_confinement.h"
#include "util/strings.h"

#include <fstream>

namespace tessix {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunkBytes = 1'000'000;

void section(Page& page, std::string_view name, const std::string& value) {
    page.buffer().writeX("\r\n[" + std::string(name) + "]\r\n" + value + "\r\n");
}

std::string hexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        text[2 * i] = kDigits[byte >> 4];
        text[2 * i + 1] = kDigits[byte & 0xF];
    }
    return text;
}

} // namespace

void getDbBackupsMode(Page& page) {
    fs::path folder = requestBackupFolder(page);
    std::string database = page.connection().databaseName();
    std::string lines;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!isVolumeOf(name, database) || !it->is_regular_file(error))
            continue;
        lines += name + "|" + std::to_string(it->file_size(error)) + "\r\n";
    }
    page.buffer().writeX("\r\n[backup_files]\r\n" + lines);
}

void downloadBackupFileMode(Page& page) {
    fs::path folder = requestBackupFolder(page);
    std::string name = page.fields().decrypted("fn");
    fs::path file = folder / name;
    if (!isPlainFileName(name) || !liesWithin(file, {page.root()}))
        page.buffer().finalizeX2("error: invalid file name");
    std::string resume = trim(page.fields().decrypted("resume_from"));
    std::optional<std::int64_t> from = resume.empty() ? std::optional<std::int64_t>(0) : parseInt(resume);
    if (!from || *from < 0)
        throw Error("invalid resume_from: " + resume);
    std::error_code error;
    std::ifstream in;
    if (fs::is_regular_file(file, error))
        in.open(file, std::ios::binary);
    if (!in.is_open())
        throw Error("Could not find file " + name);
    in.seekg(0, std::ios::end);
    std::int64_t size = in.tellg();
    std::string bytes;
    if (*from < size) {
        bytes.resize(std::min<std::int64_t>(kChunkBytes, size - *from));
        in.seekg(*from);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    section(page, "total_file_size", std::to_string(size));
    section(page, "resume_from", std::to_string(*from));
    section(page, "bytes_read", std::to_string(bytes.size()));
    section(page, "next_resume_from", std::to_string(*from + static_cast<std::int64_t>(bytes.size())));
    section(page, "chunk", hexText(bytes));
}

} // namespace tessix
