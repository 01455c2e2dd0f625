/*
 * Checks the dialog proposal and the final path: SaveFilter rows run names through
 * save_request_for and compare the proposed name and extension, ChosenPath writes through a FakeFs
 * and compares the returned path with the one file left in the folder, and a last test covers
 * replacing a file and two failures.
 */
#include "commands/save_file.h"

#include <gtest/gtest.h>

#include "commands/fake_fs.h"

namespace host {
namespace {

struct FilterCase {
  std::string proposed;
  std::optional<std::string> extension;
  // Left empty when the name comes out unchanged, so most rows need only two fields.
  std::string shown = "";  // the name the dialog shows, when it differs from `proposed`
};

class SaveFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SaveFilter, OffersAFilterOnlyForShortAlphanumericExtensions) {
  SaveRequest r = save_request_for(GetParam().proposed);
  EXPECT_EQ(r.proposed_name, GetParam().shown.empty() ? GetParam().proposed : GetParam().shown);
  EXPECT_EQ(r.extension, GetParam().extension);
}

// The rows probe the limit of eight characters, a hyphen, an empty extension whose trailing dot is
// stripped, the last of several dots, and a UTF-8 extension given as escaped bytes.
INSTANTIATE_TEST_SUITE_P(Names, SaveFilter,
                         ::testing::Values(FilterCase{"Register.csv", "csv"},
                                           FilterCase{"Export.JSON", "json"},
                                           FilterCase{"Bericht", std::nullopt},        // no dot
                                           FilterCase{"a.verylong9", std::nullopt},    // nine characters
                                           FilterCase{"a.12345678", "12345678"},       // eight are fine
                                           FilterCase{"Plan.x-ical", std::nullopt},    // hyphen
                                           FilterCase{"Ende.", std::nullopt, "Ende"},  // empty extension
                                           FilterCase{"v1.2.zephenc", "zephenc"},      // last dot counts
                                           FilterCase{"Gr\xC3\xB6\xC3\x9F"
                                                      "e.\xC3\xA4t",
                                                      std::nullopt}));  // non-ASCII

// A path in the proposal would let Enter write outside the folder the dialog shows.
INSTANTIATE_TEST_SUITE_P(HostileNames, SaveFilter,
                         ::testing::Values(FilterCase{"../../x.txt", "txt", "x.txt"},
                                           FilterCase{"/etc/x", std::nullopt, "x"},
                                           FilterCase{"a/b.csv", "csv", "b.csv"},
                                           FilterCase{"..\\..\\bericht.pdf", "pdf", "bericht.pdf"},
                                           FilterCase{"..", std::nullopt, "Export"},
                                           FilterCase{"", std::nullopt, "Export"},
                                           FilterCase{"x.csv/", std::nullopt, "Export"},
                                           FilterCase{"Liste\nneu.csv", "csv", "Liste_neu.csv"}));

TEST(SaveFilter, DisplayNameIsTheExtensionInCapitals) {
  EXPECT_EQ(save_request_for("Liste.csv").filter_name(), "CSV");
}

struct ChosenCase {
  std::string chosen;
  std::optional<std::string> extension;
  std::string written;
};

class ChosenPath : public ::testing::TestWithParam<ChosenCase> {};

TEST_P(ChosenPath, GetsTheExpectedExtension) {
  FakeFs io;
  io.put_dir("/home/u/Dokumente");
  Reply r = write_chosen_file(io, GetParam().chosen, GetParam().extension, "bytes");
  ASSERT_TRUE(r.ok()) << r.status().text();
  EXPECT_EQ(r.value(), "/home/u/Dokumente/" + GetParam().written);
  // The folder must hold exactly the written name, so a temporary file left beside it fails the
  // test.
  EXPECT_EQ(io.file_names_in("/home/u/Dokumente"), std::set<std::string>{GetParam().written});
}

INSTANTIATE_TEST_SUITE_P(Rules, ChosenPath,
                         ::testing::Values(ChosenCase{"/home/u/Dokumente/Backup", "json", "Backup.json"},
                                           ChosenCase{"/home/u/Dokumente/Bericht", "pdf", "Bericht.pdf"},
                                           ChosenCase{"/home/u/Dokumente/Bericht.txt", "pdf",
                                                      "Bericht.txt.pdf"},
                                           ChosenCase{"/home/u/Dokumente/Bericht.PDF", "pdf", "Bericht.PDF"},
                                           ChosenCase{"/home/u/Dokumente/Liste", std::nullopt, "Liste"},
                                           ChosenCase{"/home/u/Dokumente/.csv", "csv", ".csv.csv"}));

TEST(WriteChosenFile, ReplacesAnExistingFileAndReportsFailures) {
  FakeFs io;
  io.put("/d/a.csv", "old");
  ASSERT_TRUE(write_chosen_file(io, "/d/a.csv", "csv", "new").ok());
  EXPECT_EQ(io.get("/d/a.csv"), "new");
  // Once fail_on(FakeFs::Op::kRename) is set, the save must report an error and the earlier
  // content must stay; a path in a folder the FakeFs does not hold must fail too.
  io.fail_on(FakeFs::Op::kRename);
  EXPECT_FALSE(write_chosen_file(io, "/d/a.csv", "csv", "newer").ok());
  EXPECT_EQ(io.get("/d/a.csv"), "new");
  EXPECT_FALSE(write_chosen_file(io, "/missing/a.csv", "csv", "x").ok());
}

}  // namespace
}  // namespace host
