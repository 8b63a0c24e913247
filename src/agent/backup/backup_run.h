#pragma once

namespace tessix {

class Page;

// "backup_database": an incremental, custom or read-only run over the tables the session text names (or all
// user tables), writing a volume under its working name and renaming it when complete, with progress on
// the run's progress file and the next-session text in the reply.
void backupDatabaseMode(Page& page);

} // namespace tessix
