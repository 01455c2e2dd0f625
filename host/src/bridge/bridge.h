// Page -> host calls: checks each call against the command table and runs the command, answering
// every call exactly once. Also routes the facilities (system opener, folder chooser).
#pragma once

#include <functional>
#include <string_view>

#include "commands/close_guard.h"
#include "commands/env.h"
#include "commands/fs.h"
#include "commands/reply.h"
#include "commands/sibling.h"
#include "platform/platform.h"

namespace host {

class Bridge {
 public:
  /// Receives the one answer to a call; always called on the main loop.
  using Done = std::function<void(Reply)>;

  Bridge(Platform& platform, Fs& io, Env env, ExePath exe, CloseGuard& guard);

  /// Runs host command `name` with the arguments in `args_json` (a JSON object as text). Unknown
  /// names, malformed JSON and missing or mistyped arguments are rejected before the command runs.
  void invoke(std::string_view name, std::string_view args_json, Done done) noexcept;

  /// One message from the page script: {"k":"invoke","cmd":…,"args":…}, {"k":"openExternal","url":…}
  /// or {"k":"chooseFolder","title":…}.
  void handle_message(std::string_view message, Done done) noexcept;

 private:
  using Handler = void (Bridge::*)(const Json& args, const Done& done);
  static Handler handler_for(std::string_view name);

  void dispatch(std::string_view name, std::string_view args_json, const Done& done);
  /// Runs `work` off the main loop and answers with its result on the main loop.
  void in_background(std::function<Reply()> work, const Done& done);

  void cmd_load_db(const Json& args, const Done& done);
  void cmd_save_db(const Json& args, const Done& done);
  void cmd_read_lock(const Json& args, const Done& done);
  void cmd_write_lock(const Json& args, const Done& done);
  void cmd_clear_lock(const Json& args, const Done& done);
  void cmd_db_backup(const Json& args, const Done& done);
  void cmd_db_list_backups(const Json& args, const Done& done);
  void cmd_db_restore(const Json& args, const Done& done);
  void cmd_os_user(const Json& args, const Done& done);
  void cmd_save_file(const Json& args, const Done& done);
  void cmd_open_attachment_mail(const Json& args, const Done& done);
  void cmd_open_sibling(const Json& args, const Done& done);
  void cmd_close_guard(const Json& args, const Done& done);
  void cmd_app_beenden(const Json& args, const Done& done);

  void open_external(const Json& message, const Done& done);
  void choose_folder(const Json& message, const Done& done);

  Platform& platform_;
  Fs& io_;
  Env env_;
  ExePath exe_;
  CloseGuard& guard_;
};

}  // namespace host
