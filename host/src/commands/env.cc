/*
 * Wraps std::getenv as an Env; an unset variable gives an empty optional.
 */
#include "commands/env.h"

#include <cstdlib>

namespace host {

Env process_env() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* v = std::getenv(std::string(name).c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
}

}  // namespace host
