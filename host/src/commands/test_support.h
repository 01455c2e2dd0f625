// Helpers shared by the unit tests.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/env.h"

namespace host::testing {

/// An environment holding exactly `vars`.
inline Env env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

/// The default data folder for HOME=/home/u.
inline constexpr const char* kDefaultDir = "/home/u/.local/share/app.quorvex.nis2";
inline Env home_env() {
  return env_of({{"HOME", "/home/u"}});
}

/// A command's JSON-text result parsed.
inline nlohmann::json parsed(const nlohmann::json& reply_value) {
  return nlohmann::json::parse(reply_value.get<std::string>());
}

}  // namespace host::testing
