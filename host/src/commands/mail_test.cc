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
  EXPECT_EQ(p.value(), fs::path("/tmp") / GetParam().file);
  EXPECT_EQ(io.get(p.value()), "X-Unsent: 1\r\n\r\nHallo");
}

INSTANTIATE_TEST_SUITE_P(
    Names, MailDraftName,
    ::testing::Values(DraftCase{"Lieferantenfragebogen.eml", "Lieferantenfragebogen.eml"},
                      DraftCase{"..\\..\\evil.eml", "evil.eml"}, DraftCase{"../../etc/evil.eml", "evil.eml"},
                      DraftCase{". . .", "Zephra-Mailentwurf.eml"}, DraftCase{"", "Zephra-Mailentwurf.eml"},
                      DraftCase{"Frage?: Antwort.eml", "Frage__ Antwort.eml"}));

TEST(MailDraft, ReplacesAnEarlierDraftOfTheSameName) {
  FakeFs io;
  io.put("/tmp/a.eml", "old");
  ASSERT_TRUE(write_mail_draft(io, "/tmp", "a.eml", base64_encode("new")).ok());
  EXPECT_EQ(io.get("/tmp/a.eml"), "new");
}

TEST(MailDraft, InvalidBase64WritesNothing) {
  FakeFs io;
  io.put_dir("/tmp");
  EXPECT_FALSE(write_mail_draft(io, "/tmp", "a.eml", "not base64!").ok());
  EXPECT_TRUE(io.file_names_in("/tmp").empty());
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
