// The lock file commands: read_lock, write_lock, clear_lock. The host stores and returns the page's
// lock text without looking into it.
#pragma once

#include "commands/database.h"

namespace host {

Reply cmd_read_lock(Fs& io, const Env& env, const OptText& dir);
/// Replaces the lock file by the lock text through a fresh temporary file (not flushed to the device).
Reply cmd_write_lock(Fs& io, const Env& env, const std::string& data, const OptText& dir);
/// Deletes the lock file when present; a failed deletion is ignored.
Reply cmd_clear_lock(Fs& io, const Env& env, const OptText& dir);

}  // namespace host
