/*
 * Cleans names and quotes outside text for errors: is_blank and sanitise_name share is_space,
 * sanitise_name replaces what is_forbidden flags, and excerpt shortens text and masks control
 * bytes before it goes into a message.
 */
#include "commands/sanitiser.h"

namespace host {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_forbidden(char c) {
  switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':  // clang-format off
      return true;  // clang-format on
    default:
      // Every byte below 0x20 is forbidden as well, so a tab or newline inside a name becomes "_".
      return static_cast<unsigned char>(c) < 0x20;
  }
}

}  // namespace

bool is_blank(std::string_view text) {
  for (char c : text)
    if (!is_space(c)) return false;
  return true;
}

bool has_control_char(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

std::string excerpt(std::string_view text, size_t max_bytes) {
  const bool cut = text.size() > max_bytes;
  if (cut) {
    // Stepping back over continuation bytes and the lead byte before them drops the last
    // multi-byte character the cut reached: "aé" cut at 2 bytes ends in é's lead byte and becomes
    // "a"; with no lead byte found, the cut is kept.
    text = text.substr(0, max_bytes);
    // step back over a partly cut UTF-8 sequence
    size_t keep = text.size();
    while (keep > 0 && (static_cast<unsigned char>(text[keep - 1]) & 0xC0) == 0x80) --keep;
    if (keep > 0 && static_cast<unsigned char>(text[keep - 1]) >= 0xC0)
      --keep;
    else
      keep = text.size();
    text = text.substr(0, keep);
  }
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (cut) out += "\u2026";
  return out;
}

std::string sanitise_name(std::string_view name, std::string_view fallback) {
  size_t cut = name.find_last_of("/\\");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  while (!name.empty() && is_space(name.front())) name.remove_prefix(1);
  while (!name.empty() && is_space(name.back())) name.remove_suffix(1);
  std::string out(name);
  for (char& c : out)
    if (is_forbidden(c)) c = '_';
  // Dots and spaces are stripped after the replacements, so "...hidden..." gives "hidden" and ". .
  // ." gives the fallback.
  size_t first = out.find_first_not_of(". ");
  if (first == std::string::npos) return std::string(fallback);
  size_t last = out.find_last_not_of(". ");
  return out.substr(first, last - first + 1);
}

}  // namespace host
