/*
 * Checks Base64 against known vectors in both directions, a 20 MiB random round trip, and a set of
 * malformed inputs that must each fail with a non-empty message.
 */
#include "commands/base64.h"

#include <gtest/gtest.h>

#include <random>

namespace host {
namespace {

TEST(Base64, KnownVectorsRoundTrip) {
  // The vectors cover no padding, one and two padding characters, the empty string, and bytes
  // including zero and values above 0x7F.
  const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="}};
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(base64_encode(plain), encoded);
    Result<std::string> d = base64_decode(encoded);
    ASSERT_TRUE(d.ok()) << encoded << ": " << d.status().text();
    EXPECT_EQ(d.value(), plain);
  }
}

TEST(Base64, TwentyMegabytesArriveIntact) {
  std::string bytes(20 * 1024 * 1024, '\0');
  // A fixed seed makes the random content the same on every run.
  std::mt19937_64 rng(42);
  for (auto& b : bytes) b = static_cast<char>(rng());
  Result<std::string> back = base64_decode(base64_encode(bytes));
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(back.value() == bytes);
}

class Base64Invalid : public ::testing::TestWithParam<std::string> {};

TEST_P(Base64Invalid, IsRejectedWithAText) {
  Result<std::string> d = base64_decode(GetParam());
  ASSERT_FALSE(d.ok());
  EXPECT_FALSE(d.status().text().empty());
}

// The cases break a different rule each: bad length, characters outside the alphabet (including
// "-" and "_"), padding too early or too long, and non-zero bits left under the padding ("Zh==",
// "Zm9=").
INSTANTIATE_TEST_SUITE_P(Malformed, Base64Invalid,
                         ::testing::Values("Zg", "Zg=", "Zm9v!", "Zm9v YmFy", "Zm-_", "====", "Z===",
                                           "Zg==Zm9v", "Zh==", "Zm9=", "Zm8=\n", "Zm9vYmFy===="));

}  // namespace
}  // namespace host
