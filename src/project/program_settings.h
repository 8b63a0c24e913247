#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The controls of the program settings (objectNames on the main window).
inline constexpr const char* kDiffToolControl = "edDiffTool";
inline constexpr const char* kAnsiCodePageControl = "ansi_code_page";
inline constexpr const char* kExportFolderControl = "edSettingExportFolder";
inline constexpr const char* kAutoCloseDownloadControl = "cbSettingAutoCloseDownload";
inline constexpr const char* kSqlAutoCompleteControl = "cbSettingSqlAutoComplete";
inline constexpr const char* kShowLabsControl = "cbShowLabs";

// The caption of the setting that names the external diff program.
inline constexpr const char* kDiffToolCaption = "Diff tool";

// What kind of value a setting holds, which decides its control: a line of text, a program (text with a
// file chooser), a folder (text with a folder chooser) or a switch (a check box).
enum class SettingKind { Text, Program, Folder, Switch };

// One program setting as the Settings page shows it and the application settings keep it.
struct ProgramSetting {
    std::string control;
    SettingKind kind = SettingKind::Text;
    // The group box the setting is shown in.
    std::string group;
    std::string caption;
    // One line under the control that says what the setting does and what an empty value means.
    std::string explanation;
    // Text for text kinds, "1" or "0" for switches.
    std::string defaultValue;
    // Kept with the application settings; the others start at their default every time.
    bool stored = true;
};

// Every program setting, in the order the Settings page shows them.
const std::vector<ProgramSetting>& programSettings();

// The setting of that control; null when there is none.
const ProgramSetting* findProgramSetting(std::string_view control);

// The application store's entry of a setting: "<control>.Text", or "<control>.Checked" for a switch.
std::string storeEntryOf(const ProgramSetting& setting);

// The store entries of the stored settings, in catalog order.
std::vector<std::string> storedSettingEntries();

// The ANSI code page kept in the application settings file, for the programs that read the file without the
// window; empty when the file keeps none.
std::string storedAnsiCodePage(const std::filesystem::path& applicationSettingsFile);

} // namespace tessix
