// os_user, sibling files, the system opener's URL check and the close guard.
#include <gtest/gtest.h>

#include "commands/close_guard.h"
#include "commands/external_url.h"
#include "commands/fake_fs.h"
#include "commands/os_user.h"
#include "commands/sibling.h"
#include "commands/test_support.h"

namespace host {
namespace {

using testing::env_of;

TEST(OsUser, UsernameThenUserThenEmpty) {
  EXPECT_EQ(os_user(env_of({{"USERNAME", "jalbers"}, {"USER", "root"}})), "jalbers");
  EXPECT_EQ(os_user(env_of({{"USER", "falbers"}})), "falbers");
  EXPECT_EQ(os_user(env_of({{"USERNAME", "\xFF\xFE"}, {"USER", "u"}})), "u");  // not valid text
  EXPECT_EQ(os_user(env_of({{"USERNAME", ""}, {"USER", "u"}})), "u");
  EXPECT_EQ(os_user(env_of({})), "");
}

ExePath exe_at(std::string p) {
  return [p] { return Result<fs::path>(fs::path(p)); };
}

TEST(Sibling, FindsOnlyPlainNamesBesideTheProgram) {
  FakeFs io;
  io.put("/opt/quorvex/NIS2-Schulung-GF.pdf", "%PDF");
  io.put("/opt/secret.txt", "s");
  auto found = find_sibling(io, exe_at("/opt/quorvex/quorvex-nis2"), "NIS2-Schulung-GF.pdf");
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value(), fs::path("/opt/quorvex/NIS2-Schulung-GF.pdf"));
  for (std::string name :
       {"missing.pdf", "../secret.txt", "..", ".", "", "/opt/secret.txt", "..\\secret.txt"}) {
    auto none = find_sibling(io, exe_at("/opt/quorvex/quorvex-nis2"), name);
    ASSERT_TRUE(none.ok()) << name;
    EXPECT_FALSE(none.value().has_value()) << name;
  }
}

TEST(Sibling, ProgramPathProblemsReject) {
  FakeFs io;
  auto no_folder = find_sibling(io, exe_at("quorvex-nis2"), "a.pdf");
  ASSERT_FALSE(no_folder.ok());
  EXPECT_EQ(no_folder.status().text(), "kein Verzeichnis");
  auto unreadable = find_sibling(
      io, [] { return Result<fs::path>(Status::error("Permission denied")); }, "a.pdf");
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(unreadable.status().text(), "Permission denied");
}

TEST(Sibling, ProcessExePathIsThisTestProgram) {
  Result<fs::path> p = process_exe_path()();
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.value().filename(), "host_unit_tests");
}

TEST(ExternalUrl, OnlyTheFourSchemes) {
  for (std::string ok : {"https://example.org/a?b=c", "http://x", "HTTPS://x",
                         "mailto:isb@auenfeld-ds.example", "tel:+495115550"})
    EXPECT_TRUE(is_external_url(ok)) << ok;
  for (std::string bad : {"file:///etc/passwd", "javascript:alert(1)", "app://localhost/index.html",
                          "ftp://x", "https", "https:", "", "data:text/html,x", "https://x y", "https://x\n"})
    EXPECT_FALSE(is_external_url(bad)) << bad;
}

TEST(CloseGuard, StartsOffAndHoldsTheLastValue) {
  CloseGuard g;
  EXPECT_FALSE(g.active());
  g.set(true);
  EXPECT_TRUE(g.active());
  g.set(false);
  EXPECT_FALSE(g.active());
}

}  // namespace
}  // namespace host
