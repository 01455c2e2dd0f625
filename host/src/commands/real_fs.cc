// RealFs: POSIX file calls with complete write loops, fsync and descriptive error texts.
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "bridge/texts.h"
#include "commands/fs.h"
#include "commands/sanitiser.h"

namespace host {
namespace {

/// Longest path quoted in an error text; longer ones are cut.
constexpr size_t kQuotedPath = 240;

// Maps an errno value onto the coarse Cause that callers can branch on: ENOENT is kMissing, EROFS,
// EACCES and EPERM are kNotWritable, ENOSPC and EDQUOT are kNoSpace, and every other value, EEXIST
// and ENOTDIR included, is kOther.
Cause cause_of(int err) {
  switch (err) {
    case ENOENT:
      return Cause::kMissing;
    case EROFS:
    case EACCES:
    case EPERM:
      return Cause::kNotWritable;
    case ENOSPC:
    case EDQUOT:
      return Cause::kNoSpace;
    default:
      return Cause::kOther;
  }
}

// The text is the system message for `err` followed by the path in parentheses, cut to kQuotedPath
// bytes by excerpt, and the Cause from cause_of travels with it.
Status os_error(int err, const fs::path& p) {
  return Status::error(std::generic_category().message(err) + " (" + excerpt(p.string(), kQuotedPath) + ")",
                       cause_of(err));
}

// Used when the path names a link, FIFO, folder or other non-regular object; no Cause is passed
// here.
Status not_regular(const fs::path& p) {
  return Status::error(std::string(texts::kNotARegularFile) + excerpt(p.string(), kQuotedPath));
}

/// Closes `fd`, keeping the first error seen.
Status close_fd(int fd, const fs::path& p, Status s) {
  // close runs even when `s` already failed, but its own error only replaces a success, so the
  // earlier error is the one reported.
  if (::close(fd) != 0 && s.ok()) return os_error(errno, p);
  return s;
}

// write may store fewer bytes than asked, so the loop advances by each returned count until
// nothing is left; EINTR retries the same call, and an empty `bytes` succeeds without writing.
Status write_all(int fd, const fs::path& p, std::string_view bytes) {
  const char* at = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, at, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno, p);
    }
    at += n;
    left -= static_cast<size_t>(n);
  }
  return Status();
}

/// Writes, optionally flushes, and for an exact mode sets it (the umask does not apply then).
Status fill(int fd, const fs::path& p, std::string_view bytes, Durability d, std::optional<mode_t> exact) {
  // The exact mode is set before any byte is written; fsync runs only after a complete write and
  // only for Durability::kFlushed.
  if (exact && ::fchmod(fd, *exact) != 0) return os_error(errno, p);
  Status s = write_all(fd, p, bytes);
  if (s.ok() && d == Durability::kFlushed && ::fsync(fd) != 0) s = os_error(errno, p);
  return s;
}

// A bare name such as "db.json" has no parent, so "." stands for the current folder; "/d/db.json"
// gives "/d".
fs::path folder_of(const fs::path& p) {
  return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

/// The permissions of a new file replacing `target`: those of `target`, else owner-only in a folder
/// that only its owner can enter; nothing means "as the umask gives".
std::optional<mode_t> mode_for(const fs::path& target) {
  struct stat st;
  // lstat, so a link at the target is not a regular file and its pointee's permissions are not
  // copied; the 0777 mask keeps only the permission bits, so a 0644 target gives 0644.
  if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
  // A zero (st_mode & 077) means group and others have no rights on the folder: a 0700 folder
  // yields 0600, a 0755 folder yields nullopt.
  if (::stat(folder_of(target).c_str(), &st) == 0 && (st.st_mode & 077) == 0) return 0600;
  return std::nullopt;
}

fs::path temp_name(const fs::path& target) {
  return folder_of(target) / (target.filename().string() + "." + random_suffix() + ".tmp");
}

// Fresh names tried before EEXIST becomes the reported error, in both write_unnamed and
// write_named.
constexpr int kNameAttempts = 16;

/// An unnamed file in the folder (O_TMPFILE), given its fresh name only once it is complete: a crash
/// while writing leaves nothing behind. Nothing when the file system cannot do this.
std::optional<Result<fs::path>> write_unnamed(const fs::path& target, std::string_view bytes, Durability d,
                                              std::optional<mode_t> mode) {
  // O_TMPFILE opens the folder, not a name; with a mode to force, the file starts at 0600 until
  // fill sets the exact mode, otherwise 0666 leaves it to the umask.
  int fd = ::open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode ? 0600 : 0666);
  if (fd < 0) {
    // These errors mean O_TMPFILE cannot be used here, so nullopt makes write_temp fall back to
    // write_named instead of failing.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return std::nullopt;
    return Result<fs::path>(os_error(errno, target));
  }
  Status s = fill(fd, target, bytes, d, mode);
  std::optional<Result<fs::path>> out;
  if (s.ok()) {
    // linkat gives the unnamed file a name through its /proc/self/fd entry; AT_SYMLINK_FOLLOW
    // links the file itself rather than that entry.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // EEXIST means the random name was taken and another is tried; any other error ends the loop
    // with `out` holding it.
    for (int i = 0; i < kNameAttempts && !out; ++i) {
      fs::path name = temp_name(target);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        out = Result<fs::path>(name);
      } else if (errno != EEXIST) {
        if (errno == ENOENT && i == 0) {  // no /proc: fall back to a named file
          ::close(fd);
          return std::nullopt;
        }
        out = Result<fs::path>(os_error(errno, target));
      }
    }
    if (!out) out = Result<fs::path>(os_error(EEXIST, target));
  } else {
    out = Result<fs::path>(s);
  }
  // The descriptor is closed on every path that gets here; if closing fails after a successful
  // link, the new name is removed so only a confirmed write is returned.
  Status closed = close_fd(fd, target, Status());
  if (out->ok() && !closed.ok()) {
    ::unlink(out->value().c_str());
    return Result<fs::path>(closed);
  }
  return out;
}

