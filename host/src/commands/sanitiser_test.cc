/*
 * Runs sanitise_name over a table of ordinary and path-climbing names, each with "DEFAULT" as
 * fallback so an empty outcome shows, and checks is_blank on empty, white and mixed text.
 */
#include "commands/sanitiser.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// One row: the raw name and the single file name it must become.
struct Case {
  std::string input;
  std::string expected;
};

class SanitiseName : public ::testing::TestWithParam<Case> {};

TEST_P(SanitiseName, GivesOneSafeFileName) {
  EXPECT_EQ(sanitise_name(GetParam().input, "DEFAULT"), GetParam().expected);
}

// The rows cover both separators, names left empty after the last separator, dot-only names,
// surrounding white space, reserved and control characters, and non-ASCII letters, which must pass
// through unchanged.
INSTANTIATE_TEST_SUITE_P(
    HostileAndOrdinaryNames, SanitiseName,
    ::testing::Values(Case{"2026-03-01", "2026-03-01"},                      //
                      Case{"../QUORVEX-NIS2.json", "QUORVEX-NIS2.json"},     // climbs with slashes
                      Case{"..\\..\\evil.eml", "evil.eml"},                  // climbs with backslashes
                      Case{"/etc/passwd", "passwd"},                         //
                      Case{"a/b\\c", "c"},                                   // last of mixed separators
                      Case{"dir/", "DEFAULT"},                               // nothing after the last slash
                      Case{". . .", "DEFAULT"},                              // only dots and spaces
                      Case{"..", "DEFAULT"},                                 //
                      Case{"", "DEFAULT"},                                   //
                      Case{"  \t ", "DEFAULT"},                              //
                      Case{"  Bericht.pdf \n", "Bericht.pdf"},               // surrounding white space
                      Case{"...hidden...", "hidden"},                        // leading/trailing dots
                      Case{" . name . ", "name"},                            //
                      Case{"a\"b*c:d<e>f?g|h", "a_b_c_d_e_f_g_h"},           // reserved characters
                      Case{"x\x01y\x1fz", "x_y_z"},                          // control characters
                      Case{"tab\tin", "tab_in"},                             // inner white space control char
                      Case{"Ärger über Größe.eml", "Ärger über Größe.eml"},  // non-ASCII kept
                      Case{"2026-01-01_10-00-00", "2026-01-01_10-00-00"}));

TEST(IsBlank, OnlyWhiteSpaceIsBlank) {
  // The empty string is blank, since it holds no character that is not white space.
  EXPECT_TRUE(is_blank(""));
  EXPECT_TRUE(is_blank(" \t\r\n"));
  EXPECT_FALSE(is_blank(" x "));
}

}  // namespace
}  // namespace host
