// Prints how long save_db takes for 1, 10 and 50 MB against a plain flushed write of the same bytes
// in the same folder (open, write, fsync, close), measured in the same run. Figures only; nothing is
// asserted.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "commands/database.h"
#include "commands/env.h"
#include "commands/fs.h"

namespace {

using Clock = std::chrono::steady_clock;

double plain_flushed_write(const std::filesystem::path& p, const std::string& bytes) {
  auto t0 = Clock::now();
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  size_t off = 0;
  while (off < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (n <= 0) std::abort();
    off += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) std::abort();
  ::close(fd);
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double save_db(host::Fs& io, const host::Env& env, const std::filesystem::path& dir,
               const std::string& bytes) {
  auto t0 = Clock::now();
  host::Reply r = host::cmd_save_db(io, env, bytes, dir.string());
  if (!r.ok()) {
    std::fprintf(stderr, "save_db failed: %s\n", r.status().text().c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "qzw-save-bench";
  std::filesystem::create_directories(dir);
  host::RealFs io;
  host::Env env = host::process_env();
  std::mt19937 rng(1);
  const int kRounds = 5;
  std::printf("save_db against a plain flushed write (median of %d rounds, folder %s)\n", kRounds,
              dir.c_str());
  std::printf("%8s %14s %14s %8s\n", "size", "plain ms", "save_db ms", "ratio");
  for (size_t mb : {1, 10, 50}) {
    std::string bytes(mb * 1024 * 1024, ' ');
    for (auto& c : bytes) c = static_cast<char>('a' + rng() % 26);  // text, as the database is
    std::vector<double> plain, saved;
    for (int i = 0; i < kRounds; ++i) {  // interleaved so that both see the same disk state
      plain.push_back(plain_flushed_write(dir / "plain.json", bytes));
      saved.push_back(save_db(io, env, dir, bytes));
    }
    double p = median(plain), s = median(saved);
    std::printf("%6zu MB %14.1f %14.1f %7.2fx\n", mb, p, s, s / p);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
