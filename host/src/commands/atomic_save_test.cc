/*
 * Checks atomic_save and cmd_save_db against FakeFs with injected failures: the target keeps its
 * old bytes and no temporary file is left after a failing step.
 */
#include "commands/atomic_save.h"

#include <gtest/gtest.h>

#include "bridge/texts.h"

#include "commands/database.h"
#include "commands/fake_fs.h"
#include "commands/test_support.h"

namespace host {
namespace {

using Op = FakeFs::Op;

TEST(AtomicSave, ReplacesTheFileAndLeavesNoTemporaryFile) {
  FakeFs io;
  io.put("/d/QUORVEX-NIS2.json", "old");
  ASSERT_TRUE(atomic_save(io, "/d/QUORVEX-NIS2.json", "new").ok());
  EXPECT_EQ(io.get("/d/QUORVEX-NIS2.json"), "new");
  EXPECT_FALSE(io.has_file("/d/QUORVEX-NIS2.json.tmp"));
}

class AtomicSaveFailure : public ::testing::TestWithParam<Op> {};

// Runs once for each failing step listed below; the target must still read old and the status must
// carry a text.
TEST_P(AtomicSaveFailure, KeepsTheOldFileAndRemovesTheTemporaryFile) {
  FakeFs io;
  io.put("/d/QUORVEX-NIS2.json", "old");
  io.fail_on(GetParam());
  Status s = atomic_save(io, "/d/QUORVEX-NIS2.json", "new content");
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(s.text().empty());
  EXPECT_EQ(io.get("/d/QUORVEX-NIS2.json"), "old");
  EXPECT_FALSE(io.has_file("/d/QUORVEX-NIS2.json.tmp"));
}

INSTANTIATE_TEST_SUITE_P(EachStepBeforeTheMove, AtomicSaveFailure,
                         ::testing::Values(Op::kWrite, Op::kFsync, Op::kRename));

// The folder flush comes after the rename, so only the failure report and the absence of a
// temporary file are checked, not the old content.
TEST(AtomicSave, FailingFolderFlushIsReported) {
  FakeFs io;
  io.put("/d/x.json", "old");
  io.fail_on(Op::kSyncDir);
  EXPECT_FALSE(atomic_save(io, "/d/x.json", "new").ok());
  EXPECT_FALSE(io.has_file("/d/x.json.tmp"));
}

TEST(SaveDb, FailedSaveRejectsAndKeepsTheDatabase) {
  // With no folder given, the save goes to the default data folder of home_env.
  for (Op op : {Op::kWrite, Op::kFsync, Op::kRename}) {
    FakeFs io;
    io.put(std::string(testing::kDefaultDir) + "/QUORVEX-NIS2.json", "{\"v\":1}");
    io.fail_on(op);
    Reply r = cmd_save_db(io, testing::home_env(), "{\"v\":2}", std::nullopt);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(io.get(std::string(testing::kDefaultDir) + "/QUORVEX-NIS2.json"), "{\"v\":1}");
    // The folder must end with the database file alone, with no temporary file from the failed
    // save.
    EXPECT_EQ(io.file_names_in(testing::kDefaultDir), std::set<std::string>{"QUORVEX-NIS2.json"});
  }
}

TEST(SaveDb, WritesThroughTheLegacyNameWhileItCannotBeMoved) {
  FakeFs io;
  io.put("/s/zephra-data.json", "old");
  // Only the rename onto the new database name fails, so the save keeps writing the file already
  // in /s under its other name, and no file with the new name appears.
  io.fail_on(Op::kRename, "/s/QUORVEX-NIS2.json");  // only the move to the new name fails
  ASSERT_TRUE(cmd_save_db(io, testing::home_env(), "x", std::string("/s")).ok());
  EXPECT_EQ(io.file_names_in("/s"), std::set<std::string>{"zephra-data.json"});
  EXPECT_EQ(io.get("/s/zephra-data.json"), "x");
}

TEST(SaveDb, AFolderThatCannotBeWrittenIsNamedInTheAnswer) {
  struct Case {
    Cause cause;
    std::string_view text;
  };
  for (Case c :
       {Case{Cause::kNotWritable, texts::kFolderNotWritable}, Case{Cause::kNoSpace, texts::kFolderFull}}) {
    FakeFs io;
    io.put("/mnt/share/QUORVEX-NIS2.json", "{\"v\":1}");
    io.fail_writes_with(c.cause);
    io.fail_on(Op::kWrite);
    Reply r = cmd_save_db(io, testing::home_env(), "{\"v\":2}", std::string("/mnt/share"));
    ASSERT_FALSE(r.ok());
    // The cause picks the text and the folder follows it directly, e.g. kFolderFull followed by
    // "/mnt/share".
    EXPECT_EQ(r.status().text(), std::string(c.text) + "/mnt/share");
    EXPECT_EQ(io.get("/mnt/share/QUORVEX-NIS2.json"), "{\"v\":1}");
  }
}

}  // namespace
}  // namespace host
