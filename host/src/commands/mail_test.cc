#include "commands/mail.h"

#include <gtest/gtest.h>

#include "commands/base64.h"
#include "commands/fake_fs.h"
#include "commands/test_support.h"

namespace host {
namespace {

struct DraftCase {
  std::string name;
  std::string file;
};

class MailDraftName : public ::testing::TestWithParam<DraftCase> {};

TEST_P(MailDraftName, LandsInTheTemporaryFolder) {
  FakeFs io;
  io.put_dir("/tmp");
  Result<fs::path> p =
      write_mail_draft(io, "/tmp", GetParam().name, base64_encode("X-Unsent: 1\r\n\r\nHallo"));
  ASSERT_TRUE(p.ok()) << p.status().text();
  EXPECT_EQ(p.value().filename(), GetParam().file);
  EXPECT_EQ(p.value().parent_path().parent_path(), fs::path("/tmp"));  // in a folder of its own
  EXPECT_TRUE(p.value().parent_path().filename().string().starts_with("qzw-mail-"));
  EXPECT_EQ(io.get(p.value()), "X-Unsent: 1\r\n\r\nHallo");
}

INSTANTIATE_TEST_SUITE_P(
    Names, MailDraftName,
    ::testing::Values(DraftCase{"Lieferantenfragebogen.eml", "Lieferantenfragebogen.eml"},
                      DraftCase{"..\\..\\evil.eml", "evil.eml"}, DraftCase{"../../etc/evil.eml", "evil.eml"},
                      DraftCase{". . .", "Zephra-Mailentwurf.eml"}, DraftCase{"", "Zephra-Mailentwurf.eml"},
                      DraftCase{"Frage?: Antwort.eml", "Frage__ Antwort.eml"}));

TEST(MailDraft, DraftsOfTheSameNameEachKeepTheirOwnFolder) {
  FakeFs io;
  io.put("/tmp/a.eml", "someone else's file");
  Result<fs::path> first = write_mail_draft(io, "/tmp", "a.eml", base64_encode("one"));
  Result<fs::path> second = write_mail_draft(io, "/tmp", "a.eml", base64_encode("two"));
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(first.value().parent_path(), second.value().parent_path());
  EXPECT_EQ(io.get(first.value()), "one");
  EXPECT_EQ(io.get(second.value()), "two");
  EXPECT_EQ(io.get("/tmp/a.eml"), "someone else's file");
}

TEST(MailDraft, InvalidBase64WritesNothing) {
  FakeFs io;
  io.put_dir("/tmp");
  EXPECT_FALSE(write_mail_draft(io, "/tmp", "a.eml", "not base64!").ok());
  EXPECT_TRUE(io.file_names_in("/tmp").empty());
  EXPECT_TRUE(io.dir_names_in("/tmp").empty());
}

TEST(MailDraft, DraftsOlderThanADayAreClearedOthersStay) {
  FakeFs io;
  io.put_dir("/tmp/qzw-mail-abc123");  // a draft folder of an earlier run, as old as the first draft
  io.put("/tmp/qzw-mail-notes.txt", "a file, not a draft folder");
  io.put_dir("/tmp/fremd");
  Result<fs::path> old_draft = write_mail_draft(io, "/tmp", "alt.eml", base64_encode("alt"));
  io.set_now(io.now() + kMailDraftMaxAge - 60);
  Result<fs::path> young_draft = write_mail_draft(io, "/tmp", "neu.eml", base64_encode("neu"));
  io.set_now(io.now() + 120);  // the first draft is now a day and a minute old
  EXPECT_EQ(clear_old_mail_drafts(io, "/tmp"), 2);
  EXPECT_FALSE(io.has_file(old_draft.value()));
  EXPECT_EQ(io.get(young_draft.value()), "neu");
  EXPECT_EQ(io.dir_names_in("/tmp"),
            (std::set<std::string>{"fremd", young_draft.value().parent_path().filename().string()}));
  EXPECT_EQ(io.get("/tmp/qzw-mail-notes.txt"), "a file, not a draft folder");
}

TEST(MailDraft, UnwritableTemporaryFolderRejects) {
  FakeFs io;  // no /tmp at all
  EXPECT_FALSE(write_mail_draft(io, "/tmp", "a.eml", base64_encode("x")).ok());
}

TEST(TempDir, AbsoluteTmpdirElseSlashTmp) {
  EXPECT_EQ(temp_dir(testing::env_of({{"TMPDIR", "/var/tmp/x"}})), "/var/tmp/x");
  EXPECT_EQ(temp_dir(testing::env_of({{"TMPDIR", "rel"}})), "/tmp");
  EXPECT_EQ(temp_dir(testing::env_of({})), "/tmp");
}

}  // namespace
}  // namespace host
