// The only way the commands touch the disk. `RealFs` talks to the operating system; tests use `FakeFs`.
#pragma once

#include <cstdint>
#include <filesystem>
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
};

class Fs {
 public:
  virtual ~Fs() = default;
  /// True when anything (file, folder, link) exists at `p`.
  virtual bool exists(const fs::path& p) = 0;
  virtual bool is_regular_file(const fs::path& p) = 0;
  /// Creates the folder and its missing parents; ok when it already exists.
  virtual Status create_dirs(const fs::path& p) = 0;
  virtual Result<std::string> read(const fs::path& p) = 0;
  /// Creates or truncates `p` and writes `bytes` (no flush to the device).
  virtual Status write(const fs::path& p, std::string_view bytes) = 0;
  /// Creates or truncates `p`, writes `bytes` completely and flushes them to the device.
  virtual Status write_synced(const fs::path& p, std::string_view bytes) = 0;
  /// Moves `from` onto `to` in one step, replacing `to`.
  virtual Status rename_over(const fs::path& from, const fs::path& to) = 0;
  /// Flushes the folder entry so that a rename inside it survives a power loss.
  virtual Status sync_dir(const fs::path& dir) = 0;
  virtual Status remove(const fs::path& p) = 0;
  virtual Result<std::vector<DirEntry>> list(const fs::path& dir) = 0;
};

/// The operating system's file system (POSIX calls; portable parts through std::filesystem).
class RealFs final : public Fs {
 public:
  bool exists(const fs::path& p) override;
  bool is_regular_file(const fs::path& p) override;
  Status create_dirs(const fs::path& p) override;
  Result<std::string> read(const fs::path& p) override;
  Status write(const fs::path& p, std::string_view bytes) override;
  Status write_synced(const fs::path& p, std::string_view bytes) override;
  Status rename_over(const fs::path& from, const fs::path& to) override;
  Status sync_dir(const fs::path& dir) override;
  Status remove(const fs::path& p) override;
  Result<std::vector<DirEntry>> list(const fs::path& dir) override;
};

}  // namespace host
