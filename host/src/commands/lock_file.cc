#include "commands/lock_file.h"

#include "commands/atomic_save.h"
#include "commands/data_dir.h"
#include "commands/database.h"

namespace host {

Reply cmd_read_lock(Fs& io, const Env& env, const OptText& dir) {
  Result<fs::path> folder = resolve_data_dir(io, env, dir);
  if (!folder.ok()) return folder.status();
  return read_text_file(io, lock_path(io, folder.value()));
}

Reply cmd_write_lock(Fs& io, const Env& env, const std::string& data, const OptText& dir) {
  Result<fs::path> folder = resolve_data_dir(io, env, dir);
  if (!folder.ok()) return folder.status();
  // Replaced through a fresh temporary file like the database: a link planted under the lock's name
  // is replaced, never written through, and readers on other workstations never see half a lock.
  if (Status s = atomic_save(io, lock_path(io, folder.value()), data, Durability::kUnflushed); !s.ok())
    return explain_write_failure(s, folder.value());
  return Json(nullptr);
}

Reply cmd_clear_lock(Fs& io, const Env& env, const OptText& dir) {
  Result<fs::path> folder = resolve_data_dir(io, env, dir);
  if (!folder.ok()) return folder.status();
  fs::path p = lock_path(io, folder.value());
  if (io.exists(p)) io.remove(p);  // a failed deletion is ignored; a link is removed, not its target
  return Json(nullptr);
}

}  // namespace host
