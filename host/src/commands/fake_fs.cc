#include "commands/fake_fs.h"

namespace host {
namespace {
fs::path norm(const fs::path& p) {
  fs::path n = p.lexically_normal();
  if (n.has_filename() || n == n.root_path()) return n;
  return n.parent_path();  // "a/b/" -> "a/b"
}
Status injected(const fs::path& p) {
  return Status::error("Input/output error (" + p.string() + ")");
}
Status missing(const fs::path& p) {
  return Status::error("No such file or directory (" + p.string() + ")");
}
}  // namespace

void FakeFs::put(const fs::path& p, std::string bytes) {
  put_dir(norm(p).parent_path());
  files_[norm(p)] = std::move(bytes);
}

void FakeFs::put_dir(const fs::path& p) {
  for (fs::path d = norm(p); !d.empty(); d = d.parent_path()) {
    dirs_.insert(d);
    if (d == d.root_path()) break;
  }
}

void FakeFs::put_other(const fs::path& p) {
  put_dir(norm(p).parent_path());
  others_.insert(norm(p));
}

std::string FakeFs::get(const fs::path& p) const {
  auto it = files_.find(norm(p));
  return it == files_.end() ? std::string("<missing>") : it->second;
}

void FakeFs::fail_on(Op op, std::string path_suffix) {
  failures_.emplace(op, std::move(path_suffix));
}

std::set<std::string> FakeFs::file_names_in(const fs::path& dir) const {
  std::set<std::string> out;
  for (const auto& [p, _] : files_)
    if (p.parent_path() == norm(dir)) out.insert(p.filename().string());
  return out;
}

bool FakeFs::fails(Op op, const fs::path& p) const {
  auto [lo, hi] = failures_.equal_range(op);
  const std::string s = p.string();
  for (auto it = lo; it != hi; ++it) {
    const std::string& suf = it->second;
    if (s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0) return true;
  }
  return false;
}

bool FakeFs::parent_exists(const fs::path& p) const {
  return dirs_.count(norm(p).parent_path()) > 0;
}

bool FakeFs::exists(const fs::path& p) {
  ++calls_;
  fs::path n = norm(p);
  return files_.count(n) || dirs_.count(n) || others_.count(n);
}

bool FakeFs::is_regular_file(const fs::path& p) {
  ++calls_;
  return files_.count(norm(p)) > 0;
}

Status FakeFs::create_dirs(const fs::path& p) {
  ++calls_;
  if (fails(Op::kCreateDirs, p)) return injected(p);
  if (files_.count(norm(p))) return Status::error("File exists (" + p.string() + ")");
  put_dir(p);
  return Status();
}

Result<std::string> FakeFs::read(const fs::path& p) {
  ++calls_;
  if (fails(Op::kRead, p)) return injected(p);
  auto it = files_.find(norm(p));
  if (it == files_.end()) return missing(p);
  return it->second;
}

Status FakeFs::write_impl(const fs::path& p, std::string_view bytes, bool sync) {
  ++calls_;
  if (!parent_exists(p)) return missing(p);
  if (dirs_.count(norm(p))) return Status::error("Is a directory (" + p.string() + ")");
  if (fails(Op::kWrite, p)) {
    files_[norm(p)] = std::string(bytes.substr(0, bytes.size() / 2));  // a torn write
    return injected(p);
  }
  files_[norm(p)] = std::string(bytes);
  if (sync && fails(Op::kFsync, p)) return injected(p);
  return Status();
}

Status FakeFs::write(const fs::path& p, std::string_view bytes) {
  return write_impl(p, bytes, false);
}

Status FakeFs::write_synced(const fs::path& p, std::string_view bytes) {
  return write_impl(p, bytes, true);
}

Status FakeFs::rename_over(const fs::path& from, const fs::path& to) {
  ++calls_;
  if (fails(Op::kRename, to) || fails(Op::kRename, from)) return injected(to);
  auto it = files_.find(norm(from));
  if (it == files_.end()) return missing(from);
  if (!parent_exists(to)) return missing(to);
  std::string bytes = std::move(it->second);
  files_.erase(it);
  files_[norm(to)] = std::move(bytes);
  return Status();
}

Status FakeFs::sync_dir(const fs::path& dir) {
  ++calls_;
  if (fails(Op::kSyncDir, dir)) return injected(dir);
  return Status();
}

Status FakeFs::remove(const fs::path& p) {
  ++calls_;
  if (fails(Op::kRemove, p)) return injected(p);
  if (files_.erase(norm(p)) == 0 && others_.erase(norm(p)) == 0) return missing(p);
  return Status();
}

Result<std::vector<DirEntry>> FakeFs::list(const fs::path& dir) {
  ++calls_;
  if (fails(Op::kList, dir)) return injected(dir);
  fs::path d = norm(dir);
  if (!dirs_.count(d)) return missing(dir);
  std::vector<DirEntry> out;
  for (const auto& [p, bytes] : files_)
    if (p.parent_path() == d) out.push_back({p.filename().string(), DirEntry::Kind::kRegular, bytes.size()});
  for (const auto& p : dirs_)
    if (p.parent_path() == d && p != d) out.push_back({p.filename().string(), DirEntry::Kind::kDirectory, 0});
  for (const auto& p : others_)
    if (p.parent_path() == d) out.push_back({p.filename().string(), DirEntry::Kind::kOther, 0});
  return out;
}

}  // namespace host
