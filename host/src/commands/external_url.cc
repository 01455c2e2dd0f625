/*
 * Accepts a URL only when no byte is a control character or space and its scheme, lowercased, is
 * http, https, mailto or tel.
 */
#include "commands/external_url.h"

#include <array>
#include <cctype>
#include <string>

namespace host {

bool is_external_url(std::string_view url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 4> kAllowed = {"http", "https", "mailto", "tel"};
  for (std::string_view s : kAllowed)
    if (scheme == s) return colon + 1 < url.size();
  return false;
}

}  // namespace host
