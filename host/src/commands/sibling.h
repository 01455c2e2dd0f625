// open_sibling: files shipped next to the program.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "commands/fs.h"

namespace host {

/// The running program's path (on Linux the target of /proc/self/exe).
using ExePath = std::function<Result<fs::path>()>;
ExePath process_exe_path();

/// The file `name` in the program's folder, or nothing when no such file lies there. Only a plain
/// file name is accepted: a name with a path separator or "." / ".." finds nothing.
/// Fails with "kein Verzeichnis" when the program path has no folder.
Result<std::optional<fs::path>> find_sibling(Fs& io, const ExePath& exe, std::string_view name);

}  // namespace host
