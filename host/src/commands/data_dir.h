// Where the data folder is and which database and lock file names are in use there.
#pragma once

#include <optional>
#include <string>

#include "commands/env.h"
#include "commands/fs.h"

namespace host {

/// `$XDG_DATA_HOME/app.quorvex.nis2`, with XDG_DATA_HOME defaulting to `$HOME/.local/share`.
Result<fs::path> default_data_dir(const Env& env);

/// The folder a command works in: `dir` exactly as given unless it is absent or blank, else the
/// default folder. The folder and its parents are created (the default one readable by its owner
/// only). A `dir` with NUL or another control character is refused with "Ungueltiger Ordnername
/// (Steuerzeichen)".
Result<fs::path> resolve_data_dir(Fs& io, const Env& env, const std::optional<std::string>& dir);

/// The path of `name` in `folder`; a regular file still under `legacy` is moved to `name` first. When
/// that move fails the legacy path is returned for this call.
fs::path resolve_legacy(Fs& io, const fs::path& folder, std::string_view name, std::string_view legacy);

fs::path database_path(Fs& io, const fs::path& folder);

/// A failed write into `folder` in words for the user: a folder that cannot be written or a full
/// medium is said so, naming the folder; other failures keep the system's text.
Status explain_write_failure(const Status& failure, const fs::path& folder);
fs::path lock_path(Fs& io, const fs::path& folder);

}  // namespace host