Result<fs::path> write_named(const fs::path& target, std::string_view bytes, Durability d,
                             std::optional<mode_t> mode) {
  for (int i = 0; i < kNameAttempts; ++i) {
    fs::path name = temp_name(target);
    // O_EXCL with O_NOFOLLOW neither reuses an existing file nor follows a link at the random
    // name; EEXIST moves on to the next name.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode ? 0600 : 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return os_error(errno, target);
    }
    // fill's error takes priority over a close error, and on any failure the partly written file
    // is removed.
    Status s = close_fd(fd, target, fill(fd, target, bytes, d, mode));
    if (!s.ok()) {
      ::unlink(name.c_str());
      return s;
    }
    return name;
  }
  return os_error(EEXIST, target);
}

// Callers pass modes from lstat or fstatat, so a symbolic link lands in kOther.
DirEntry::Kind kind_from(mode_t m) {
  if (S_ISREG(m)) return DirEntry::Kind::kRegular;
  if (S_ISDIR(m)) return DirEntry::Kind::kDirectory;
  return DirEntry::Kind::kOther;
}

}  // namespace

// getrandom may return fewer bytes than asked, so the loop gathers all 12; each byte then picks a
// character by remainder, giving 12 letters or digits.
std::string random_suffix() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char raw[12];
  size_t got = 0;
  while (got < sizeof raw) {
    ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::terminate();  // no randomness at all: never fall back to predictable names
    }
    got += static_cast<size_t>(n);
  }
  std::string out;
  // sizeof kAlphabet - 1 leaves out the terminating NUL, so only the 62 letters and digits can be
  // chosen.
  for (unsigned char c : raw) out += kAlphabet[c % (sizeof kAlphabet - 1)];
  return out;
}

// Accepts "<target>.tmp" and "<target>.<12 letters or digits>.tmp"; for "db.json",
// "db.json.ab12CD34ef56.tmp" matches, while "db.json.x.tmp" and "db.json" do not.
bool is_temp_name_for(std::string_view name, std::string_view target_name) {
  if (name.size() <= target_name.size() || !name.starts_with(target_name)) return false;
  std::string_view rest = name.substr(target_name.size());
  if (rest == ".tmp") return true;
  // 1 + 12 + 4 counts the dot, the random part and ".tmp", 17 bytes in all.
  if (rest.size() != 1 + 12 + 4 || rest.front() != '.' || !rest.ends_with(".tmp")) return false;
  for (char c : rest.substr(1, 12))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// lstat, so a dangling link still counts as existing.
bool RealFs::exists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

std::optional<DirEntry::Kind> RealFs::kind_of(const fs::path& p) {
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return std::nullopt;
  return kind_from(st.st_mode);
}

// Unlike exists and kind_of, std::filesystem follows links here, so a link to a regular file gives
// true; any error becomes false.
bool RealFs::is_regular_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Each prefix of `p` is created in turn with EEXIST tolerated, so the final stat decides: a file
// already at `p` fails with ENOTDIR.
Status RealFs::create_dirs(const fs::path& p, bool private_folder) {
  fs::path at;
  for (const fs::path& part : p) {
    at /= part;
    // The root of an absolute path and the empty element left by a trailing slash have nothing to
    // create.
    if (part == at.root_path() || part.empty()) continue;
    if (::mkdir(at.c_str(), private_folder ? 0700 : 0777) != 0 && errno != EEXIST) return os_error(errno, at);
  }
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return os_error(errno, p);
  if (!S_ISDIR(st.st_mode)) return os_error(ENOTDIR, p);
  return Status();
}

Result<std::string> RealFs::read(const fs::path& p) {
  // No link is followed and a FIFO never blocks the read.
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  // ELOOP is how O_NOFOLLOW reports a link at `p`, so it gets the not-a-regular-file text.
  if (fd < 0) return errno == ELOOP ? not_regular(p) : os_error(errno, p);
  std::string out;
  struct stat st;
  // The type is checked on the open descriptor, so what is read is the object that was checked.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return not_regular(p);
  }
  // The size only sizes the reservation; reading goes on until read returns 0.
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Status s = os_error(errno, p);
      ::close(fd);
      return s;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  Status s = close_fd(fd, p, Status());
  if (!s.ok()) return s;
  return out;
}

