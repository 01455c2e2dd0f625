// The data folder may be shared, and whoever can write there can plant symbolic links and odd files.
// Real files in a temporary folder: no command writes or reads through a planted link, the link's
// target stays untouched, and the answer is the documented one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <set>

#include "bridge/texts.h"
#include "commands/atomic_save.h"
#include "commands/backups.h"
#include "commands/database.h"
#include "commands/lock_file.h"
#include "commands/mail.h"
#include "commands/test_support.h"

namespace host {
namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

mode_t mode_of(const fs::path& p) {
  struct stat st;
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

bool is_link(const fs::path& p) {
  return fs::is_symlink(fs::symlink_status(p));
}

class RealFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qzw-links-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    data_ = root_ / "shared";
    outside_ = root_ / "outside";
    fs::create_directories(data_ / "backups");
    fs::create_directories(outside_);
    victim_ = outside_ / "victim.txt";
    spit(victim_, "victim");
  }
  void TearDown() override { fs::remove_all(root_); }

  OptText dir() const { return data_.string(); }
  Env env() const { return testing::env_of({{"HOME", (root_ / "home").string()}}); }
  void plant(const fs::path& at) { fs::create_symlink(victim_, at); }
  /// The victim is untouched and no file appeared beside it.
  void expect_outside_untouched() {
    EXPECT_EQ(slurp(victim_), "victim");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(outside_)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"victim.txt"});
  }

  fs::path root_, data_, outside_, victim_;
  RealFs io_;
};

struct PlantedWrite {
  std::string what;
  std::string link;  // relative to the data folder
  std::function<Reply(RealFs&, const Env&, const OptText&)> run;
  std::string file;  // the file that must come out regular
  std::string content;
};

class PlantedLinkBeforeAWrite : public RealFolder, public ::testing::WithParamInterface<PlantedWrite> {};

