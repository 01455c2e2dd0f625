/*
 * Keeps an in-memory file system for tests: files with contents, directories, other entries
 * standing for links or special files, and modification times, all keyed by normalised path.
 * Failures are injected per operation and path suffix through fail_on and checked by fails before
 * each operation acts. Most operations count themselves in calls_. Writes through write_temp and
 * write_impl can leave a torn half file, and rename_over carries the modification time across the
 * move.
 */
#include "commands/fake_fs.h"

#include <algorithm>

namespace host {
namespace {
// Drops a trailing separator so "a/b/" and "a/b" name the same key, but keeps the root as it is.
fs::path norm(const fs::path& p) {
  fs::path n = p.lexically_normal();
  if (n.has_filename() || n == n.root_path()) return n;
  return n.parent_path();  // "a/b/" -> "a/b"
}
Status injected(const fs::path& p, Cause cause = Cause::kOther) {
  return Status::error("Input/output error (" + p.string() + ")", cause);
}
Status missing(const fs::path& p) {
  return Status::error("No such file or directory (" + p.string() + ")", Cause::kMissing);
}
}  // namespace

void FakeFs::put(const fs::path& p, std::string bytes) {
  put_dir(norm(p).parent_path());
  files_[norm(p)] = std::move(bytes);
  mtimes_[norm(p)] = now_;
}

void FakeFs::put_dir(const fs::path& p) {
  // Adds the directory and each missing ancestor; an existing directory keeps its modification
  // time.
  for (fs::path d = norm(p); !d.empty(); d = d.parent_path()) {
    if (dirs_.insert(d).second) mtimes_[d] = now_;
    // The root is its own parent, so the walk stops there.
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

// A failure applies when the path ends with the registered suffix; an empty suffix matches every
// path.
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

std::set<std::string> FakeFs::dir_names_in(const fs::path& dir) const {
  std::set<std::string> out;
  for (const auto& d : dirs_)
    if (d.parent_path() == norm(dir) && d != norm(dir)) out.insert(d.filename().string());
  return out;
}

std::optional<DirEntry::Kind> FakeFs::kind_of(const fs::path& p) {
  ++calls_;
  fs::path n = norm(p);
  if (files_.count(n)) return DirEntry::Kind::kRegular;
  if (dirs_.count(n)) return DirEntry::Kind::kDirectory;
  if (others_.count(n)) return DirEntry::Kind::kOther;
  return std::nullopt;
}

bool FakeFs::is_regular_file(const fs::path& p) {
  ++calls_;
  return files_.count(norm(p)) > 0;
}

// The private-folder flag is ignored; a file at the path blocks creation.
Status FakeFs::create_dirs(const fs::path& p, bool) {
  ++calls_;
  if (fails(Op::kCreateDirs, p)) return injected(p);
  if (files_.count(norm(p))) return Status::error("File exists (" + p.string() + ")");
  put_dir(p);
  return Status();
}

Result<std::string> FakeFs::read(const fs::path& p) {
  ++calls_;
  if (fails(Op::kRead, p)) return injected(p);
  // A directory or other entry is refused with a text, as a real link or special file would be.
  if (others_.count(norm(p)) || dirs_.count(norm(p)))
    return Status::error(
        "Keine reguläre Datei (symbolische Verknüpfung oder Sonderdatei), nicht verwendet: " + p.string());
  auto it = files_.find(norm(p));
  if (it == files_.end()) return missing(p);
  return it->second;
}

Status FakeFs::write_impl(const fs::path& p, std::string_view bytes, bool sync) {
  ++calls_;
  // A missing parent is reported before type checks and injected failures.
  if (!parent_exists(p)) return missing(p);
  if (dirs_.count(norm(p))) return Status::error("Is a directory (" + p.string() + ")");
  if (others_.count(norm(p))) return Status::error("Too many levels of symbolic links (" + p.string() + ")");
  if (fails(Op::kWrite, p)) {
    // An injected write failure keeps the first half of the bytes, like a write cut short.
    files_[norm(p)] = std::string(bytes.substr(0, bytes.size() / 2));  // a torn write
    return injected(p, write_cause_);
  }
  files_[norm(p)] = std::string(bytes);
  mtimes_[norm(p)] = now_;
  // An fsync failure comes after the bytes are stored, so the file exists even though an error is
  // returned.
  if (sync && fails(Op::kFsync, p)) return injected(p);
  return Status();
}

Status FakeFs::write(const fs::path& p, std::string_view bytes) {
  return write_impl(p, bytes, false);
}

Result<fs::path> FakeFs::write_temp(const fs::path& target, std::string_view bytes, Durability d) {
  // Adding the counter to 10000000000 keeps the digit count fixed; e.g. the first temporary of
  // "/s/db.json" is "/s/db.json.T10000000001.tmp".
  fs::path tmp = norm(target).parent_path() /
                 (target.filename().string() + ".T" + std::to_string(10000000000 + ++names_made_) + ".tmp");
  // A failure set up for "<target>.tmp" hits the temporary file of `target`, whatever its name.
  const bool fail_this = fails(Op::kWrite, fs::path(target.string() + ".tmp"));
  Status s = fail_this ? injected(tmp, write_cause_) : write_impl(tmp, bytes, d == Durability::kFlushed);
  if (!s.ok()) {
    // No half-written temporary is left behind after a failure.
    files_.erase(norm(tmp));
    return s;
  }
  return tmp;
}

Status FakeFs::create_new(const fs::path& p, std::string_view bytes) {
  fs::path n = norm(p);
  // Refuses any existing entry, giving the create-only-if-new behaviour.
  if (files_.count(n) || dirs_.count(n) || others_.count(n))
    return Status::error("File exists (" + p.string() + ")");
  Status s = write_impl(p, bytes, false);
  if (!s.ok()) files_.erase(n);
  return s;
}

Result<fs::path> FakeFs::make_private_dir(const fs::path& parent, std::string_view prefix) {
  ++calls_;
  // The parent must already exist; the counter makes each new name unique.
  if (fails(Op::kCreateDirs, parent) || !dirs_.count(norm(parent))) return missing(parent);
  fs::path d = norm(parent) / (std::string(prefix) + "D" + std::to_string(100000 + ++names_made_));
  put_dir(d);
  return d;
}

Status FakeFs::remove_tree(const fs::path& p) {
  ++calls_;
  if (fails(Op::kRemove, p)) return injected(p);
  const fs::path n = norm(p);
  // Compares whole path components, so "/a/b" contains "/a/b/c" but not "/a/bc".
  auto inside = [&n](const fs::path& q) {
    auto [a, b] = std::mismatch(n.begin(), n.end(), q.begin(), q.end());
    return a == n.end();
  };
  std::erase_if(files_, [&](const auto& kv) { return inside(kv.first); });
  std::erase_if(dirs_, inside);
  std::erase_if(others_, inside);
  return Status();
}

Status FakeFs::rename_over(const fs::path& from, const fs::path& to) {
  ++calls_;
  // A failure registered on either path stops the rename.
  if (fails(Op::kRename, to) || fails(Op::kRename, from)) return injected(to);
  auto it = files_.find(norm(from));
  if (it == files_.end()) return missing(from);
  if (!parent_exists(to)) return missing(to);
  std::string bytes = std::move(it->second);
  files_.erase(it);
  // Like a real rename, the target link is replaced by the moved file.
  others_.erase(norm(to));  // a link there is replaced, not followed
  files_[norm(to)] = std::move(bytes);
  mtimes_[norm(to)] = mtimes_[norm(from)];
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
  // Entries without a recorded time report the current fake time.
  auto mtime = [this](const fs::path& p) {
    auto it = mtimes_.find(p);
    return it == mtimes_.end() ? now_ : it->second;
  };
  for (const auto& [p, bytes] : files_)
    if (p.parent_path() == d)
      out.push_back({p.filename().string(), DirEntry::Kind::kRegular, bytes.size(), mtime(p)});
  for (const auto& p : dirs_)
    if (p.parent_path() == d && p != d)
      out.push_back({p.filename().string(), DirEntry::Kind::kDirectory, 0, mtime(p)});
  for (const auto& p : others_)
    if (p.parent_path() == d) out.push_back({p.filename().string(), DirEntry::Kind::kOther, 0, mtime(p)});
  return out;
}

}  // namespace host
