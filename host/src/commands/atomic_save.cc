#include "commands/atomic_save.h"

namespace host {

Status atomic_save(Fs& io, const fs::path& target, std::string_view bytes) {
  fs::path tmp = target;
  tmp += ".tmp";  // "QUORVEX-NIS2.json.tmp"
  Status s = io.write_synced(tmp, bytes);
  if (s.ok()) s = io.rename_over(tmp, target);
  if (s.ok()) s = io.sync_dir(target.parent_path());
  if (!s.ok() && io.exists(tmp)) io.remove(tmp);
  return s;
}

Status atomic_copy(Fs& io, const fs::path& from, const fs::path& to) {
  Result<std::string> bytes = io.read(from);
  if (!bytes.ok()) return bytes.status();
  return atomic_save(io, to, bytes.value());
}

}  // namespace host
