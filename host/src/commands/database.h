// The database file commands: load_db and save_db.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/env.h"
#include "commands/fs.h"
#include "commands/reply.h"

namespace host {

using OptText = std::optional<std::string>;

/// Temporary files of an interrupted save older than this are removed by the next save (younger ones
/// may belong to a save in progress on another workstation of a shared folder).
inline constexpr std::int64_t kStaleTempAge = 15 * 60;

Reply cmd_load_db(Fs& io, const Env& env, const OptText& dir);
Reply cmd_save_db(Fs& io, const Env& env, const std::string& data, const OptText& dir);
/// The whole file as UTF-8 text, or null when there is no file. A link or anything else that is not a
/// regular file is refused.
Reply read_text_file(Fs& io, const fs::path& p);

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view text);

}  // namespace host
