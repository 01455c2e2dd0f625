// The only way the commands touch the disk. `RealFs` talks to the operating system; tests use `FakeFs`.
//
// A data folder may be shared, and anyone who can write into it can plant a symbolic link there. So no
// call below writes through a link or reads through one where a file of the application is expected:
// new files are created exclusively under fresh names, reads of application files refuse links and
// anything that is not a regular file, and replacing moves swap the directory entry itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/status.h"

namespace host {

namespace fs = std::filesystem;

struct DirEntry {
  enum class Kind { kRegular, kDirectory, kOther };  // kOther: links, sockets, devices
  std::string name;
  Kind kind = Kind::kOther;
  std::uintmax_t size = 0;
  /// Last modification, seconds since 1970-01-01 UTC.
  std::int64_t mtime = 0;
};

/// Whether a replacing write is flushed to the device before it counts as done.
enum class Durability { kFlushed, kUnflushed };

class Fs {
 public:
  virtual ~Fs() = default;
  /// True when anything (file, folder, link) exists at `p`.
  virtual bool exists(const fs::path& p) = 0;
  /// What is at `p` itself (a link is kOther, whatever it points to); nothing when `p` is absent.
  virtual std::optional<DirEntry::Kind> kind_of(const fs::path& p) = 0;
  /// True for a regular file at `p`, following links (files shipped beside the program).
  virtual bool is_regular_file(const fs::path& p) = 0;
  /// Creates the folder and its missing parents; ok when it already exists. Folders created for a
  /// private folder are readable by their owner only.
  virtual Status create_dirs(const fs::path& p, bool private_folder = false) = 0;
  /// The whole content of the regular file `p`; a link or anything else is refused.
  virtual Result<std::string> read(const fs::path& p) = 0;
  /// Creates or truncates `p` and writes `bytes` (no flush to the device). Refuses to open a link.
  virtual Status write(const fs::path& p, std::string_view bytes) = 0;
  /// Writes `bytes` into a new file beside `target` with a fresh unpredictable name ending in ".tmp",
  /// created exclusively and never through a link, and returns that name. The new file gets the
  /// permissions of `target` when it exists, else owner-only ones in a folder that only its owner
  /// can enter. On failure nothing is left behind.
  virtual Result<fs::path> write_temp(const fs::path& target, std::string_view bytes, Durability d) = 0;
  /// Creates `p`, which must not exist yet (not even as a link), readable by its owner only.
  virtual Status create_new(const fs::path& p, std::string_view bytes) = 0;
  /// Creates a new folder "<prefix>XXXXXX" with a random suffix inside `parent`, owner-only.
  virtual Result<fs::path> make_private_dir(const fs::path& parent, std::string_view prefix) = 0;
  /// Moves `from` onto `to` in one step, replacing `to` (a link at `to` is replaced, not followed).
  virtual Status rename_over(const fs::path& from, const fs::path& to) = 0;
  /// Flushes the folder entry so that a rename inside it survives a power loss.
  virtual Status sync_dir(const fs::path& dir) = 0;
  /// Removes the entry `p` (a link is removed itself, never its target).
  virtual Status remove(const fs::path& p) = 0;
  /// Removes the folder `p` with everything in it, never following links.
  virtual Status remove_tree(const fs::path& p) = 0;
  virtual Result<std::vector<DirEntry>> list(const fs::path& dir) = 0;
  /// Seconds since 1970-01-01 UTC.
  virtual std::int64_t now() = 0;
};

/// The operating system's file system (POSIX calls).
class RealFs final : public Fs {
 public:
  bool exists(const fs::path& p) override;
  std::optional<DirEntry::Kind> kind_of(const fs::path& p) override;
  bool is_regular_file(const fs::path& p) override;
  Status create_dirs(const fs::path& p, bool private_folder = false) override;
  Result<std::string> read(const fs::path& p) override;
  Status write(const fs::path& p, std::string_view bytes) override;
  Result<fs::path> write_temp(const fs::path& target, std::string_view bytes, Durability d) override;
  Status create_new(const fs::path& p, std::string_view bytes) override;
  Result<fs::path> make_private_dir(const fs::path& parent, std::string_view prefix) override;
  Status rename_over(const fs::path& from, const fs::path& to) override;
  Status sync_dir(const fs::path& dir) override;
  Status remove(const fs::path& p) override;
  Status remove_tree(const fs::path& p) override;
  Result<std::vector<DirEntry>> list(const fs::path& dir) override;
  std::int64_t now() override;
};

/// Twelve random characters of [A-Za-z0-9] from the system's random source.
std::string random_suffix();

/// True for a name that `write_temp` makes for `target_name` ("<target_name>.<random>.tmp"), and for
/// the fixed "<target_name>.tmp" of earlier versions.
bool is_temp_name_for(std::string_view name, std::string_view target_name);

}  // namespace host
