#pragma once

namespace tessix {

class Page;

// "init_backup_progress": starts a session of one workstation and type, refused while a run of it is going
// on and wrote its progress file less than 60 seconds ago; an incremental session answers the next-job file.
void initBackupProgressMode(Page& page);
// "get_backup_progress": the progress lines from "stream_position" on, and the position reached.
void getBackupProgressMode(Page& page);
// "check_backup_progress": -1 without progress file, -2 once the run completed or was canceled, else the
// seconds since the progress file was last written.
void checkBackupProgressMode(Page& page);
// "cancel_backup": asks the running run to stop.
void cancelBackupMode(Page& page);

} // namespace tessix
