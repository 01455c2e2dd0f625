#include "commands/lock_file.h"

#include <gtest/gtest.h>

#include "commands/fake_fs.h"
#include "commands/test_support.h"

namespace host {
namespace {

const OptText kShare = std::string("/s");

TEST(LockFile, TextIsStoredAndReturnedAsIsEvenWhenNotJson) {
  FakeFs io;
  EXPECT_TRUE(cmd_read_lock(io, testing::home_env(), kShare).value().is_null());
  for (std::string text : {std::string(R"({"owner":"Jana Albers","clientId":"m1abc","since":1,"beat":2})"),
                           std::string("kaputt { kein JSON"), std::string("")}) {
    ASSERT_TRUE(cmd_write_lock(io, testing::home_env(), text, kShare).ok());
    EXPECT_EQ(cmd_read_lock(io, testing::home_env(), kShare).value(), text);
  }
  EXPECT_EQ(io.file_names_in("/s"), std::set<std::string>{"QUORVEX-NIS2.lock"});
}

TEST(LockFile, ClearDeletesAndIgnoresMissingFileOrFailedDeletion) {
  FakeFs io;
  EXPECT_TRUE(cmd_clear_lock(io, testing::home_env(), kShare).value().is_null());
  io.put("/s/QUORVEX-NIS2.lock", "x");
  io.fail_on(FakeFs::Op::kRemove);
  EXPECT_TRUE(cmd_clear_lock(io, testing::home_env(), kShare).ok());
  EXPECT_TRUE(io.has_file("/s/QUORVEX-NIS2.lock"));
  io.clear_failures();
  EXPECT_TRUE(cmd_clear_lock(io, testing::home_env(), kShare).ok());
  EXPECT_FALSE(io.has_file("/s/QUORVEX-NIS2.lock"));
}

TEST(LockFile, LegacyLockIsMovedOnFirstUse) {
  FakeFs io;
  io.put("/s/zephra-data.lock", "alt");
  EXPECT_EQ(cmd_read_lock(io, testing::home_env(), kShare).value(), "alt");
  EXPECT_EQ(io.file_names_in("/s"), std::set<std::string>{"QUORVEX-NIS2.lock"});
}

TEST(LockFile, FailedWriteRejects) {
  FakeFs io;
  io.fail_on(FakeFs::Op::kWrite);
  EXPECT_FALSE(cmd_write_lock(io, testing::home_env(), "x", kShare).ok());
}

}  // namespace
}  // namespace host
