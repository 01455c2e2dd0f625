/*
 * Declares each host command's arguments as constant tables and checks an incoming JSON argument
 * object against them. find_command looks a command up by name. check_args then walks that
 * command's ArgSpec list in order and reports only the first argument that is missing or has the
 * wrong JSON type.
 */
#include "bridge/command_table.h"

#include <array>
#include <string>

namespace host::bridge {
namespace {

// The folder argument is optional in every table that uses it, so a command may name no folder at
// all.
constexpr ArgSpec kDir{"dir", ArgType::kText, true};
constexpr std::array<ArgSpec, 1> kOnlyDir{kDir};
constexpr std::array<ArgSpec, 2> kDataDir{{{"data", ArgType::kText, false}, kDir}};
// `kind` "unlesbar": a set-aside copy of a file the page could not read, apart from the daily copies.
constexpr std::array<ArgSpec, 3> kBackup{
    {kDir, {"today", ArgType::kText, false}, {"kind", ArgType::kText, true}}};
constexpr std::array<ArgSpec, 3> kRestore{
    {kDir, {"name", ArgType::kText, false}, {"ts", ArgType::kText, false}}};
constexpr std::array<ArgSpec, 2> kNameB64{{{"name", ArgType::kText, false}, {"b64", ArgType::kText, false}}};
constexpr std::array<ArgSpec, 1> kName{{{"name", ArgType::kText, false}}};
constexpr std::array<ArgSpec, 1> kAktiv{{{"aktiv", ArgType::kBool, false}}};

// Commands given {} take no arguments; check_args then only requires an object, so {"x":1} still
// passes.
constexpr std::array<CommandSpec, 14> kCommands{{
    {"load_db", kOnlyDir},
    {"save_db", kDataDir},
    {"read_lock", kOnlyDir},
    {"write_lock", kDataDir},
    {"clear_lock", kOnlyDir},
    {"db_backup", kBackup},
    {"db_list_backups", kOnlyDir},
    {"db_restore", kRestore},
    {"os_user", {}},
    {"save_file", kNameB64},
    {"open_attachment_mail", kNameB64},
    {"open_sibling", kName},
    {"close_guard", kAktiv},
    {"app_beenden", {}},
}};

const char* type_name(ArgType t) {
  // Only two types exist, so anything that is not text is reported as boolean.
  return t == ArgType::kText ? "text" : "boolean";
}

}  // namespace

std::span<const CommandSpec> command_table() {
  return kCommands;
}

// Linear search with an exact, case-sensitive match. The pointer refers into the static table and
// stays valid; an unknown name gives nullptr.
const CommandSpec* find_command(std::string_view name) {
  for (const CommandSpec& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

Status check_args(const CommandSpec& command, const Json& args) {
  if (!args.is_object())
    return Status::error("Host command " + std::string(command.name) +
                         ": the arguments must be a JSON object");
  for (const ArgSpec& a : command.args) {
    auto it = args.find(std::string(a.name));
    // A member set to null counts as absent, so {"dir":null} passes wherever dir is optional.
    if (it == args.end() || it->is_null()) {
      if (a.optional) continue;
      return Status::error("Host command " + std::string(command.name) + ": argument \"" +
                           std::string(a.name) + "\" is missing");
    }
    const bool fits = a.type == ArgType::kText ? it->is_string() : it->is_boolean();
    if (!fits)
      return Status::error("Host command " + std::string(command.name) + ": argument \"" +
                           std::string(a.name) + "\" must be " + type_name(a.type));
  }
  return Status();
}

}  // namespace host::bridge
