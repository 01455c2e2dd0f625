#include "commands/os_user.h"

#include "commands/database.h"

namespace host {

std::string os_user(const Env& env) {
  for (const char* var : {"USERNAME", "USER"}) {
    std::optional<std::string> v = env(var);
    if (v && !v->empty() && is_valid_utf8(*v)) return *v;
  }
  return "";
}

}  // namespace host
