// os_user: the operating-system account name.
#pragma once

#include <string>

#include "commands/env.h"

namespace host {

/// USERNAME, else USER (each only when set to non-empty, valid UTF-8 text), else "". Never fails.
std::string os_user(const Env& env);

}  // namespace host
