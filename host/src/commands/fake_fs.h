// In-memory file system for tests: any step can be made to fail, and every call is counted.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "commands/fs.h"

namespace host {

class FakeFs final : public Fs {
 public:
  enum class Op { kCreateDirs, kRead, kWrite, kFsync, kRename, kSyncDir, kRemove, kList };

  /// Puts a regular file (its folder chain is created too).
  void put(const fs::path& p, std::string bytes);
  void put_dir(const fs::path& p);
  /// Puts an entry that is neither file nor folder (a link, say).
  void put_other(const fs::path& p);
  std::string get(const fs::path& p) const;
  bool has_file(const fs::path& p) const { return files_.count(p.lexically_normal()) > 0; }
  /// Makes every later call of `op` fail; with `path_suffix` only calls whose path ends with it.
  void fail_on(Op op, std::string path_suffix = "");
  void clear_failures() { failures_.clear(); }
  /// Number of calls of any kind since construction.
  int calls() const { return calls_; }
  std::set<std::string> file_names_in(const fs::path& dir) const;
  /// Folder names directly inside `dir`.
  std::set<std::string> dir_names_in(const fs::path& dir) const;
  /// The clock of `now()` and of the modification times of everything written from here on.
  void set_now(std::int64_t t) { now_ = t; }
  /// Makes `write` fail with the given cause (a read-only folder, a full medium).
  void fail_writes_with(Cause cause) { write_cause_ = cause; }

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
  std::int64_t now() override { return now_; }

 private:
  bool fails(Op op, const fs::path& p) const;
  bool parent_exists(const fs::path& p) const;
  Status write_impl(const fs::path& p, std::string_view bytes, bool sync);

  std::map<fs::path, std::string> files_;
  std::set<fs::path> dirs_;
  std::set<fs::path> others_;
  std::map<fs::path, std::int64_t> mtimes_;
  std::multimap<Op, std::string> failures_;
  std::int64_t now_ = 1767225600;  // 2026-01-01
  Cause write_cause_ = Cause::kOther;
  int calls_ = 0;
  int names_made_ = 0;
};

}  // namespace host
