// open_attachment_mail: the mail draft file in the temporary folder.
#pragma once

#include <cstdint>
#include <string_view>

#include "commands/env.h"
#include "commands/fs.h"

namespace host {

/// TMPDIR when it is an absolute path, else /tmp.
fs::path temp_dir(const Env& env);

/// Name start of the private folder that holds one mail draft.
inline constexpr std::string_view kMailDraftFolderPrefix = "qzw-mail-";
/// Drafts older than this are removed at the next start (the mail program has long read them).
inline constexpr std::int64_t kMailDraftMaxAge = 24 * 60 * 60;

/// Decodes `b64` and writes it as the sanitised `name` (default "Zephra-Mailentwurf.eml") into a new
/// folder of its own inside `temp_folder` that only the user can enter; the file is created new,
/// never through a link. Nothing is written when the Base64 is invalid.
Result<fs::path> write_mail_draft(Fs& io, const fs::path& temp_folder, std::string_view name,
                                  std::string_view b64);

/// Removes the draft folders in `temp_folder` older than `kMailDraftMaxAge`; returns how many.
int clear_old_mail_drafts(Fs& io, const fs::path& temp_folder);

}  // namespace host
