// open_attachment_mail: the mail draft file in the temporary folder.
#pragma once

#include <string_view>

#include "commands/env.h"
#include "commands/fs.h"

namespace host {

/// TMPDIR when it is an absolute path, else /tmp.
fs::path temp_dir(const Env& env);

/// Decodes `b64` and writes it as the sanitised `name` (default "Zephra-Mailentwurf.eml") into
/// `folder`, replacing an earlier draft of that name. Nothing is written when the Base64 is invalid.
Result<fs::path> write_mail_draft(Fs& io, const fs::path& folder, std::string_view name,
                                  std::string_view b64);

}  // namespace host
