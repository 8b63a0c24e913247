#pragma once

namespace tessix {

class Page;

// "get_db_backups": "[backup_files]" with name + "|" + size of every finished volume of the connected
// database in the backup folder (none when the folder is absent).
void getDbBackupsMode(Page& page);

// "download_backup_file": up to 1,000,000 bytes of the volume "fn" from "resume_from" on, as upper-case
// hexadecimal text, with the file's size and the offsets. "fn" must be a plain file name inside the folder.
void downloadBackupFileMode(Page& page);

} // namespace tessix
