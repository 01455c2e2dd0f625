// RealFs: POSIX file calls with complete write loops, fsync and descriptive error texts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "commands/fs.h"

namespace host {
namespace {

Status os_error(int err, const fs::path& p) {
  return Status::error(std::generic_category().message(err) + " (" + p.string() + ")");
}

Status from_error_code(const std::error_code& ec, const fs::path& p) {
  return Status::error(ec.message() + " (" + p.string() + ")");
}

/// Closes `fd`, keeping the first error seen.
Status close_fd(int fd, const fs::path& p, Status s) {
  if (::close(fd) != 0 && s.ok()) return os_error(errno, p);
  return s;
}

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

Status write_file(const fs::path& p, std::string_view bytes, bool sync) {
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return os_error(errno, p);
  Status s = write_all(fd, p, bytes);
  if (s.ok() && sync && ::fsync(fd) != 0) s = os_error(errno, p);
  return close_fd(fd, p, s);
}

}  // namespace

bool RealFs::exists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

bool RealFs::is_regular_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

Status RealFs::create_dirs(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec) return from_error_code(ec, p);
  if (!fs::is_directory(p, ec)) return os_error(ENOTDIR, p);
  return Status();
}

Result<std::string> RealFs::read(const fs::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return os_error(errno, p);
  std::string out;
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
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
  return write_file(p, bytes, false);
}

Status RealFs::write_synced(const fs::path& p, std::string_view bytes) {
  return write_file(p, bytes, true);
}

Status RealFs::rename_over(const fs::path& from, const fs::path& to) {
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

Result<std::vector<DirEntry>> RealFs::list(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return from_error_code(ec, dir);
  std::vector<DirEntry> out;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return from_error_code(ec, dir);
    DirEntry e;
    e.name = it->path().filename().string();
    std::error_code sec;
    fs::file_status st = it->symlink_status(sec);
    if (!sec && fs::is_regular_file(st)) {
      e.kind = DirEntry::Kind::kRegular;
      e.size = it->file_size(sec);
      if (sec) e.size = 0;
    } else if (!sec && fs::is_directory(st)) {
      e.kind = DirEntry::Kind::kDirectory;
    }
    out.push_back(std::move(e));
  }
  if (ec) return from_error_code(ec, dir);
  return out;
}

}  // namespace host
