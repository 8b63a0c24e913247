/*
 * Supplies the help text printed for --help: one fixed raw string, with no parsing or formatting
 * of its own.
 */
#include "workspace/shell/desktop_usage.h"

namespace tessix {

std::string desktopUsage() {
    // The raw string prints exactly as written, including its indentation and line breaks, and
    // ends with a newline. The descriptions are aligned with spaces and wrapped by hand, so a new
    // switch needs the same alignment. Nothing here reads CommandLine, so a switch added or
    // renamed there must be described here separately, spelled in the letter case that CommandLine
    // compares against.
    return R"(Usage: tessix [PROJECT] [SWITCH...]
       tessix --help | --version

Opens the main window of Tessix Studio. A switch may be written with or without
a leading "/"; a value follows "=" or ":".

  PROJECT                  open the saved project of that name
  project=NAME             open the saved project NAME
  demo                     open the demo project (made on first use), with the
                           Import and Quick Backup buttons shown
  get_db_schema            generate the named project's database text, then end:
                           status 0 when it was written, 1 otherwise
  incremental_backup       run the named project's incremental backup without
                           questions, then end
  sample_import            show the import page with the demo's sample files
  sample_import=TASK       run the named project's saved import task, then end;
                           prints "N rows imported"
  file=FILE                the file the import page starts with
  inputfile=FILE           the same as file=FILE
  date=DATE                the day an import takes for the date variables of its
                           file names (yyyymmdd, yyyy-mm-dd or yyyy/mm/dd)
  dateoffset=DAYS          days added to that day (may be negative)
  noinstall                keep the settings beside the program file in place of
                           ~/.config/tessix-studio
  debug                    save every reply and loaded data packet, and show the
                           Import and Quick Backup buttons
  debug_autocomplete       show the code completion's debug panel from the start
  exit_when_shown          end as soon as the main window is up (start-up timing)
  --help                   print this help and end
  --version                print the version and end
)";
}

} // namespace tessix
