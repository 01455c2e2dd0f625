/*
 * Turns page messages and direct calls into host commands and answers each call once.
 * handle_message splits an envelope from its argument text, while invoke starts from a name and an
 * argument text. Both go through dispatch, which needs the name in the command table and in
 * handlers_for. Main-loop handlers parse and run at once. Worker handlers are posted to worker_
 * and parse there, then answer through answer, which posts back with platform_.post_to_main. Every
 * Done is wrapped by once, so any later answer, from a catch block or a callback, is dropped.
 */
#include "bridge/bridge.h"

#include <atomic>
#include <charconv>
#include <memory>
#include <thread>
#include <utility>

#include "bridge/command_table.h"
#include "commands/backups.h"
#include "commands/base64.h"
#include "commands/database.h"
#include "commands/external_url.h"
#include "commands/lock_file.h"
#include "commands/mail.h"
#include "commands/os_user.h"
#include "commands/sanitiser.h"
#include "commands/save_file.h"

namespace host {
namespace {

// Absent, null and non-text values all give nullopt, so an optional argument sent as null counts
// as not given; a wrongly typed one has already been rejected by check_args.
OptText opt_text(const Json& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Throws when the argument is missing or not text; callers rely on check_args having required it,
// and a throw still ends as a rejection in the surrounding catch blocks.
std::string text(const Json& args, const char* name) {
  return args.at(name).get<std::string>();
}

/// Moves a checked text argument out of the parsed arguments (no copy of a large document).
std::string take(Json& args, const char* name) {
  // Leaves a moved-from string in args, so each name can be taken only once and must not be read
  // from args afterwards.
  return std::move(args.at(name).get_ref<std::string&>());
}

/// Wraps `done` so that only its first call gets through.
Bridge::Done once(Bridge::Done done) {
  // The flag is shared by every copy of the wrapper, and exchange tests and sets it in one step,
  // so even two threads answering at once let only the first call through.
  auto called = std::make_shared<std::atomic<bool>>(false);
  return [called, done = std::move(done)](Reply r) {
    if (!called->exchange(true)) done(std::move(r));
  };
}

// Must only be called inside a catch block: the bare throw rethrows the exception being handled. A
// standard exception gives its message cut by excerpt to 200 characters; anything else gives the
// bare text.
Reply rejected_by_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    return Status::error(std::string("Host error: ") + excerpt(e.what(), 200));
  } catch (...) {
    return Status::error("Host error");
  }
}

// A missing or non-numeric value means no delay. from_chars into an unsigned rejects a leading
// minus, so "-5" gives 0 ms and "150" gives 150 ms; digits followed by other characters, as in
// "150x", still count by the leading digits.
std::chrono::milliseconds delay_from(const Env& env, std::string_view name) {
  std::optional<std::string> v = env(name);
  unsigned ms = 0;
  if (!v || std::from_chars(v->data(), v->data() + v->size(), ms).ec != std::errc()) return {};
  return std::chrono::milliseconds(ms);
}

}  // namespace

// Runs assemble at most once: it is cleared after use, and the joined string is held in keep so
// that text, a view into it, stays valid. Later calls just return the same text.
MessageText& MessageText::made() {
  if (assemble) {
    std::shared_ptr<const std::string> whole = assemble();
    assemble = nullptr;
    text = *whole;
    keep = std::move(whole);
  }
  return *this;
}

// text views the shared string that keep owns, so the result can be moved to another thread
// without the view dangling.
MessageText MessageText::copy_of(std::string_view text) {
  auto owned = std::make_shared<const std::string>(text);
  return MessageText{*owned, owned};
}

// save_delay_ reads env_, not env, because env has already been moved into env_; this depends on
// env_ being declared before save_delay_.
Bridge::Bridge(Platform& platform, Fs& io, Env env, ExePath exe, CloseGuard& guard,
               std::unique_ptr<Executor> worker)
    : platform_(platform),
      io_(io),
      env_(std::move(env)),
      exe_(std::move(exe)),
      guard_(guard),
      save_delay_(delay_from(env_, "QZW_TEST_SAVE_DELAY_MS")),
      worker_(worker ? std::move(worker) : std::make_unique<SerialWorker>()) {}

