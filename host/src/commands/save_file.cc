/*
 * Prepares the save dialog and writes its result: save_request_for sanitises the page's name and
 * derives the expected extension, filter_name shows it in capitals, and write_chosen_file adds the
 * extension to the chosen path if needed, saves through atomic_save and answers with the path
 * written.
 */
#include "commands/save_file.h"

#include <algorithm>
#include <cctype>

#include "commands/atomic_save.h"
#include "commands/names.h"
#include "commands/sanitiser.h"

namespace host {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

std::string SaveRequest::filter_name() const {
  std::string s = extension.value_or("");
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

std::optional<std::string> expected_extension(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view ext = name.substr(dot + 1);
  if (ext.empty() || ext.size() > 8) return std::nullopt;
  // A byte above 0x7F is refused too, so an extension holding UTF-8 letters such as "ä" gives no
  // filter.
  for (char c : ext)
    if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 0x7F)
      return std::nullopt;
  return lower(std::string(ext));
}

SaveRequest save_request_for(std::string_view name) {
  // The dialog gets a name only: with a path in it, pressing Enter would write outside the folder
  // the dialog shows.
  std::string proposed = sanitise_name(name, names::kSaveFileDefault);
  // The extension comes from the sanitised name, so "../../x.txt" gives "txt" from "x.txt".
  std::optional<std::string> extension = expected_extension(proposed);
  return SaveRequest{std::move(proposed), std::move(extension)};
}

fs::path with_expected_extension(const fs::path& chosen, const std::optional<std::string>& extension) {
  if (!extension) return chosen;
  std::string file = chosen.filename().string();
  size_t dot = file.rfind('.');
  // dot > 0 treats a leading dot as part of the name, so ".csv" with csv becomes ".csv.csv"; the
  // compare ignores case, so "Bericht.PDF" stays as chosen.
  if (dot != std::string::npos && dot > 0 && lower(file.substr(dot + 1)) == *extension) return chosen;
  fs::path out = chosen;
  out += "." + *extension;
  return out;
}

Reply write_chosen_file(Fs& io, const fs::path& chosen, const std::optional<std::string>& extension,
                        std::string_view bytes) {
  fs::path target = with_expected_extension(chosen, extension);
  if (Status s = atomic_save(io, target, bytes); !s.ok()) return s;
  return Json(target.string());
}

}  // namespace host
