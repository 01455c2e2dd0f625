// The backup commands: db_backup (daily copy with pruning), db_list_backups, db_restore.
#pragma once

#include "commands/database.h"

namespace host {

inline constexpr size_t kKeepDaily = 14;
inline constexpr size_t kKeepPrerestore = 10;
inline constexpr size_t kKeepSetAside = 10;

/// Copies the database to "nis2-backup-<today>.json" once per date and keeps the newest 14 copies.
/// Resolves with the report as JSON text: {created, file, deleted, count} or {created:false,
/// reason:"no-data"}.
Reply cmd_db_backup(Fs& io, const Env& env, const OptText& dir, const std::string& today);

/// Keeps a copy of a database file that the page could not read before anything can overwrite it:
/// "nis2-unlesbar-<stamp>.json" (numbered when that name is taken), its own newest 10 kept, apart from
/// the daily copies. Resolves like `cmd_db_backup` with `created` true, or {created:false,
/// reason:"no-data"} when there is no database file.
Reply cmd_db_set_aside(Fs& io, const Env& env, const OptText& dir, const std::string& stamp);

/// Resolves with {daily:[{name,date,size}], prerestore:[{name,ts,size}]} as JSON text, newest first.
Reply cmd_db_list_backups(Fs& io, const Env& env, const OptText& dir);

/// Replaces the database by the named copy after a safety copy "nis2-prerestore-<ts>.json" (the newest
/// 10 safety copies are kept). Resolves with {prerestore, content} as JSON text.
Reply cmd_db_restore(Fs& io, const Env& env, const OptText& dir, const std::string& name,
                     const std::string& ts);

}  // namespace host
