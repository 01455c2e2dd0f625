#include "commands/mail.h"

#include "commands/base64.h"
#include "commands/names.h"
#include "commands/sanitiser.h"

namespace host {

fs::path temp_dir(const Env& env) {
  if (auto t = env("TMPDIR"); t && fs::path(*t).is_absolute()) return *t;
  return "/tmp";
}

Result<fs::path> write_mail_draft(Fs& io, const fs::path& folder, std::string_view name,
                                  std::string_view b64) {
  Result<std::string> bytes = base64_decode(b64);
  if (!bytes.ok()) return bytes.status();
  fs::path draft = folder / sanitise_name(name, names::kMailDraftDefault);
  if (Status s = io.write(draft, bytes.value()); !s.ok()) return s;
  return draft;
}

}  // namespace host
