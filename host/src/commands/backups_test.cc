/*
 * Drives the backup commands against FakeFs in the folder /s, whose copies live in /s/backups.
 * Checks the exact JSON reports and the pruning limits of 14 daily, 10 safety and 10 set-aside
 * copies. Also covers db_restore's name checks and confirms that failures leave the database
 * untouched.
 */
#include "commands/backups.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "commands/fake_fs.h"
#include "commands/test_support.h"

namespace host {
namespace {

using testing::parsed;

constexpr const char* kDir = "/s";
constexpr const char* kDb = "/s/QUORVEX-NIS2.json";
constexpr const char* kBackups = "/s/backups";

// Example: day 5 gives /s/backups/nis2-backup-2026-01-05.json; the two-digit day keeps name order
// equal to date order.
std::string daily(int day) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "/s/backups/nis2-backup-2026-01-%02d.json", day);
  return buf;
}

// Both helpers pass kDir as the folder, so every copy lands under /s/backups.
Reply backup(FakeFs& io, const std::string& today) {
  return cmd_db_backup(io, testing::home_env(), std::string(kDir), today);
}

Reply restore(FakeFs& io, const std::string& name, const std::string& ts) {
  return cmd_db_restore(io, testing::home_env(), std::string(kDir), name, ts);
}

// Fourteen copies plus today's make fifteen; prune sorts by name and deletes from the front until
// 14 remain, so day 1 goes.
TEST(DbBackup, FifteenthCopyDeletesTheOldest) {
  FakeFs io;
  io.put(kDb, "today");
  for (int d = 1; d <= 14; ++d) io.put(daily(d), "day");
  Reply r = backup(io, "2026-01-15");
  ASSERT_TRUE(r.ok()) << r.status().text();
  EXPECT_EQ(
      r.value().get<std::string>(),
      R"({"created":true,"file":"nis2-backup-2026-01-15.json","deleted":["nis2-backup-2026-01-01.json"],"count":14})");
  EXPECT_FALSE(io.has_file(daily(1)));
  EXPECT_EQ(io.get(daily(15)), "today");
  EXPECT_FALSE(io.has_file(daily(15) + ".tmp"));
}

// A date's copy is made once: the second call finds the file, creates nothing and leaves the
// morning content.
TEST(DbBackup, SecondCallOnTheSameDayKeepsTheFirstCopy) {
  FakeFs io;
  io.put(kDb, "morning");
  EXPECT_TRUE(parsed(backup(io, "2026-01-02").value())["created"].get<bool>());
  io.put(kDb, "evening");
  auto second = parsed(backup(io, "2026-01-02").value());
  EXPECT_FALSE(second["created"].get<bool>());
  EXPECT_EQ(second["count"], 1);
  EXPECT_EQ(second["deleted"], nlohmann::json::array());
  EXPECT_EQ(io.get(daily(2)), "morning");
}

// Fifteen copies plus the new one make sixteen, so two names are reported deleted even though
// every removal fails; count is the computed 14, not the number of files left.
TEST(DbBackup, SanitisesTheDateAndIgnoresFailedDeletions) {
  FakeFs io;
  io.put(kDb, "x");
  for (int d = 1; d <= 15; ++d) io.put(daily(d), "day");
  io.fail_on(FakeFs::Op::kRemove);
  // sanitise_name strips the path part, leaving 2026-01-16.
  auto r = parsed(backup(io, "../../2026-01-16").value());
  EXPECT_EQ(r["file"], "nis2-backup-2026-01-16.json");
  EXPECT_EQ(r["deleted"], (nlohmann::json{"nis2-backup-2026-01-01.json", "nis2-backup-2026-01-02.json"}));
  EXPECT_EQ(r["count"], 14);
  // An empty date falls back to unbekannt in the file name.
  EXPECT_EQ(parsed(backup(io, "").value())["file"], "nis2-backup-unbekannt.json");
}

// The backups folder may be created, but it must hold no copy, not even a temporary one.
TEST(DbBackup, FailedCopyRejectsAndLeavesNoPartialCopy) {
  FakeFs io;
  io.put(kDb, "x");
  io.fail_on(FakeFs::Op::kWrite);
  EXPECT_FALSE(backup(io, "2026-01-03").ok());
  EXPECT_EQ(io.file_names_in(kBackups), std::set<std::string>{});
}