TEST_P(PlantedLinkBeforeAWrite, IsReplacedNeverWrittenThrough) {
  const PlantedWrite& c = GetParam();
  spit(data_ / "QUORVEX-NIS2.json", "{\"v\":1}");
  plant(data_ / c.link);
  Reply r = c.run(io_, env(), dir());
  ASSERT_TRUE(r.ok()) << r.status().text();
  expect_outside_untouched();
  EXPECT_FALSE(is_link(data_ / c.file)) << c.what;
  EXPECT_TRUE(fs::is_regular_file(data_ / c.file)) << c.what;
  EXPECT_EQ(slurp(data_ / c.file), c.content) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Writes, PlantedLinkBeforeAWrite,
    ::testing::Values(PlantedWrite{"database temporary file of earlier versions", "QUORVEX-NIS2.json.tmp",
                                   [](RealFs& io, const Env& e, const OptText& d) {
                                     return cmd_save_db(io, e, "{\"v\":2}", d);
                                   },
                                   "QUORVEX-NIS2.json", "{\"v\":2}"},
                      PlantedWrite{"the database file itself", "QUORVEX-NIS2.json.x",  // replaced below
                                   [](RealFs& io, const Env& e, const OptText& d) {
                                     fs::remove(fs::path(*d) / "QUORVEX-NIS2.json");
                                     fs::rename(fs::path(*d) / "QUORVEX-NIS2.json.x",
                                                fs::path(*d) / "QUORVEX-NIS2.json");
                                     return cmd_save_db(io, e, "{\"v\":3}", d);
                                   },
                                   "QUORVEX-NIS2.json", "{\"v\":3}"},
                      PlantedWrite{"backup temporary file", "backups/nis2-backup-2026-01-02.json.tmp",
                                   [](RealFs& io, const Env& e, const OptText& d) {
                                     return cmd_db_backup(io, e, d, "2026-01-02");
                                   },
                                   "backups/nis2-backup-2026-01-02.json", "{\"v\":1}"},
                      PlantedWrite{"lock file", "QUORVEX-NIS2.lock",
                                   [](RealFs& io, const Env& e, const OptText& d) {
                                     return cmd_write_lock(io, e, "{\"owner\":\"J\"}", d);
                                   },
                                   "QUORVEX-NIS2.lock", "{\"owner\":\"J\"}"},
                      PlantedWrite{"lock temporary file", "QUORVEX-NIS2.lock.tmp",
                                   [](RealFs& io, const Env& e, const OptText& d) {
                                     return cmd_write_lock(io, e, "{\"owner\":\"K\"}", d);
                                   },
                                   "QUORVEX-NIS2.lock", "{\"owner\":\"K\"}"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(RealFolder, LinksAndSpecialFilesAreNeverRead) {
  plant(data_ / "QUORVEX-NIS2.json");
  Reply db = cmd_load_db(io_, env(), dir());
  ASSERT_FALSE(db.ok());
  EXPECT_TRUE(db.status().text().starts_with(texts::kNotARegularFile)) << db.status().text();

  plant(data_ / "QUORVEX-NIS2.lock");
  Reply lock = cmd_read_lock(io_, env(), dir());
  ASSERT_FALSE(lock.ok());
  EXPECT_TRUE(lock.status().text().starts_with(texts::kNotARegularFile));

  // A FIFO would block a plain read forever.
  fs::remove(data_ / "QUORVEX-NIS2.json");
  ASSERT_EQ(::mkfifo((data_ / "QUORVEX-NIS2.json").c_str(), 0600), 0);
  Reply fifo = cmd_load_db(io_, env(), dir());
  ASSERT_FALSE(fifo.ok());
  EXPECT_TRUE(fifo.status().text().starts_with(texts::kNotARegularFile));

  // Removing the lock removes the link, not what it points to.
  ASSERT_TRUE(cmd_clear_lock(io_, env(), dir()).ok());
  EXPECT_FALSE(fs::exists(fs::symlink_status(data_ / "QUORVEX-NIS2.lock")));
  expect_outside_untouched();
}

TEST_F(RealFolder, ABackupThatIsALinkIsNeitherListedNorRestored) {
  spit(data_ / "QUORVEX-NIS2.json", "{\"v\":1}");
  plant(data_ / "backups" / "nis2-backup-2026-01-01.json");
  Reply r = cmd_db_restore(io_, env(), dir(), "nis2-backup-2026-01-01.json", "2026-01-02_10-00-00");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status().text(), texts::kBackupNotFound);
  EXPECT_EQ(slurp(data_ / "QUORVEX-NIS2.json"), "{\"v\":1}");
  EXPECT_FALSE(fs::exists(data_ / "backups" / "nis2-prerestore-2026-01-02_10-00-00.json"));
  auto lists = testing::parsed(cmd_db_list_backups(io_, env(), dir()).value());
  EXPECT_TRUE(lists["daily"].empty());
  expect_outside_untouched();
}

TEST_F(RealFolder, ABackupsFolderThatIsALinkIsRefused) {
  spit(data_ / "QUORVEX-NIS2.json", "{\"v\":1}");
  fs::remove(data_ / "backups");
  fs::create_directory_symlink(outside_, data_ / "backups");
  Reply r = cmd_db_backup(io_, env(), dir(), "2026-01-02");
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.status().text().starts_with(texts::kNotARegularFile));
  expect_outside_untouched();
}

TEST_F(RealFolder, TemporaryNamesAreFreshAndUnpredictable) {
  const fs::path target = data_ / "QUORVEX-NIS2.json";
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    Result<fs::path> tmp = io_.write_temp(target, "x", Durability::kUnflushed);
    ASSERT_TRUE(tmp.ok()) << tmp.status().text();
    EXPECT_EQ(tmp.value().parent_path(), data_);
    EXPECT_TRUE(is_temp_name_for(tmp.value().filename().string(), "QUORVEX-NIS2.json")) << tmp.value();
    EXPECT_NE(tmp.value().filename(), "QUORVEX-NIS2.json.tmp");
    names.insert(tmp.value().filename().string());
    fs::remove(tmp.value());
  }
  EXPECT_EQ(names.size(), 20u);
  // A completed save leaves nothing but the database.
  ASSERT_TRUE(cmd_save_db(io_, env(), "{}", dir()).ok());
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(data_)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"QUORVEX-NIS2.json", "backups"}));
}

TEST_F(RealFolder, StaleTemporaryFilesOfAnInterruptedSaveAreRemovedYoungOnesStay) {
  const fs::path old_tmp = data_ / "QUORVEX-NIS2.json.AAAAAAAAAAAA.tmp";
  const fs::path young_tmp = data_ / "QUORVEX-NIS2.json.BBBBBBBBBBBB.tmp";
  const fs::path other = data_ / "notes.AAAAAAAAAAAA.tmp";
  for (const fs::path& p : {old_tmp, young_tmp, other}) spit(p, "half");
  const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(old_tmp, hour_ago);
  fs::last_write_time(other, hour_ago);
  ASSERT_TRUE(cmd_save_db(io_, env(), "{}", dir()).ok());
  EXPECT_FALSE(fs::exists(old_tmp));
  EXPECT_TRUE(fs::exists(young_tmp));  // may be another workstation's save in progress
  EXPECT_TRUE(fs::exists(other));
}

