/*
 * Finds a regular file of a given name in the running program's folder; the program path comes
 * from an ExePath callable, so callers can pass one other than process_exe_path, which reads
 * /proc/self/exe.
 */
#include "commands/sibling.h"

#include <system_error>

#include "bridge/texts.h"

namespace host {

ExePath process_exe_path() {
  return []() -> Result<fs::path> {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return Status::error(ec.message() + " (/proc/self/exe)");
    return p;
  };
}

Result<std::optional<fs::path>> find_sibling(Fs& io, const ExePath& exe, std::string_view name) {
  Result<fs::path> program = exe();
  if (!program.ok()) return program.status();
  fs::path folder = program.value().parent_path();
  if (folder.empty()) return Status::error(std::string(texts::kNoFolder));
  // A name that is empty, "." or "..", or holds a slash, backslash or NUL is not looked up and
  // gives an empty optional, not an error.
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
  if (!plain) return std::optional<fs::path>();
  fs::path file = folder / name;
  if (!io.is_regular_file(file)) return std::optional<fs::path>();
  return std::optional<fs::path>(file);
}

}  // namespace host