// Queued commands capture this and post answers through platform_, so they must finish while every
// member is still alive.
Bridge::~Bridge() {
  worker_->drain();
}

// The argument text is copied because the caller's view need not outlive this call, while a queued
// command runs later on the worker.
void Bridge::invoke(std::string_view name, std::string_view args_json, Done done) noexcept {
  Done reply = once(std::move(done));
  try {
    dispatch(name, MessageText::copy_of(args_json), reply);
  } catch (...) {
    reply(rejected_by_exception());
  }
}

void Bridge::handle_message(MessageText message, Done done) noexcept {
  // The envelope is short; a large argument text follows it after the first line break.
  std::string_view all = message.text;
  // Only the first line break splits; later ones belong to the argument text, which may hold line
  // breaks of its own.
  const size_t brk = all.find('\n');
  // Without a break the whole text is the envelope, and the arguments then have to be inside it as
  // an args string.
  if (brk == std::string_view::npos) return handle_message(all, MessageText{}, std::move(done));
  // message keeps its keep or assemble, so the envelope view into the same buffer stays valid
  // while message is moved on as the arguments.
  message.text = all.substr(brk + 1);
  handle_message(all.substr(0, brk), std::move(message), std::move(done));
}

void Bridge::handle_message(std::string_view envelope, MessageText args, Done done) noexcept {
  Done reply = once(std::move(done));
  try {
    // Parsing without exceptions gives a discarded value for bad JSON; that is not an object, so
    // kind stays empty and the message is rejected as malformed.
    Json m = Json::parse(envelope, nullptr, false);
    const std::string kind =
        m.is_object() && m.value("k", Json()).is_string() ? m["k"].get<std::string>() : "";
    if (kind == "invoke" && m.value("cmd", Json()).is_string()) {
      const std::string cmd = m["cmd"].get<std::string>();
      // Argument text that came apart from the envelope wins; an args string inside the envelope
      // is used only when there is none, and a non-text args such as an object is rejected.
      if (args.keep || args.assemble) {
        dispatch(cmd, std::move(args), reply);
      } else if (m.value("args", Json()).is_string()) {
        dispatch(cmd, MessageText::copy_of(m["args"].get_ref<const std::string&>()), reply);
      } else {
        reply(Status::error("Malformed host message"));
      }
    } else if (kind == "openExternal") {
      open_external(m, reply);
    } else if (kind == "chooseFolder") {
      choose_folder(m, reply);
    } else {
      reply(Status::error("Malformed host message"));
    }
  } catch (...) {
    reply(rejected_by_exception());
  }
}

// Each entry fills exactly one of the two slots: database, lock, backup and file commands run on
// the worker, the short ones on the main loop. A name not found here gets empty Handlers and is
// answered as unknown, even if the command table lists it.
Bridge::Handlers Bridge::handlers_for(std::string_view name) {
  static const std::pair<std::string_view, Handlers> kHandlers[] = {
      {"load_db", {&Bridge::cmd_load_db, nullptr}},
      {"save_db", {&Bridge::cmd_save_db, nullptr}},
      {"read_lock", {&Bridge::cmd_read_lock, nullptr}},
      {"write_lock", {&Bridge::cmd_write_lock, nullptr}},
      {"clear_lock", {&Bridge::cmd_clear_lock, nullptr}},
      {"db_backup", {&Bridge::cmd_db_backup, nullptr}},
      {"db_list_backups", {&Bridge::cmd_db_list_backups, nullptr}},
      {"db_restore", {&Bridge::cmd_db_restore, nullptr}},
      {"os_user", {nullptr, &Bridge::cmd_os_user}},
      {"save_file", {&Bridge::cmd_save_file, nullptr}},
      {"open_attachment_mail", {&Bridge::cmd_open_attachment_mail, nullptr}},
      {"open_sibling", {nullptr, &Bridge::cmd_open_sibling}},
      {"close_guard", {nullptr, &Bridge::cmd_close_guard}},
      {"app_beenden", {nullptr, &Bridge::cmd_app_beenden}},
  };
  for (const auto& [n, h] : kHandlers)
    if (n == name) return h;
  return {};
}

