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

/// True when `text` holds NUL or another control character (below U+0020, or U+007F).
bool has_control_char(std::string_view text);

/// `text` when it has at most `max_bytes` bytes, else its start cut at a character boundary and
/// followed by "…"; control characters become "?". For quoting outside input in error texts.
std::string excerpt(std::string_view text, size_t max_bytes = 60);

}  // namespace host
