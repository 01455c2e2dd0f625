// In-memory file system for tests: any step can be made to fail, and every call is counted.
#pragma once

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

 private:
  bool fails(Op op, const fs::path& p) const;
  bool parent_exists(const fs::path& p) const;
  Status write_impl(const fs::path& p, std::string_view bytes, bool sync);

  std::map<fs::path, std::string> files_;
  std::set<fs::path> dirs_;
  std::set<fs::path> others_;
  std::multimap<Op, std::string> failures_;
  int calls_ = 0;
};

}  // namespace host
