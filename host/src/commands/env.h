// Environment variable lookup, injectable so that tests control HOME, XDG_DATA_HOME, USER and the like.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host {

using Env = std::function<std::optional<std::string>(std::string_view name)>;

/// The environment of this process.
Env process_env();

}  // namespace host
