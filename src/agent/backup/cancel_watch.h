#pragma once

#include "agent/backup/progress_file.h"

#include <filesystem>

namespace tessix {

// Thrown when a run noticed its cancel file; the run then ends with only the common reply header.
struct RunCanceled {};

// The cancel file through which a desktop asks a running run to stop.
class CancelWatch {
public:
    CancelWatch(std::filesystem::path cancelFile, const ProgressFile& progress)
        : m_cancelFile(std::move(cancelFile)), m_progress(progress) {}

    // When the cancel file exists: marks the progress file canceled, removes the cancel file and throws
    // RunCanceled.
    void check() const;

private:
    std::filesystem::path m_cancelFile;
    const ProgressFile& m_progress;
};

} // namespace tessix
