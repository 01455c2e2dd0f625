// Turns a name sent by the page into a single safe file name.
#pragma once

#include <string>
#include <string_view>

namespace host {

/// Keeps the last path segment, trims white space, replaces characters that are not allowed in file
/// names (" * / : < > ? \ | and control characters) by "_", strips leading and trailing dots and
/// spaces; an empty outcome gives `fallback`.
std::string sanitise_name(std::string_view name, std::string_view fallback);

/// True for the ASCII white space characters.
bool is_blank(std::string_view text);

}  // namespace host
