// Standard Base64 (RFC 4648 alphabet, with padding).
#pragma once

#include <string>
#include <string_view>

#include "commands/status.h"

namespace host {

/// Decodes strictly: length a multiple of four, padding only at the end, no other characters.
Result<std::string> base64_decode(std::string_view text);
std::string base64_encode(std::string_view bytes);

}  // namespace host