Status RealFs::write(const fs::path& p, std::string_view bytes) {
  // Writes in place, with no temporary file and no fsync; O_TRUNC empties an existing regular file
  // at open, before the type check.
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd < 0) return errno == ELOOP ? not_regular(p) : os_error(errno, p);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return not_regular(p);
  }
  return close_fd(fd, p, write_all(fd, p, bytes));
}

// Returns a complete temporary file beside `target` with the permissions mode_for chose;
// write_named runs only when write_unnamed returns nothing.
Result<fs::path> RealFs::write_temp(const fs::path& target, std::string_view bytes, Durability d) {
  std::optional<mode_t> mode = mode_for(target);
  if (auto unnamed = write_unnamed(target, bytes, d, mode)) return std::move(*unnamed);
  return write_named(target, bytes, d, mode);
}

Status RealFs::create_new(const fs::path& p, std::string_view bytes) {
  // Anything already at `p`, a link included, makes the open fail, so nothing is overwritten; the
  // new file is owner-only.
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return os_error(errno, p);
  Status s = close_fd(fd, p, write_all(fd, p, bytes));
  if (!s.ok()) ::unlink(p.c_str());
  return s;
}

Result<fs::path> RealFs::make_private_dir(const fs::path& parent, std::string_view prefix) {
  // mkdtemp fills in the trailing XXXXXX in place, so tmpl must be writable, and creates the
  // folder owner-only.
  std::string tmpl = (parent / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr) return os_error(errno, parent);
  return fs::path(tmpl);
}

Status RealFs::rename_over(const fs::path& from, const fs::path& to) {
  // rename replaces an existing `to` in one step.
  if (::rename(from.c_str(), to.c_str()) != 0) return os_error(errno, to);
  return Status();
}

Status RealFs::sync_dir(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return os_error(errno, dir);
  Status s;
  if (::fsync(fd) != 0 && errno != EINVAL) s = os_error(errno, dir);  // EINVAL: fs without dir sync
  return close_fd(fd, dir, s);
}

Status RealFs::remove(const fs::path& p) {
  if (::unlink(p.c_str()) != 0) return os_error(errno, p);
  return Status();
}

Status RealFs::remove_tree(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);  // removes links themselves, never what they point to
  if (ec) return Status::error(ec.message() + " (" + excerpt(p.string(), kQuotedPath) + ")");
  return Status();
}

Result<std::vector<DirEntry>> RealFs::list(const fs::path& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return os_error(errno, dir);
  std::vector<DirEntry> out;
  const int dfd = ::dirfd(d);
  // readdir returns null both at the end and on error, so errno is cleared before each call and
  // only a nonzero value afterwards is a failure.
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.name = std::string(name);
    struct stat st;
    // AT_SYMLINK_NOFOLLOW keeps links as kOther; if fstatat fails, the entry is still listed with
    // only its name set.
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.kind = kind_from(st.st_mode);
      if (entry.kind == DirEntry::Kind::kRegular) entry.size = static_cast<std::uintmax_t>(st.st_size);
      entry.mtime = st.st_mtime;
    }
    out.push_back(std::move(entry));
    errno = 0;
  }
  // Saved before closedir can change errno.
  const int err = errno;
  ::closedir(d);
  if (err != 0) return os_error(err, dir);
  return out;
}

std::int64_t RealFs::now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace host
