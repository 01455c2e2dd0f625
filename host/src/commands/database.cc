/*
 * Loads and saves the database file in the data folder. Both commands resolve and create the
 * folder first and then take the database path, which may move a legacy file. Loading returns the
 * file as text only when it is valid UTF-8, and null when no file exists. Saving removes old
 * temporaries and writes atomically.
 */
#include "commands/database.h"

#include <cstdint>

#include "commands/atomic_save.h"
#include "commands/data_dir.h"

namespace host {
Reply read_text_file(Fs& io, const fs::path& p) {
  Result<std::string> text = io.read(p);
  if (!text.ok()) {
    // Only a missing file is "no file"; every other failure is reported as it is.
    if (text.status().cause() == Cause::kMissing && !io.exists(p)) return Json(nullptr);
    return text.status();
  }
  if (!is_valid_utf8(text.value()))
    return Status::error("The file does not contain valid UTF-8 text (" + p.string() + ")");
  return Json(std::move(text.value()));
}

bool is_valid_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    uint8_t c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Smallest code point allowed for each sequence length, indexed by len; e.g. C0 AF decodes to
    // 0x2F, below 0x80, and is refused as overlong.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Also refuses values above U+10FFFF and the surrogate range D800 to DFFF.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

Reply cmd_load_db(Fs& io, const Env& env, const OptText& dir) {
  Result<fs::path> folder = resolve_data_dir(io, env, dir);
  if (!folder.ok()) return folder.status();
  return read_text_file(io, database_path(io, folder.value()));
}

Reply cmd_save_db(Fs& io, const Env& env, const std::string& data, const OptText& dir) {
  Result<fs::path> folder = resolve_data_dir(io, env, dir);
  if (!folder.ok()) return folder.status();
  const fs::path db = database_path(io, folder.value());
  // Old temporaries are cleared before the new save creates its own.
  remove_stale_temps(io, folder.value(), db.filename().string(), kStaleTempAge);
  // A failed save is reworded by explain_write_failure, which names the folder when it is not
  // writable or the medium is full.
  if (Status s = atomic_save(io, db, data); !s.ok()) return explain_write_failure(s, folder.value());
  return Json(nullptr);
}

}  // namespace host