namespace {

/// The arguments parsed and checked, or the rejection.
Result<Json> parsed_args(const bridge::CommandSpec& entry, std::string_view args_json) {
  // An empty argument text counts as an empty object, so load_db with no arguments at all uses its
  // defaults.
  Json args = Json::parse(args_json.empty() ? std::string_view("{}") : args_json, nullptr, false);
  if (args.is_discarded())
    return Status::error("Host command " + std::string(entry.name) + ": the arguments are not valid JSON");
  if (Status s = bridge::check_args(entry, args); !s.ok()) return s;
  return args;
}

}  // namespace

void Bridge::dispatch(std::string_view name, MessageText args_json, const Done& done) {
  const bridge::CommandSpec* entry = bridge::find_command(name);
  Handlers h = entry ? handlers_for(name) : Handlers{};
  // The name in the error is shortened by excerpt, so a huge or odd name is never echoed in full.
  if (!h.on_worker && !h.on_main) return done(Status::error("Unknown host command: " + excerpt(name)));
  // Main-loop commands are parsed on the caller's thread, so made() and any assemble run there.
  if (h.on_main) {
    Result<Json> args = parsed_args(*entry, args_json.made().text);
    if (!args.ok()) return done(args.status());
    return (this->*h.on_main)(args.value(), done);
  }
  // Parsing a large document takes time: it runs on the worker, in the order of the messages.
  worker_->post([this, entry, handler = h.on_worker, message = std::move(args_json), done]() mutable {
    // The task owns the message, so the page's bytes stay alive until parsing; errors found here
    // go through answer because this runs on the worker.
    try {
      Result<Json> args = parsed_args(*entry, message.made().text);
      message = MessageText{};  // the page's text is no longer needed once it is parsed
      if (!args.ok()) return answer(done, args.status());
      (this->*handler)(args.value(), done);
    } catch (...) {
      answer(done, rejected_by_exception());
    }
  });
}

// The reply sits behind a shared pointer so the posted task can be copied without copying a
// possibly large reply; it is moved into done when the task runs on the main loop.
void Bridge::answer(const Done& done, Reply reply) {
  auto result = std::make_shared<Reply>(std::move(reply));
  platform_.post_to_main([done, result] { done(std::move(*result)); });
}

// work runs after every task already queued on the worker, keeping the page's order, and any
// exception becomes a rejection instead of leaving the worker.
void Bridge::in_background(std::function<Reply()> work, const Done& done) {
  worker_->post([this, work = std::move(work), done] {
    Reply result = Json(nullptr);
    try {
      result = work();
    } catch (...) {
      result = rejected_by_exception();
    }
    answer(done, std::move(result));
  });
}

void Bridge::cmd_load_db(Json& args, const Done& done) {
  answer(done, host::cmd_load_db(io_, env_, opt_text(args, "dir")));
}

void Bridge::cmd_save_db(Json& args, const Done& done) {
  // The test delay is spent on the worker, so it also holds back later file commands, but never
  // the main loop.
  if (save_delay_.count() > 0) std::this_thread::sleep_for(save_delay_);
  // Moves the document out of the parsed arguments instead of copying it.
  const std::string data = take(args, "data");
  answer(done, host::cmd_save_db(io_, env_, data, opt_text(args, "dir")));
}

void Bridge::cmd_read_lock(Json& args, const Done& done) {
  answer(done, host::cmd_read_lock(io_, env_, opt_text(args, "dir")));
}

void Bridge::cmd_write_lock(Json& args, const Done& done) {
  answer(done, host::cmd_write_lock(io_, env_, text(args, "data"), opt_text(args, "dir")));
}

void Bridge::cmd_clear_lock(Json& args, const Done& done) {
  answer(done, host::cmd_clear_lock(io_, env_, opt_text(args, "dir")));
}

void Bridge::cmd_db_backup(Json& args, const Done& done) {
  // kind "unlesbar" sets the current file aside under that name instead of making a dated backup;
  // any other text is rejected, and an absent or null kind makes a normal backup. Both paths need
  // today.
  const OptText kind = opt_text(args, "kind");
  if (kind && *kind == "unlesbar")
    return answer(done, host::cmd_db_set_aside(io_, env_, opt_text(args, "dir"), text(args, "today")));
  if (kind)
    return answer(done,
                  Status::error("Host command db_backup: argument \"kind\" must be \"unlesbar\" or absent"));
  answer(done, host::cmd_db_backup(io_, env_, opt_text(args, "dir"), text(args, "today")));
}

