#include "commands/data_dir.h"

#include "commands/names.h"
#include "commands/sanitiser.h"

namespace host {

Result<fs::path> default_data_dir(const Env& env) {
  fs::path base;
  if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
    base = *xdg;
  } else if (auto home = env("HOME"); home && !home->empty()) {
    base = fs::path(*home) / ".local" / "share";
  } else {
    return Status::error(
        "The default data folder cannot be determined: neither XDG_DATA_HOME nor HOME is set");
  }
  return base / names::kAppId;
}

Result<fs::path> resolve_data_dir(Fs& io, const Env& env, const std::optional<std::string>& dir) {
  fs::path folder;
  if (dir && !is_blank(*dir)) {
    folder = *dir;
  } else {
    Result<fs::path> d = default_data_dir(env);
    if (!d.ok()) return d;
    folder = d.value();
  }
  if (Status s = io.create_dirs(folder); !s.ok()) return s;
  return folder;
}

fs::path resolve_legacy(Fs& io, const fs::path& folder, std::string_view name, std::string_view legacy) {
  fs::path current = folder / name;
  if (io.exists(current)) return current;
  fs::path old = folder / legacy;
  if (!io.exists(old)) return current;
  return io.rename_over(old, current).ok() ? current : old;
}

fs::path database_path(Fs& io, const fs::path& folder) {
  return resolve_legacy(io, folder, names::kDatabase, names::kDatabaseLegacy);
}

fs::path lock_path(Fs& io, const fs::path& folder) {
  return resolve_legacy(io, folder, names::kLock, names::kLockLegacy);
}

}  // namespace host
