/*
 * The catalog of program settings, and the store entries derived from it. programSettings builds
 * the list once in a function-local static, so the reference it returns, and the pointers from
 * findProgramSetting, stay valid for the whole run. storedAnsiCodePage reads one value from the
 * settings file without a window. It declares a single Edit component on a MemoryPropertyHost and
 * applies the stored value to it, as the store does.
 */
#include "project/program_settings.h"

#include "project/memory_property_host.h"
#include "project/store_properties.h"
#include "util/ini_sections.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "util/text_file.h"

#include <algorithm>

namespace tessix {

const std::vector<ProgramSetting>& programSettings() {
    // The order here is both the Settings page's order and the order of storedSettingEntries.
    static const std::vector<ProgramSetting> settings = {
        {.control = kDiffToolControl,
         .kind = SettingKind::Program,
         .group = "Comparison",
         .caption = kDiffToolCaption,
         .explanation = "The program that shows two database scripts side by side. Empty: the first of meld, "
                        "kdiff3 and kompare found on PATH.",
         .defaultValue = ""},
        {.control = kAnsiCodePageControl,
         .kind = SettingKind::Text,
         .group = "Text",
         .caption = "ANSI code page",
         .explanation = "How text that is not Unicode is read and written (data packets, TSV files, "
                        "volumes), by its iconv name: WINDOWS-1252, CP1251, CP1250, ...",
         .defaultValue = "WINDOWS-1252"},
        {.control = kExportFolderControl,
         .kind = SettingKind::Folder,
         .group = "Export",
         .caption = "Export folder",
         .explanation = "Where exported results and volumes extracted to SQLite are written. Empty: the "
                        "folder \"exports\" in the settings folder.",
         .defaultValue = ""},
        {.control = kAutoCloseDownloadControl,
         .kind = SettingKind::Switch,
         .group = "Backup",
         .caption = "Close the download panel when completed",
         .explanation = "The panel of a backup download closes by itself once every file has arrived.",
         .defaultValue = "1"},
        {.control = kSqlAutoCompleteControl,
         .kind = SettingKind::Switch,
         .group = "Editor",
         .caption = "Enable Sql AutoComplete",
         .explanation = "Completion lists open while typing in the SQL editors. On at every start; the Edit "
                        "menu has the same switch.",
         .defaultValue = "1",
         .stored = false},
        {.control = kShowLabsControl,
         .kind = SettingKind::Switch,
         .group = "Labs",
         .caption = "Show labs",
         .explanation =
             "Shows the \"Import\" and \"Quick Backup\" buttons on the tool bar (Ctrl+Shift+Alt+L). "
             "Hidden at every start unless the program starts with \"debug\".",
         .defaultValue = "0",
         .stored = false},
    };
    return settings;
}

const ProgramSetting* findProgramSetting(std::string_view control) {
    const std::vector<ProgramSetting>& settings = programSettings();
    // Linear search with an exact, case-sensitive match on the control name.
    const auto found =
        std::find_if(settings.begin(), settings.end(),
                     [control](const ProgramSetting& setting) { return setting.control == control; });
    return found == settings.end() ? nullptr : &*found;
}

std::string storeEntryOf(const ProgramSetting& setting) {
    // Example: kShowLabsControl gives "cbShowLabs.Checked", and kDiffToolControl gives
    // "edDiffTool.Text".
    return setting.control + (setting.kind == SettingKind::Switch ? ".Checked" : ".Text");
}

std::vector<std::string> storedSettingEntries() {
    std::vector<std::string> entries;
    // Settings with stored false are skipped. Of the six in the catalog, only the first four
    // become entries; the autocomplete and labs switches are not saved.
    for (const ProgramSetting& setting : programSettings())
        if (setting.stored)
            entries.push_back(storeEntryOf(setting));
    return entries;
}

std::string storedAnsiCodePage(const std::filesystem::path& applicationSettingsFile) {
    // With no file there is nothing to read, and the caller gets an empty string.
    if (!std::filesystem::exists(applicationSettingsFile))
        return {};
    // Read as the store reads it, so that the value's escapes come off the same way.
    MemoryPropertyHost host;
    // Declaring the component is required, because the host throws for undeclared names.
    host.addComponent(kAnsiCodePageControl, ControlKind::Edit);
    // The section header is the store entry "ansi_code_page.Text" in brackets.
    const std::string header = "[" + std::string(kAnsiCodePageControl) + ".Text]";
    // A reporter that stays silent, so problems applying the value are not shown to anyone.
    SilentReporter silent;
    applyStoredPropertyValue(host, kAnsiCodePageControl, "Text",
                             readIniSectionValue(readTextFileLines(applicationSettingsFile), header), silent);
    // Whitespace around the value is removed, so a value of only spaces reads as empty.
    return trim(host.text(kAnsiCodePageControl));
}

} // namespace tessix
