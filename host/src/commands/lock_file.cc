#include "commands/lock_file.h"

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
  if (Status s = io.write(lock_path(io, folder.value()), data); !s.ok()) return s;
  return Json(nullptr);
}

Reply cmd_clear_lock(Fs& io, const Env& env, const OptText& dir) {
  Result<fs::path> folder = resolve_data_dir(io, env, dir);
  if (!folder.ok()) return folder.status();
  fs::path p = lock_path(io, folder.value());
  if (io.exists(p)) io.remove(p);  // a failed deletion is ignored
  return Json(nullptr);
}

}  // namespace host
