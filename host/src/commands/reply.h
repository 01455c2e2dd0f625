// What a command answers: one JSON value (null, boolean, text) or the rejection text.
#pragma once

#include <nlohmann/json.hpp>

#include "commands/status.h"

namespace host {

using Json = nlohmann::json;
using Reply = Result<Json>;

/// The value a text-or-nothing read resolves with.
inline Json text_or_null(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

}  // namespace host