// Only regular files named with one of the two prefixes and the .json suffix count; the .txt file,
// the folder, the link and notes.json are left out.
TEST(DbListBackups, ListsOnlyTheTwoFormsNewestFirst) {
  FakeFs io;
  io.put(daily(1), "1");
  io.put(daily(3), "333");
  io.put("/s/backups/nis2-prerestore-2026-01-02_10-00-00.json", "22");
  io.put("/s/backups/nis2-backup-2026-01-01.txt", "no");
  io.put_dir("/s/backups/nis2-backup-x.json");
  io.put_other("/s/backups/nis2-backup-2026-01-09.json");  // a link
  io.put("/s/backups/notes.json", "no");
  Reply r = cmd_db_list_backups(io, testing::home_env(), std::string(kDir));
  ASSERT_TRUE(r.ok());
  // Entries come in reverse name order. date or ts is the part of the name between prefix and
  // .json, and size is the byte count, e.g. 3 for "333".
  EXPECT_EQ(
      r.value().get<std::string>(),
      R"({"daily":[{"name":"nis2-backup-2026-01-03.json","date":"2026-01-03","size":3},)"
      R"({"name":"nis2-backup-2026-01-01.json","date":"2026-01-01","size":1}],)"
      R"("prerestore":[{"name":"nis2-prerestore-2026-01-02_10-00-00.json","ts":"2026-01-02_10-00-00","size":2}]})");
}

TEST(DbListBackups, UnreadableFolderGivesEmptyLists) {
  FakeFs io;
  io.fail_on(FakeFs::Op::kList);
  EXPECT_EQ(cmd_db_list_backups(io, testing::home_env(), std::string(kDir)).value(),
            R"({"daily":[],"prerestore":[]})");
}

// A restore name that must be refused, paired with the exact error text expected for it.
struct BadRestore {
  std::string name;
  std::string expected;
};

class DbRestoreRejects : public ::testing::TestWithParam<BadRestore> {};

TEST_P(DbRestoreRejects, WithoutTouchingTheDatabase) {
  FakeFs io;
  io.put(kDb, "current");
  io.put(daily(1), "backup");
  Reply r = restore(io, GetParam().name, "2026-01-05_08-00-00");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status().text(), GetParam().expected);
  EXPECT_EQ(io.get(kDb), "current");
  // The refusal comes before any safety copy, so the backups folder still holds only the daily
  // copy.
  EXPECT_EQ(io.file_names_in(kBackups), std::set<std::string>{"nis2-backup-2026-01-01.json"});
}

// The first four lack the daily or prerestore form after sanitising and give kBadBackupName; the
// last two have the form but name no file and give kBackupNotFound.
INSTANTIATE_TEST_SUITE_P(
    NameChecks, DbRestoreRejects,
    ::testing::Values(BadRestore{"../QUORVEX-NIS2.json", "Ungueltiger Backup-Name"},
                      BadRestore{"", "Ungueltiger Backup-Name"},
                      BadRestore{"nis2-backup-2026-01-01.txt", "Ungueltiger Backup-Name"},
                      BadRestore{"QUORVEX-NIS2.json", "Ungueltiger Backup-Name"},
                      BadRestore{"nis2-backup-2026-02-01.json", "Backup nicht gefunden"},
                      BadRestore{"../../backups/nis2-backup-2026-02-02.json", "Backup nicht gefunden"}));

TEST(DbRestore, TakesASafetyCopyAndRestores) {
  FakeFs io;
  io.put(kDb, "current");
  io.put(daily(1), "from day 1");
  Reply r = restore(io, "nis2-backup-2026-01-01.json", "2026-01-05_08-00-00");
  EXPECT_EQ(r.value().get<std::string>(),
            R"({"prerestore":"nis2-prerestore-2026-01-05_08-00-00.json","content":"from day 1"})");
  // The safety copy is named from ts and holds the database as it was before the restore.
  EXPECT_EQ(io.get("/s/backups/nis2-prerestore-2026-01-05_08-00-00.json"), "current");
  EXPECT_EQ(io.get(kDb), "from day 1");
}

// An empty ts falls back to jetzt in the safety copy's name.
TEST(DbRestore, EmptyStampNamesTheSafetyCopyJetzt) {
  FakeFs io;
  io.put(kDb, "current");
  io.put(daily(1), "b");
  EXPECT_EQ(parsed(restore(io, "nis2-backup-2026-01-01.json", "").value())["prerestore"],
            "nis2-prerestore-jetzt.json");
  EXPECT_EQ(io.get("/s/backups/nis2-prerestore-jetzt.json"), "current");
}

// With no database file there is nothing to keep: prerestore is empty and the database is written
// from the copy.
TEST(DbRestore, WithoutDatabaseMakesNoSafetyCopy) {
  FakeFs io;
  io.put(daily(1), "b");
  auto r = parsed(restore(io, "nis2-backup-2026-01-01.json", "t").value());
  EXPECT_EQ(r["prerestore"], "");
  EXPECT_EQ(io.get(kDb), "b");
}

