/*
 * Tests folder selection, folder creation, the first-start behaviour of an empty default folder,
 * the move from the legacy database name and the UTF-8 check, all against FakeFs and an injected
 * environment.
 */
#include "commands/data_dir.h"

#include <gtest/gtest.h>

#include "commands/backups.h"
#include "commands/database.h"
#include "commands/fake_fs.h"
#include "commands/test_support.h"

namespace host {
namespace {

using testing::env_of;
using testing::kDefaultDir;

TEST(DefaultDataDir, FollowsXdgDataHomeThenHome) {
  // With only HOME set the default folder is the one under HOME.
  EXPECT_EQ(default_data_dir(env_of({{"HOME", "/home/u"}})).value(), kDefaultDir);
  EXPECT_EQ(default_data_dir(env_of({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/x/data"}})).value(),
            "/x/data/app.quorvex.nis2");
  // A relative XDG_DATA_HOME is invalid and ignored.
  EXPECT_EQ(default_data_dir(env_of({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel"}})).value(), kDefaultDir);
  // Without XDG_DATA_HOME or HOME there is no default, and the error carries a message.
  Result<fs::path> none = default_data_dir(env_of({}));
  ASSERT_FALSE(none.ok());
  EXPECT_FALSE(none.status().text().empty());
}

class BlankDir : public ::testing::TestWithParam<std::optional<std::string>> {};

TEST_P(BlankDir, SelectsTheDefaultFolderAndCreatesIt) {
  FakeFs io;
  Result<fs::path> d = resolve_data_dir(io, testing::home_env(), GetParam());
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d.value(), kDefaultDir);
  EXPECT_TRUE(io.exists(kDefaultDir));
}

// Absent, empty and whitespace-only folder names all select the default folder.
INSTANTIATE_TEST_SUITE_P(AbsentEmptyOrBlank, BlankDir,
                         ::testing::Values(std::nullopt, std::string(""), std::string("   "),
                                           std::string(" \t")));

// Leading and trailing spaces of a passed folder are kept, not trimmed.
TEST(ResolveDataDir, UsesAGivenFolderExactlyAsPassed) {
  FakeFs io;
  EXPECT_EQ(resolve_data_dir(io, testing::home_env(), std::string("/mnt/share/ isms ")).value(),
            "/mnt/share/ isms ");
  EXPECT_TRUE(io.exists("/mnt/share/ isms "));
}

// When the folder cannot be created, loading, saving and listing backups all fail.
TEST(ResolveDataDir, FailureToCreateRejectsEveryCommand) {
  FakeFs io;
  io.fail_on(FakeFs::Op::kCreateDirs);
  EXPECT_FALSE(cmd_load_db(io, testing::home_env(), std::nullopt).ok());
  EXPECT_FALSE(cmd_save_db(io, testing::home_env(), "x", std::nullopt).ok());
  EXPECT_FALSE(cmd_db_list_backups(io, testing::home_env(), std::nullopt).ok());
}

// In a fresh default folder loading yields null, a backup reports it has no data without creating
// the backups folder, and listing backups returns empty lists and does create that folder.
TEST(FirstStart, EmptyDefaultFolder) {
  FakeFs io;
  Reply load = cmd_load_db(io, testing::home_env(), std::nullopt);
  ASSERT_TRUE(load.ok());
  EXPECT_TRUE(load.value().is_null());

  Reply backup = cmd_db_backup(io, testing::home_env(), std::nullopt, "2026-03-01");
  ASSERT_TRUE(backup.ok());
  EXPECT_EQ(backup.value().get<std::string>(), R"({"created":false,"reason":"no-data"})");
  EXPECT_FALSE(io.exists(std::string(kDefaultDir) + "/backups"));

  Reply list = cmd_db_list_backups(io, testing::home_env(), std::nullopt);
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(list.value().get<std::string>(), R"({"daily":[],"prerestore":[]})");
  EXPECT_TRUE(io.exists(std::string(kDefaultDir) + "/backups"));
}

// After the first load only the current file name remains in the folder, holding the legacy
// content.
TEST(LegacyName, FirstLoadMovesTheFileToTheNewName) {
  FakeFs io;
  io.put("/share/zephra-data.json", "{\"alt\":true}");
  Reply load = cmd_load_db(io, testing::home_env(), std::string("/share"));
  ASSERT_TRUE(load.ok());
  EXPECT_EQ(load.value(), "{\"alt\":true}");
  EXPECT_EQ(io.file_names_in("/share"), std::set<std::string>{"QUORVEX-NIS2.json"});
}

TEST(LegacyName, NewNameWinsWhenBothExist) {
  FakeFs io;
  io.put("/s/QUORVEX-NIS2.json", "new");
  io.put("/s/zephra-data.json", "old");
  EXPECT_EQ(cmd_load_db(io, testing::home_env(), std::string("/s")).value(), "new");
  EXPECT_EQ(io.get("/s/zephra-data.json"), "old");
}

// While renames fail the legacy file is read and kept; once failures are cleared the next load
// moves it and still returns its content.
TEST(LegacyName, FailedMoveUsesTheLegacyFileThisTime) {
  FakeFs io;
  io.put("/s/zephra-data.json", "old");
  io.fail_on(FakeFs::Op::kRename);
  EXPECT_EQ(cmd_load_db(io, testing::home_env(), std::string("/s")).value(), "old");
  EXPECT_TRUE(io.has_file("/s/zephra-data.json"));
  io.clear_failures();
  EXPECT_EQ(cmd_load_db(io, testing::home_env(), std::string("/s")).value(), "old");
  EXPECT_EQ(io.file_names_in("/s"), std::set<std::string>{"QUORVEX-NIS2.json"});
}

TEST(LoadDb, RejectsTextThatIsNotUtf8) {
  FakeFs io;
  // 0xC3 starts a two-byte sequence but 0x28 is not a continuation byte.
  io.put("/s/QUORVEX-NIS2.json", "{\"a\":\"\xC3\x28\"}");
  EXPECT_FALSE(cmd_load_db(io, testing::home_env(), std::string("/s")).ok());
}

TEST(Utf8, AcceptsWellFormedAndRejectsMalformedSequences) {
  EXPECT_TRUE(is_valid_utf8("Erfüllt – ✓ 😀"));
  // The bad inputs are a truncated sequence, two overlong forms, a surrogate, a code point above
  // U+10FFFF and a byte that cannot start a sequence.
  for (std::string bad : {"\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"})
    EXPECT_FALSE(is_valid_utf8(bad)) << ::testing::PrintToString(bad);
}

}  // namespace
}  // namespace host
