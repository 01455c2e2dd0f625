// save_file: which file type the save dialog offers and how the chosen path gets its extension.
#pragma once

#include <optional>
#include <string>

#include "commands/fs.h"
#include "commands/reply.h"

namespace host {

/// What the native save dialog is asked to show.
struct SaveRequest {
  std::string proposed_name;
  /// Lower-case extension without the dot; absent when the name carries no usable extension.
  std::optional<std::string> extension;
  /// Filter display name: the extension in capitals ("CSV").
  std::string filter_name() const;
};

/// The part after the last dot when it is 1 to 8 ASCII letters or digits, lower-cased.
std::optional<std::string> expected_extension(std::string_view name);

/// The dialog's proposal: the sanitised base name of `name` ("Export" when nothing remains) and the
/// extension expected from it.
SaveRequest save_request_for(std::string_view name);

/// Appends "." + `extension` when the chosen file name has no extension or a different one
/// (compared without regard to case); "Bericht.txt" with pdf becomes "Bericht.txt.pdf".
fs::path with_expected_extension(const fs::path& chosen, const std::optional<std::string>& extension);

/// Writes the bytes to the chosen path (create or replace, via a temporary file); resolves with the
/// path actually written, so that the page can name it.
Reply write_chosen_file(Fs& io, const fs::path& chosen, const std::optional<std::string>& extension,
                        std::string_view bytes);

}  // namespace host
