// RealFs against a real temporary folder: the places where the operating system has its say.
#include "commands/fs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "commands/atomic_save.h"

namespace host {
namespace {

// Each test works in its own mkdtemp folder under /tmp, removed with its contents afterwards, so
// tests never see each other's files.
class RealFsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qzw-realfs-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  RealFs io_;
};

TEST_F(RealFsTest, AtomicSaveReplacesAndCleansUp) {
  fs::path db = dir_ / "QUORVEX-NIS2.json";
  ASSERT_TRUE(atomic_save(io_, db, "eins").ok());
  ASSERT_TRUE(atomic_save(io_, db, "zwei").ok());
  EXPECT_EQ(io_.read(db).value(), "zwei");
  EXPECT_FALSE(fs::exists(dir_ / "QUORVEX-NIS2.json.tmp"));
}

TEST_F(RealFsTest, SomethingAtTheOldFixedTemporaryNameNoLongerBlocksASave) {
  // The temporary file has a fresh name each time: whatever sits at "<file>.tmp" is not in the way.
  fs::path db = dir_ / "QUORVEX-NIS2.json";
  ASSERT_TRUE(io_.write(db, "alt").ok());
  fs::create_directory(dir_ / "QUORVEX-NIS2.json.tmp");
  Status s = atomic_save(io_, db, "neu");
  EXPECT_TRUE(s.ok()) << s.text();
  EXPECT_EQ(io_.read(db).value(), "neu");
  EXPECT_TRUE(fs::is_directory(dir_ / "QUORVEX-NIS2.json.tmp"));
}

TEST_F(RealFsTest, ListingTellsFilesFoldersAndLinksApart) {
  ASSERT_TRUE(io_.write(dir_ / "a.json", "123").ok());
  fs::create_directory(dir_ / "d.json");
  // The link points at a regular file but must be listed as kOther because list does not follow
  // links; a size is expected only for the regular file.
  fs::create_symlink(dir_ / "a.json", dir_ / "l.json");
  auto entries = io_.list(dir_);
  ASSERT_TRUE(entries.ok());
  std::map<std::string, DirEntry> by_name;
  for (const DirEntry& e : entries.value()) by_name[e.name] = e;
  ASSERT_EQ(by_name.size(), 3u);
  EXPECT_EQ(by_name["a.json"].kind, DirEntry::Kind::kRegular);
  EXPECT_EQ(by_name["a.json"].size, 3u);
  EXPECT_EQ(by_name["d.json"].kind, DirEntry::Kind::kDirectory);
  EXPECT_EQ(by_name["l.json"].kind, DirEntry::Kind::kOther);
}

TEST_F(RealFsTest, ReadOfAMissingFileNamesIt) {
  auto r = io_.read(dir_ / "nope.json");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.status().text().find("nope.json"), std::string::npos);
}

TEST_F(RealFsTest, CreateDirsOverAFileFails) {
  ASSERT_TRUE(io_.write(dir_ / "f", "x").ok());
  // "f" is a regular file, so creating it as a folder must fail; the nested path then checks that
  // every missing level is made.
  EXPECT_FALSE(io_.create_dirs(dir_ / "f").ok());
  EXPECT_TRUE(io_.create_dirs(dir_ / "a" / "b" / "c").ok());
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
}

}  // namespace
}  // namespace host
