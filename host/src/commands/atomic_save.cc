/*
 * Builds the file replacement from three Fs calls in order: write a temporary file, rename it over
 * the target, then flush the folder.
 */
#include "commands/atomic_save.h"

namespace host {

Status atomic_save(Fs& io, const fs::path& target, std::string_view bytes, Durability d) {
  Result<fs::path> tmp = io.write_temp(target, bytes, d);  // "QUORVEX-NIS2.json.<random>.tmp"
  if (!tmp.ok()) return tmp.status();
  Status s = io.rename_over(tmp.value(), target);
  if (s.ok() && d == Durability::kFlushed) s = io.sync_dir(target.parent_path());
  // After a successful rename the temporary name is gone, so only an earlier failure finds
  // something to remove.
  if (!s.ok() && io.exists(tmp.value())) io.remove(tmp.value());
  return s;
}

Status atomic_copy(Fs& io, const fs::path& from, const fs::path& to) {
  Result<std::string> bytes = io.read(from);
  if (!bytes.ok()) return bytes.status();
  return atomic_save(io, to, bytes.value());
}

void remove_stale_temps(Fs& io, const fs::path& folder, std::string_view target_name,
                        std::int64_t min_age_s) {
  Result<std::vector<DirEntry>> entries = io.list(folder);
  if (!entries.ok()) return;
  const std::int64_t now = io.now();
  // Example: with min_age_s 60, a temporary file written 30 seconds before now is kept.
  for (const DirEntry& e : entries.value())
    if (e.kind == DirEntry::Kind::kRegular && is_temp_name_for(e.name, target_name) &&
        now - e.mtime >= min_age_s)
      io.remove(folder / e.name);  // a failure leaves it for the next time
}

}  // namespace host
