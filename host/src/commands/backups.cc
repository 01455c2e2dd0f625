#include "commands/backups.h"

#include <algorithm>
#include <vector>

#include "bridge/texts.h"
#include "commands/atomic_save.h"
#include "commands/data_dir.h"
#include "commands/names.h"
#include "commands/sanitiser.h"

namespace host {
namespace {

using Ordered = nlohmann::ordered_json;

bool has_form(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() + names::kBackupSuffix.size() && name.starts_with(prefix) &&
         name.ends_with(names::kBackupSuffix);
}

/// The part between prefix and ".json".
std::string middle(std::string_view name, std::string_view prefix) {
  return std::string(name.substr(prefix.size(), name.size() - prefix.size() - names::kBackupSuffix.size()));
}

std::string to_text(const Ordered& j) {
  return j.dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

Result<fs::path> backups_dir(Fs& io, const fs::path& folder) {
  fs::path d = folder / names::kBackupsDir;
  if (Status s = io.create_dirs(d); !s.ok()) return s;
  // A link planted under this name would send the copies (and the pruning) elsewhere.
  if (io.kind_of(d) != DirEntry::Kind::kDirectory)
    return Status::error(std::string(texts::kNotARegularFile) + excerpt(d.string(), 240));
  return d;
}

/// Regular files of `dir` with the given form, sorted by name ascending; an unreadable folder gives none.
std::vector<DirEntry> copies(Fs& io, const fs::path& dir, std::string_view prefix) {
  std::vector<DirEntry> out;
  Result<std::vector<DirEntry>> entries = io.list(dir);
  if (!entries.ok()) return out;
  for (DirEntry& e : entries.value())
    if (e.kind == DirEntry::Kind::kRegular && has_form(e.name, prefix)) out.push_back(std::move(e));
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

/// Deletes the oldest copies until `keep` remain; returns the deleted names and the number left.
std::pair<std::vector<std::string>, size_t> prune(Fs& io, const fs::path& dir, std::string_view prefix,
                                                  size_t keep) {
  std::vector<DirEntry> all = copies(io, dir, prefix);
  std::vector<std::string> deleted;
  size_t left = all.size();
  for (size_t i = 0; left > keep; ++i, --left) {
    io.remove(dir / all[i].name);  // a failed deletion is ignored; the name is reported anyway
    deleted.push_back(all[i].name);
  }
  return {deleted, left};
}

Ordered listing(const std::vector<DirEntry>& entries, std::string_view prefix, const char* part) {
  Ordered list = Ordered::array();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    list.push_back(Ordered{{"name", it->name}, {part, middle(it->name, prefix)}, {"size", it->size}});
  return list;
}

}  // namespace

Reply cmd_db_backup(Fs& io, const Env& env, const OptText& dir, const std::string& today) {
  Result<fs::path> folder = resolve_data_dir(io, env, dir);
  if (!folder.ok()) return folder.status();
  fs::path db = database_path(io, folder.value());
  if (!io.exists(db)) return Json(to_text(Ordered{{"created", false}, {"reason", "no-data"}}));

  std::string file = std::string(names::kDailyPrefix) + sanitise_name(today, "unbekannt") +
                     std::string(names::kBackupSuffix);
  Result<fs::path> backups = backups_dir(io, folder.value());
  if (!backups.ok()) return backups.status();
  bool created = false;
  if (!io.exists(backups.value() / file)) {
    if (Status s = atomic_copy(io, db, backups.value() / file); !s.ok())
      return explain_write_failure(s, folder.value());
    created = true;
  }
  auto [deleted, count] = prune(io, backups.value(), names::kDailyPrefix, kKeepDaily);
  return Json(to_text(Ordered{{"created", created}, {"file", file}, {"deleted", deleted}, {"count", count}}));
}

Reply cmd_db_set_aside(Fs& io, const Env& env, const OptText& dir, const std::string& stamp) {
  Result<fs::path> folder = resolve_data_dir(io, env, dir);
  if (!folder.ok()) return folder.status();
  fs::path db = database_path(io, folder.value());
  if (!io.exists(db)) return Json(to_text(Ordered{{"created", false}, {"reason", "no-data"}}));
  Result<fs::path> backups = backups_dir(io, folder.value());
  if (!backups.ok()) return backups.status();

  // Every call keeps its own copy: an earlier one of the same second gets a numbered neighbour.
  const std::string base = std::string(names::kSetAsidePrefix) + sanitise_name(stamp, "jetzt");
  std::string file = base + std::string(names::kBackupSuffix);
  for (int n = 2; io.exists(backups.value() / file); ++n)
    file = base + "-" + std::to_string(n) + std::string(names::kBackupSuffix);
  if (Status s = atomic_copy(io, db, backups.value() / file); !s.ok())
    return explain_write_failure(s, folder.value());
  auto [deleted, count] = prune(io, backups.value(), names::kSetAsidePrefix, kKeepSetAside);
  return Json(to_text(Ordered{{"created", true}, {"file", file}, {"deleted", deleted}, {"count", count}}));
}

Reply cmd_db_list_backups(Fs& io, const Env& env, const OptText& dir) {
  Result<fs::path> folder = resolve_data_dir(io, env, dir);
  if (!folder.ok()) return folder.status();
  Result<fs::path> backups = backups_dir(io, folder.value());
  if (!backups.ok()) return backups.status();
  Ordered out{
      {"daily", listing(copies(io, backups.value(), names::kDailyPrefix), names::kDailyPrefix, "date")},
      {"prerestore",
       listing(copies(io, backups.value(), names::kPrerestorePrefix), names::kPrerestorePrefix, "ts")}};
  return Json(to_text(out));
}

Reply cmd_db_restore(Fs& io, const Env& env, const OptText& dir, const std::string& name,
                     const std::string& ts) {
  Result<fs::path> folder = resolve_data_dir(io, env, dir);
  if (!folder.ok()) return folder.status();
  Result<fs::path> backups = backups_dir(io, folder.value());
  if (!backups.ok()) return backups.status();

  std::string chosen = sanitise_name(name, "");
  if (!has_form(chosen, names::kDailyPrefix) && !has_form(chosen, names::kPrerestorePrefix))
    return Status::error(std::string(texts::kBadBackupName));
  fs::path source = backups.value() / chosen;
  // Only a regular file of the backups folder is a backup; a link to a file elsewhere is not.
  if (io.kind_of(source) != DirEntry::Kind::kRegular)
    return Status::error(std::string(texts::kBackupNotFound));
  // Read the copy before the safety copy is taken: the safety copy may carry the same name, and
  // pruning may remove the chosen copy.
  Result<std::string> restored = io.read(source);
  if (!restored.ok()) return restored.status();

  fs::path db = database_path(io, folder.value());
  std::string prerestore;
  if (io.kind_of(db) == DirEntry::Kind::kRegular) {  // a link there holds nothing of ours to keep
    prerestore = std::string(names::kPrerestorePrefix) + sanitise_name(ts, "jetzt") +
                 std::string(names::kBackupSuffix);
    if (Status s = atomic_copy(io, db, backups.value() / prerestore); !s.ok())
      return explain_write_failure(s, folder.value());
    prune(io, backups.value(), names::kPrerestorePrefix, kKeepPrerestore);
  }
  if (Status s = atomic_save(io, db, restored.value()); !s.ok())
    return explain_write_failure(s, folder.value());
  Reply content = read_text_file(io, db);
  if (!content.ok()) return content;
  if (content.value().is_null()) return Status::error("No such file or directory (" + db.string() + ")");
  return Json(to_text(Ordered{{"prerestore", prerestore}, {"content", content.value().get<std::string>()}}));
}

}  // namespace host
