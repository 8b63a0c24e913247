#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tessix {

// Told as table n (from 1) of `count` is written.
using SplitProgress = std::function<void(size_t n, size_t count, const std::string& table)>;

// The progress label of a split: "processing table " + n + " of " + count + ": " + table.
std::string splitProgressText(size_t n, size_t count, const std::string& table);

// Writes, for every table of the volume's "[list of tables]", that table's section (schema line, comment
// lines and rows, blank lines left out) to "table_from_" + volume file name + "_" + table + ".tsv" in
// `folder`, as UTF-8 text with byte-order mark and CR LF line ends, replacing a file of that name; a table
// whose section is missing or empty gets an empty file. Returns the files written, in list order. The
// volume is read once after its list, each file appears complete or not at all. Throws Error when the
// volume cannot be read or a file cannot be written, VolumeCancelled when `cancel` is set.
std::vector<std::string> splitVolume(const std::string& volumePath, const std::string& folder,
                                     const SplitProgress& progress,
                                     const std::atomic<bool>* cancel = nullptr);

// The name splitVolume gives the file of `table` from the volume file `volumeFileName`.
std::string splitFileName(const std::string& volumeFileName, const std::string& table);

} // namespace tessix