void Bridge::cmd_db_list_backups(Json& args, const Done& done) {
  answer(done, host::cmd_db_list_backups(io_, env_, opt_text(args, "dir")));
}

void Bridge::cmd_db_restore(Json& args, const Done& done) {
  answer(done, host::cmd_db_restore(io_, env_, opt_text(args, "dir"), text(args, "name"), text(args, "ts")));
}

void Bridge::cmd_save_file(Json& args, const Done& done) {
  // 1. decode here on the worker; 2. the dialog on the main loop; 3. the write on the worker.
  Result<std::string> decoded = base64_decode(args.at("b64").get_ref<const std::string&>());
  if (!decoded.ok()) return answer(done, decoded.status());
  // bytes and request are shared by the three steps, which run at different times on two threads,
  // so they must outlive this call.
  auto bytes = std::make_shared<std::string>(std::move(decoded.value()));
  auto request = std::make_shared<SaveRequest>(save_request_for(text(args, "name")));
  platform_.post_to_main([this, bytes, request, done] {
    platform_.save_dialog(*request, [this, bytes, request, done](std::optional<fs::path> chosen) {
      // A cancelled dialog answers false on the main loop and nothing is written.
      if (!chosen) return done(Json(false));
      in_background([this, bytes, request,
                     path = *chosen] { return write_chosen_file(io_, path, request->extension, *bytes); },
                    done);
    });
  });
}

void Bridge::cmd_open_attachment_mail(Json& args, const Done& done) {
  // The draft is written on the worker and only then opened on the main loop; a failed write is
  // answered without opening anything.
  Result<fs::path> written =
      write_mail_draft(io_, temp_dir(env_), text(args, "name"), args.at("b64").get_ref<const std::string&>());
  if (!written.ok()) return answer(done, written.status());
  platform_.post_to_main([this, draft = written.value(), done] {
    Status opened = platform_.open_file(draft);
    // The opener's own error is passed back unchanged as the rejection.
    done(opened.ok() ? Reply(Json(true)) : Reply(opened));
  });
}

void Bridge::cmd_os_user(const Json&, const Done& done) {
  done(Json(os_user(env_)));
}

void Bridge::cmd_open_sibling(const Json& args, const Done& done) {
  // Three outcomes: a lookup error is a rejection, no file next to the program answers false, and
  // a found file is opened and answers true or the opener's error.
  Result<std::optional<fs::path>> found = find_sibling(io_, exe_, text(args, "name"));
  if (!found.ok()) return done(found.status());
  if (!found.value()) return done(Json(false));
  Status opened = platform_.open_file(*found.value());
  done(opened.ok() ? Reply(Json(true)) : Reply(opened));
}

void Bridge::cmd_close_guard(const Json& args, const Done& done) {
  // check_args has required a boolean here, so get<bool> does not throw for a checked call.
  guard_.set(args.at("aktiv").get<bool>());
  done(Json(nullptr));
}

void Bridge::cmd_app_beenden(const Json&, const Done& done) {
  // The guard is switched off before the window is asked to close, so the window-event handler,
  // which shares it, sees it inactive.
  guard_.set(false);
  Status closed = platform_.close_window();
  done(closed.ok() ? Reply(Json(nullptr)) : Reply(closed));
}

void Bridge::open_external(const Json& message, const Done& done) {
  // value gives null for a missing url, which fails is_string; only addresses accepted by
  // is_external_url reach the platform.
  auto url = message.value("url", Json());
  if (!url.is_string() || !is_external_url(url.get<std::string>()))
    return done(Status::error("Only http, https, mailto and tel addresses can be opened"));
  if (!platform_.open_external(url.get<std::string>()))
    return done(Status::error("No program could open " + excerpt(url.get<std::string>(), 200)));
  done(Json(true));
}

void Bridge::choose_folder(const Json& message, const Done& done) {
  auto title = message.value("title", Json());
  // A missing or non-text title becomes an empty one; a cancelled chooser answers null, a chosen
  // folder its path as text.
  platform_.choose_folder(
      title.is_string() ? title.get<std::string>() : std::string(),
      [done](std::optional<fs::path> folder) { done(folder ? Json(folder->string()) : Json(nullptr)); });
}

}  // namespace host
