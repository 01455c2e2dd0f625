// Page -> host calls: checks each call against the command table and runs the command, answering
// every call exactly once. Also routes the facilities (system opener, folder chooser).
//
// Only a short envelope is read on the main loop. The arguments of the commands that work on files,
// however large, are parsed, checked and run on the command worker, one after another in the order
// the page sent them; the answer comes back on the main loop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "bridge/worker.h"
#include "commands/close_guard.h"
#include "commands/env.h"
#include "commands/fs.h"
#include "commands/reply.h"
#include "commands/sibling.h"
#include "platform/platform.h"

namespace host {

/// Text from the page together with whatever keeps its bytes alive (the web view's own buffer), so
/// that a large message is never copied on the main loop.
struct MessageText {
  std::string_view text;
  std::shared_ptr<const void> keep;
  /// When set, makes the text where the message is handled (a text that arrived in parts is joined on
  /// the worker, not on the main loop); `text` and `keep` are then unused.
  std::function<std::shared_ptr<const std::string>()> assemble;
  /// `text`, after `assemble` when there is one.
  MessageText& made();
  /// A copy of `text` that owns its bytes.
  static MessageText copy_of(std::string_view text);
};

class Bridge {
 public:
  /// Receives the one answer to a call; always called on the main loop.
  using Done = std::function<void(Reply)>;

  /// `worker` runs the file commands (default: a thread of its own).
  Bridge(Platform& platform, Fs& io, Env env, ExePath exe, CloseGuard& guard,
         std::unique_ptr<Executor> worker = nullptr);
  /// Waits for every command already handed to the worker: none may outlive the handler.
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  /// Runs host command `name` with the arguments in `args_json` (a JSON object as text). Unknown
  /// names, malformed JSON and missing or mistyped arguments are rejected before the command runs.
  void invoke(std::string_view name, std::string_view args_json, Done done) noexcept;

  /// One message from the page script: the envelope {"k":"invoke","cmd":…} followed by a line break
  /// and the argument text, {"k":"invoke","cmd":…,"args":…} with the arguments inside,
  /// {"k":"openExternal","url":…} or {"k":"chooseFolder","title":…}.
  void handle_message(MessageText message, Done done) noexcept;
  /// The same with the argument text apart from the envelope (a large text that arrived as bytes).
  void handle_message(std::string_view envelope, MessageText args, Done done) noexcept;

 private:
  /// Runs on the worker with the parsed and checked arguments; answers through `answer`.
  using WorkerHandler = void (Bridge::*)(Json& args, const Done& done);
  /// Runs on the main loop.
  using MainHandler = void (Bridge::*)(const Json& args, const Done& done);
  struct Handlers {
    WorkerHandler on_worker = nullptr;
    MainHandler on_main = nullptr;
  };
  static Handlers handlers_for(std::string_view name);

  void dispatch(std::string_view name, MessageText args_json, const Done& done);
  /// Answers `done` on the main loop (from the worker).
  void answer(const Done& done, Reply reply);
  /// Runs `work` on the worker and answers with its result on the main loop.
  void in_background(std::function<Reply()> work, const Done& done);

  void cmd_load_db(Json& args, const Done& done);
  void cmd_save_db(Json& args, const Done& done);
  void cmd_read_lock(Json& args, const Done& done);
  void cmd_write_lock(Json& args, const Done& done);
  void cmd_clear_lock(Json& args, const Done& done);
  void cmd_db_backup(Json& args, const Done& done);
  void cmd_db_list_backups(Json& args, const Done& done);
  void cmd_db_restore(Json& args, const Done& done);
  void cmd_save_file(Json& args, const Done& done);
  void cmd_open_attachment_mail(Json& args, const Done& done);
  void cmd_os_user(const Json& args, const Done& done);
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
  /// Test switch QZW_TEST_SAVE_DELAY_MS: each save_db waits this long on the worker before writing.
  std::chrono::milliseconds save_delay_{0};
  std::unique_ptr<Executor> worker_;  // last member: drained before the others go away
};

}  // namespace host
