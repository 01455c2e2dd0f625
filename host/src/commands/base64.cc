/*
 * Converts between bytes and standard padded Base64 text. Decoding first checks that the length is
 * a multiple of four, then decodes every full four-symbol quantum through a reverse lookup table,
 * then the final padded quantum. It refuses padded endings whose unused low bits are not zero, and
 * each error names the position of the offending symbol. Encoding works in three-byte groups and
 * pads a one- or two-byte tail with "=".
 */
#include "commands/base64.h"

#include <array>
#include <cstdint>

namespace host {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Builds the reverse of kAlphabet at compile time: each alphabet character maps to its 6-bit value
// and every other byte, "=" included, to -1.
constexpr std::array<int8_t, 256> make_table() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr std::array<int8_t, 256> kTable = make_table();

Status invalid(size_t at) {
  return Status::error("Invalid Base64 text at position " + std::to_string(at));
}

}  // namespace

Result<std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return Status::error("Invalid Base64 text: length is not a multiple of 4");
  size_t pad = 0;
  // Only the last two characters are inspected for "="; an "=" earlier in the text is left for the
  // symbol loop, which finds it invalid.
  if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  // Exact output size, e.g. "Zm8=" gives 4 / 4 * 3 - 1 = 2 bytes.
  out.resize(text.size() / 4 * 3 - pad);
  size_t o = 0;
  const size_t body = text.size() - pad;
  uint32_t acc = 0;
  size_t i = 0;
  // body excludes the padding, so a padded last quantum never fits here and is left to the branch
  // below.
  for (; i + 4 <= body; i += 4) {
    int a = kTable[static_cast<unsigned char>(text[i])], b = kTable[static_cast<unsigned char>(text[i + 1])],
        c = kTable[static_cast<unsigned char>(text[i + 2])],
        d = kTable[static_cast<unsigned char>(text[i + 3])];
    // Valid values are 0 to 63 and invalid ones are -1, so the OR is negative exactly when any of
    // the four symbols is invalid.
    if ((a | b | c | d) < 0) {
      size_t bad = i;
      while (kTable[static_cast<unsigned char>(text[bad])] >= 0) ++bad;
      return invalid(bad);
    }
    // Four 6-bit values make 24 bits, taken out below as three bytes from high to low.
    acc = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    out[o++] = static_cast<char>(acc >> 16);
    out[o++] = static_cast<char>(acc >> 8);
    out[o++] = static_cast<char>(acc);
  }
  if (pad > 0) {  // the last quantum: 2 or 3 symbols followed by padding
    const size_t n = 4 - pad;
    uint32_t bits = 0;
    for (size_t k = 0; k < n; ++k) {
      int v = kTable[static_cast<unsigned char>(text[i + k])];
      if (v < 0) return invalid(i + k);
      bits = (bits << 6) | uint32_t(v);
    }
    if (pad == 2) {
      // Two symbols carry 12 bits for one byte; e.g. "Zg==" gives 1632, whose low 4 bits are 0,
      // and 1632 >> 4 = 102 = "f", while "Zh==" leaves 1 and is refused.
      if (bits & 0xF) return invalid(i + 1);  // stray bits beyond the last byte
      out[o++] = static_cast<char>(bits >> 4);
    } else {
      // Three symbols carry 18 bits for two bytes, so the low 2 bits must be zero.
      if (bits & 0x3) return invalid(i + 2);
      out[o++] = static_cast<char>(bits >> 10);
      out[o++] = static_cast<char>(bits >> 2);
    }
  }
  return out;
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  // Four characters per started group of three bytes, e.g. 1 byte gives 4.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v =
        (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // A one-byte tail gives two symbols and "==", a two-byte tail three symbols and "=".
  if (size_t rest = bytes.size() - i; rest > 0) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (rest == 2) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace host
