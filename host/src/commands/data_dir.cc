/*
 * Works out the data folder and the file names used in it. A folder the caller passes, if not
 * blank, is used as given; otherwise the folder comes from XDG_DATA_HOME or HOME. Either way it is
 * created before use. Database and lock paths move a regular file found under its legacy name to
 * the current name on first use. Write failures caused by a folder that cannot be written or a
 * full medium are rephrased to name the folder.
 */
#include "commands/data_dir.h"

#include "bridge/texts.h"
#include "commands/names.h"
#include "commands/sanitiser.h"

namespace host {

Result<fs::path> default_data_dir(const Env& env) {
  fs::path base;
  // A relative XDG_DATA_HOME is ignored, falling back to HOME.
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
  // A blank string counts as absent, so it selects the default folder.
  const bool shared = dir && !is_blank(*dir);
  if (shared) {
    // A NUL would cut the path short and a shorter folder would be created and used.
    if (has_control_char(*dir)) return Status::error(std::string(texts::kBadFolderName));
    folder = *dir;
  } else {
    Result<fs::path> d = default_data_dir(env);
    if (!d.ok()) return d;
    folder = d.value();
  }
  // Only the default folder is created readable by its owner alone; a passed folder is created
  // without that restriction.
  if (Status s = io.create_dirs(folder, /*private_folder=*/!shared); !s.ok()) return s;
  return folder;
}

fs::path resolve_legacy(Fs& io, const fs::path& folder, std::string_view name, std::string_view legacy) {
  fs::path current = folder / name;
  // The current name wins when both exist; the legacy file is left alone then.
  if (io.exists(current)) return current;
  fs::path old = folder / legacy;
  if (io.kind_of(old) != DirEntry::Kind::kRegular) return current;  // a link there is not ours to move
  // A failed move still lets this call work by returning the legacy path; the next call tries the
  // move again.
  return io.rename_over(old, current).ok() ? current : old;
}

fs::path database_path(Fs& io, const fs::path& folder) {
  return resolve_legacy(io, folder, names::kDatabase, names::kDatabaseLegacy);
}

// Only kNotWritable and kNoSpace are reworded, keeping their cause; every other failure is
// returned unchanged.
Status explain_write_failure(const Status& failure, const fs::path& folder) {
  switch (failure.cause()) {
    case Cause::kNotWritable:
      return Status::error(std::string(texts::kFolderNotWritable) + excerpt(folder.string(), 240),
                           Cause::kNotWritable);
    case Cause::kNoSpace:
      return Status::error(std::string(texts::kFolderFull) + excerpt(folder.string(), 240), Cause::kNoSpace);
    default:
      return failure;
  }
}

fs::path lock_path(Fs& io, const fs::path& folder) {
  return resolve_legacy(io, folder, names::kLock, names::kLockLegacy);
}

}  // namespace host
