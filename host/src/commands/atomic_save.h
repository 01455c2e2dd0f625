// Replacing a file so that readers and a power loss see either the old or the new content, never a mix.
#pragma once

#include <string_view>

#include "commands/fs.h"

namespace host {

/// Writes `bytes` to a new temporary file beside `target` (fresh unpredictable name, created
/// exclusively, never through a link), flushes it, moves it over `target` and flushes the folder.
/// A failure before the move leaves `target` untouched; the temporary file is removed on every
/// failure. A failing folder flush after the move is still reported as failure. With
/// `Durability::kUnflushed` nothing is flushed (the lock file: small, rewritten every half minute).
Status atomic_save(Fs& io, const fs::path& target, std::string_view bytes,
                   Durability d = Durability::kFlushed);

/// `atomic_save` of the content of `from` (a regular file, never a link) onto `to`.
Status atomic_copy(Fs& io, const fs::path& from, const fs::path& to);

/// Removes temporary files of `target_name` in `folder` left behind by an interrupted save and older
/// than `min_age_s` seconds (younger ones may belong to a save in progress on another workstation).
void remove_stale_temps(Fs& io, const fs::path& folder, std::string_view target_name, std::int64_t min_age_s);

}  // namespace host