TEST(DbRestore, KeepsTheTenNewestSafetyCopies) {
  FakeFs io;
  io.put(kDb, "current");
  io.put(daily(1), "b");
  // Safety copies -00 to -09 plus the new -10 make eleven; pruning to 10 deletes -00, the smallest
  // name.
  for (int i = 0; i < 10; ++i)
    io.put("/s/backups/nis2-prerestore-2026-01-0" + std::to_string(i) + ".json", "p");
  ASSERT_TRUE(restore(io, "nis2-backup-2026-01-01.json", "2026-01-10").ok());
  auto left = io.file_names_in(kBackups);
  EXPECT_FALSE(left.count("nis2-prerestore-2026-01-00.json"));
  EXPECT_TRUE(left.count("nis2-prerestore-2026-01-10.json"));
  EXPECT_EQ(left.size(), 11u);  // 10 safety copies + the daily copy
}

TEST(DbRestore, FailedSafetyCopyRestoresNothing) {
  FakeFs io;
  io.put(kDb, "current");
  io.put(daily(1), "b");
  // Only the write of the safety copy's temporary file fails, so the restore stops before the
  // database is replaced.
  io.fail_on(FakeFs::Op::kWrite, "nis2-prerestore-t.json.tmp");
  EXPECT_FALSE(restore(io, "nis2-backup-2026-01-01.json", "t").ok());
  EXPECT_EQ(io.get(kDb), "current");
}

// With an empty ts the safety copy takes the chosen name and overwrites it with current; the
// chosen copy was read first, so earlier is what gets restored.
TEST(DbRestore, RestoringASafetyCopyOfTheSameNameRestoresItsOldContent) {
  FakeFs io;
  io.put(kDb, "current");
  io.put("/s/backups/nis2-prerestore-jetzt.json", "earlier");
  auto r = parsed(restore(io, "nis2-prerestore-jetzt.json", "").value());
  EXPECT_EQ(r["content"], "earlier");
  EXPECT_EQ(io.get(kDb), "earlier");
}

TEST(DbSetAside, KeepsItsOwnCopiesApartFromTheDailyOnes) {
  FakeFs io;
  io.put(kDb, "{kaputt");
  for (int d = 1; d <= 14; ++d) io.put(daily(d), "day");
  std::set<std::string> files;
  // Twelve set-aside copies, one per second, exceed their limit of 10, while the fourteen daily
  // copies sit beside them at their own limit.
  for (int i = 0; i < 12; ++i) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2026-01-15_10-00-%02d", i);
    auto r = parsed(cmd_db_set_aside(io, testing::home_env(), std::string(kDir), stamp).value());
    EXPECT_TRUE(r["created"].get<bool>());
    files.insert(r["file"].get<std::string>());
    EXPECT_EQ(io.get(std::string(kBackups) + "/" + r["file"].get<std::string>()), "{kaputt");
  }
  // The oldest copy was reported as created even though pruning removed it later.
  EXPECT_EQ(*files.begin(), "nis2-unlesbar-2026-01-15_10-00-00.json");
  // The 14 daily copies are all still there; of the set-aside copies the newest 10 remain.
  for (int d = 1; d <= 14; ++d) EXPECT_TRUE(io.has_file(daily(d))) << d;
  int set_aside = 0;
  for (const std::string& n : io.file_names_in(kBackups)) set_aside += n.starts_with("nis2-unlesbar-");
  EXPECT_EQ(set_aside, 10);
  EXPECT_FALSE(io.has_file(std::string(kBackups) + "/nis2-unlesbar-2026-01-15_10-00-00.json"));
  // Listing and restore know only the daily and the pre-restore copies.
  EXPECT_EQ(parsed(cmd_db_list_backups(io, testing::home_env(), std::string(kDir)).value())["daily"].size(),
            14u);
  // Set-aside copies have neither the daily nor the prerestore form, so restore refuses them by
  // name.
  Reply r = restore(io, "nis2-unlesbar-2026-01-15_10-00-11.json", "x");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status().text(), "Ungueltiger Backup-Name");
}

TEST(DbSetAside, ASecondCopyInTheSameSecondGetsItsOwnName) {
  FakeFs io;
  io.put(kDb, "eins");
  auto a =
      parsed(cmd_db_set_aside(io, testing::home_env(), std::string(kDir), "2026-01-15_10-00-00").value());
  io.put(kDb, "zwei");
  auto b =
      parsed(cmd_db_set_aside(io, testing::home_env(), std::string(kDir), "2026-01-15_10-00-00").value());
  // The second copy with the same stamp gets the -2 suffix instead of overwriting the first.
  EXPECT_NE(a["file"], b["file"]);
  EXPECT_EQ(io.get(std::string(kBackups) + "/" + a["file"].get<std::string>()), "eins");
  EXPECT_EQ(io.get(std::string(kBackups) + "/" + b["file"].get<std::string>()), "zwei");
  // Without a database file nothing is copied and the report gives the no-data reason.
  FakeFs empty;
  EXPECT_EQ(cmd_db_set_aside(empty, testing::home_env(), std::string(kDir), "x").value().get<std::string>(),
            R"({"created":false,"reason":"no-data"})");
}

}  // namespace
}  // namespace host
