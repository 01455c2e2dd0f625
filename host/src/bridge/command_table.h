// The fourteen host commands with their argument names and types, checked before any command runs.
#pragma once

#include <span>
#include <string_view>

#include "commands/reply.h"

namespace host::bridge {

enum class ArgType { kText, kBool };

struct ArgSpec {
  std::string_view name;
  ArgType type;
  bool optional;  // may be absent or null
};

struct CommandSpec {
  std::string_view name;
  std::span<const ArgSpec> args;
};

std::span<const CommandSpec> command_table();
const CommandSpec* find_command(std::string_view name);

/// Ok when `args` is an object carrying every required argument with its type; extra members are ignored.
Status check_args(const CommandSpec& command, const Json& args);

}  // namespace host::bridge