TEST_F(RealFolder, PermissionsPrivateInTheDefaultFolderKeptInASharedOne) {
  // Default folder: created owner-only, the database readable by its owner only.
  ASSERT_TRUE(cmd_save_db(io_, env(), "{}", std::nullopt).ok());
  const fs::path def = root_ / "home/.local/share/app.quorvex.nis2";
  EXPECT_EQ(mode_of(def), 0700u);
  EXPECT_EQ(mode_of(def / "QUORVEX-NIS2.json"), 0600u);
  // Shared folder: a database the colleagues may read keeps its permissions across saves.
  spit(data_ / "QUORVEX-NIS2.json", "{}");
  ASSERT_EQ(::chmod((data_ / "QUORVEX-NIS2.json").c_str(), 0664), 0);
  ASSERT_TRUE(cmd_save_db(io_, env(), "{\"v\":2}", dir()).ok());
  EXPECT_EQ(mode_of(data_ / "QUORVEX-NIS2.json"), 0664u);
}

struct ControlCase {
  std::string dir;
  std::string created_instead;  // the shorter folder a cut path would have made
};

class ControlCharacterInDir : public RealFolder, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCharacterInDir, IsRefusedAndNothingIsCreated) {
  const std::string d = (root_ / GetParam().dir).string();
  using Command = std::function<Reply(const OptText&)>;
  const Command commands[] = {
      [&](const OptText& x) { return cmd_save_db(io_, env(), "{}", x); },
      [&](const OptText& x) { return cmd_load_db(io_, env(), x); },
      [&](const OptText& x) { return cmd_write_lock(io_, env(), "{}", x); },
      [&](const OptText& x) { return cmd_db_list_backups(io_, env(), x); },
  };
  for (const Command& run : commands) {
    Reply r = run(d);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().text(), texts::kBadFolderName);
  }
  EXPECT_FALSE(fs::exists(root_ / GetParam().created_instead));
}

INSTANTIATE_TEST_SUITE_P(Dirs, ControlCharacterInDir,
                         ::testing::Values(ControlCase{std::string("kurz\0/lang", 10), "kurz"},
                                           ControlCase{std::string("a\0", 2), "a"},
                                           ControlCase{"zeile\nneu", "zeile\nneu"},
                                           ControlCase{"tab\tordner", "tab\tordner"},
                                           ControlCase{"esc\x1b[2J", "esc\x1b[2J"},
                                           ControlCase{"del\x7f", "del\x7f"}));

TEST_F(RealFolder, ErrorTextsQuoteOnlyAnExcerptOfALongPath) {
  Reply r = cmd_load_db(io_, env(), (root_ / std::string(100000, 'd')).string());
  ASSERT_FALSE(r.ok());  // the name is far too long for the system
  EXPECT_LT(r.status().text().size(), 400u) << r.status().text().substr(0, 400);
}

TEST_F(RealFolder, AFullOrUnwritableMediumLeavesTheOldFileAndSaysWhy) {
  spit(data_ / "QUORVEX-NIS2.json", "{\"v\":1}");
  // A file size limit makes the write fail like a full medium (root ignores permissions, not limits).
  struct rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = {4, old_limit.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  Reply r = cmd_save_db(io_, env(), "{\"v\":2, \"much\":\"more\"}", dir());
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.status().text().find("QUORVEX-NIS2.json"), std::string::npos) << r.status().text();
  EXPECT_EQ(slurp(data_ / "QUORVEX-NIS2.json"), "{\"v\":1}");
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(data_)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"QUORVEX-NIS2.json", "backups"}));
}

TEST_F(RealFolder, MailDraftsArePrivateAndNeverFollowALink) {
  Result<fs::path> draft = write_mail_draft(io_, root_, "Fragebogen.eml", "SGFsbG8=");
  ASSERT_TRUE(draft.ok()) << draft.status().text();
  EXPECT_EQ(mode_of(draft.value().parent_path()), 0700u);
  EXPECT_EQ(mode_of(draft.value()), 0600u);
  EXPECT_EQ(slurp(draft.value()), "Hallo");
  // Exclusive creation: a link planted at the name is refused, its target untouched.
  const fs::path planted = draft.value().parent_path() / "zweiter.eml";
  plant(planted);
  EXPECT_FALSE(io_.create_new(planted, "boese").ok());
  expect_outside_untouched();
  // Clearing old drafts removes the folder with its link, never the link's target.
  fs::last_write_time(draft.value().parent_path(), fs::file_time_type::clock::now() - std::chrono::hours(25));
  EXPECT_EQ(clear_old_mail_drafts(io_, root_), 1);
  EXPECT_FALSE(fs::exists(draft.value().parent_path()));
  expect_outside_untouched();
}

}  // namespace
}  // namespace host
