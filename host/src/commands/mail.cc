#include "commands/mail.h"

#include "commands/base64.h"
#include "commands/names.h"
#include "commands/sanitiser.h"

namespace host {

fs::path temp_dir(const Env& env) {
  if (auto t = env("TMPDIR"); t && fs::path(*t).is_absolute()) return *t;
  return "/tmp";
}

Result<fs::path> write_mail_draft(Fs& io, const fs::path& temp_folder, std::string_view name,
                                  std::string_view b64) {
  Result<std::string> bytes = base64_decode(b64);
  if (!bytes.ok()) return bytes.status();
  // The shared temporary folder is open to every user: a predictable name there could be taken or
  // planted as a link first. A private folder per draft makes the name ours alone.
  Result<fs::path> folder = io.make_private_dir(temp_folder, kMailDraftFolderPrefix);
  if (!folder.ok()) return folder.status();
  fs::path draft = folder.value() / sanitise_name(name, names::kMailDraftDefault);
  if (Status s = io.create_new(draft, bytes.value()); !s.ok()) {
    io.remove_tree(folder.value());
    return s;
  }
  return draft;
}

int clear_old_mail_drafts(Fs& io, const fs::path& temp_folder) {
  Result<std::vector<DirEntry>> entries = io.list(temp_folder);
  if (!entries.ok()) return 0;
  const std::int64_t now = io.now();
  int removed = 0;
  for (const DirEntry& e : entries.value()) {
    if (e.kind != DirEntry::Kind::kDirectory || !e.name.starts_with(kMailDraftFolderPrefix)) continue;
    if (now - e.mtime < kMailDraftMaxAge) continue;
    if (io.remove_tree(temp_folder / e.name).ok()) ++removed;
  }
  return removed;
}

}  // namespace host
