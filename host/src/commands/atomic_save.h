// Replacing a file so that readers and a power loss see either the old or the new content, never a mix.
#pragma once

#include <string_view>

#include "commands/fs.h"

namespace host {

/// Writes `bytes` to "<target>.tmp" in the same folder, flushes it, moves it over `target` and
/// flushes the folder. A failure before the move leaves `target` untouched; the temporary file is
/// removed on every failure. A failing folder flush after the move is still reported as failure.
Status atomic_save(Fs& io, const fs::path& target, std::string_view bytes);

/// `atomic_save` of the content of `from` onto `to`.
Status atomic_copy(Fs& io, const fs::path& from, const fs::path& to);

}  // namespace host
