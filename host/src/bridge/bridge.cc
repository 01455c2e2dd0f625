#include "bridge/bridge.h"

#include <atomic>
#include <memory>
#include <utility>

#include "bridge/command_table.h"
#include "commands/backups.h"
#include "commands/base64.h"
#include "commands/database.h"
#include "commands/external_url.h"
#include "commands/lock_file.h"
#include "commands/mail.h"
#include "commands/os_user.h"
#include "commands/save_file.h"

namespace host {
namespace {

OptText opt_text(const Json& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string text(const Json& args, const char* name) {
  return args.at(name).get<std::string>();
}

/// Wraps `done` so that only its first call gets through.
Bridge::Done once(Bridge::Done done) {
  auto called = std::make_shared<std::atomic<bool>>(false);
  return [called, done = std::move(done)](Reply r) {
    if (!called->exchange(true)) done(std::move(r));
  };
}

Reply rejected_by_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    return Status::error(std::string("Host error: ") + e.what());
  } catch (...) {
    return Status::error("Host error");
  }
}

}  // namespace

Bridge::Bridge(Platform& platform, Fs& io, Env env, ExePath exe, CloseGuard& guard)
    : platform_(platform), io_(io), env_(std::move(env)), exe_(std::move(exe)), guard_(guard) {}

void Bridge::invoke(std::string_view name, std::string_view args_json, Done done) noexcept {
  Done reply = once(std::move(done));
  try {
    dispatch(name, args_json, reply);
  } catch (...) {
    reply(rejected_by_exception());
  }
}

void Bridge::handle_message(std::string_view message, Done done) noexcept {
  Done reply = once(std::move(done));
  try {
    Json m = Json::parse(message, nullptr, false);
    const std::string kind =
        m.is_object() && m.value("k", Json()).is_string() ? m["k"].get<std::string>() : "";
    if (kind == "invoke" && m.value("cmd", Json()).is_string() && m.value("args", Json()).is_string()) {
      dispatch(m["cmd"].get<std::string>(), m["args"].get<std::string>(), reply);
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

Bridge::Handler Bridge::handler_for(std::string_view name) {
  static const std::pair<std::string_view, Handler> kHandlers[] = {
      {"load_db", &Bridge::cmd_load_db},
      {"save_db", &Bridge::cmd_save_db},
      {"read_lock", &Bridge::cmd_read_lock},
      {"write_lock", &Bridge::cmd_write_lock},
      {"clear_lock", &Bridge::cmd_clear_lock},
      {"db_backup", &Bridge::cmd_db_backup},
      {"db_list_backups", &Bridge::cmd_db_list_backups},
      {"db_restore", &Bridge::cmd_db_restore},
      {"os_user", &Bridge::cmd_os_user},
      {"save_file", &Bridge::cmd_save_file},
      {"open_attachment_mail", &Bridge::cmd_open_attachment_mail},
      {"open_sibling", &Bridge::cmd_open_sibling},
      {"close_guard", &Bridge::cmd_close_guard},
      {"app_beenden", &Bridge::cmd_app_beenden},
  };
  for (const auto& [n, h] : kHandlers)
    if (n == name) return h;
  return nullptr;
}

void Bridge::dispatch(std::string_view name, std::string_view args_json, const Done& done) {
  const bridge::CommandSpec* entry = bridge::find_command(name);
  Handler handler = entry ? handler_for(name) : nullptr;
  if (handler == nullptr) return done(Status::error("Unknown host command: " + std::string(name)));
  Json args = Json::parse(args_json.empty() ? std::string_view("{}") : args_json, nullptr, false);
  if (args.is_discarded())
    return done(Status::error("Host command " + std::string(name) + ": the arguments are not valid JSON"));
  if (Status s = bridge::check_args(*entry, args); !s.ok()) return done(s);
  (this->*handler)(args, done);
}

void Bridge::in_background(std::function<Reply()> work, const Done& done) {
  platform_.run_in_background([this, work = std::move(work), done] {
    auto result = std::make_shared<Reply>(Json(nullptr));
    try {
      *result = work();
    } catch (...) {
      *result = rejected_by_exception();
    }
    platform_.post_to_main([done, result] { done(std::move(*result)); });
  });
}

void Bridge::cmd_load_db(const Json& args, const Done& done) {
  in_background([this, dir = opt_text(args, "dir")] { return host::cmd_load_db(io_, env_, dir); }, done);
}

void Bridge::cmd_save_db(const Json& args, const Done& done) {
  in_background([this, data = text(args, "data"),
                 dir = opt_text(args, "dir")] { return host::cmd_save_db(io_, env_, data, dir); },
                done);
}

void Bridge::cmd_read_lock(const Json& args, const Done& done) {
  in_background([this, dir = opt_text(args, "dir")] { return host::cmd_read_lock(io_, env_, dir); }, done);
}

void Bridge::cmd_write_lock(const Json& args, const Done& done) {
  in_background([this, data = text(args, "data"),
                 dir = opt_text(args, "dir")] { return host::cmd_write_lock(io_, env_, data, dir); },
                done);
}

void Bridge::cmd_clear_lock(const Json& args, const Done& done) {
  in_background([this, dir = opt_text(args, "dir")] { return host::cmd_clear_lock(io_, env_, dir); }, done);
}

void Bridge::cmd_db_backup(const Json& args, const Done& done) {
  in_background([this, dir = opt_text(args, "dir"),
                 today = text(args, "today")] { return host::cmd_db_backup(io_, env_, dir, today); },
                done);
}

void Bridge::cmd_db_list_backups(const Json& args, const Done& done) {
  in_background([this, dir = opt_text(args, "dir")] { return host::cmd_db_list_backups(io_, env_, dir); },
                done);
}

void Bridge::cmd_db_restore(const Json& args, const Done& done) {
  in_background([this, dir = opt_text(args, "dir"), name = text(args, "name"),
                 ts = text(args, "ts")] { return host::cmd_db_restore(io_, env_, dir, name, ts); },
                done);
}

void Bridge::cmd_os_user(const Json&, const Done& done) {
  done(Json(os_user(env_)));
}

void Bridge::cmd_save_file(const Json& args, const Done& done) {
  auto bytes = std::make_shared<std::string>();
  auto request = std::make_shared<SaveRequest>(save_request_for(text(args, "name")));
  // 1. decode off the main loop; 2. the dialog on the main loop; 3. the write off the main loop.
  in_background(
      [b64 = text(args, "b64"), bytes]() -> Reply {
        Result<std::string> decoded = base64_decode(b64);
        if (!decoded.ok()) return decoded.status();
        *bytes = std::move(decoded.value());
        return Json(true);
      },
      [this, bytes, request, done](Reply decoded) {
        if (!decoded.ok()) return done(std::move(decoded));
        platform_.save_dialog(*request, [this, bytes, request, done](std::optional<fs::path> chosen) {
          if (!chosen) return done(Json(false));
          in_background([this, bytes, request,
                         path = *chosen] { return write_chosen_file(io_, path, request->extension, *bytes); },
                        done);
        });
      });
}

void Bridge::cmd_open_attachment_mail(const Json& args, const Done& done) {
  auto draft = std::make_shared<fs::path>();
  in_background(
      [this, name = text(args, "name"), b64 = text(args, "b64"), draft]() -> Reply {
        Result<fs::path> written = write_mail_draft(io_, temp_dir(env_), name, b64);
        if (!written.ok()) return written.status();
        *draft = written.value();
        return Json(true);
      },
      [this, draft, done](Reply written) {
        if (!written.ok()) return done(std::move(written));
        Status opened = platform_.open_file(*draft);
        done(opened.ok() ? Reply(Json(true)) : Reply(opened));
      });
}

void Bridge::cmd_open_sibling(const Json& args, const Done& done) {
  Result<std::optional<fs::path>> found = find_sibling(io_, exe_, text(args, "name"));
  if (!found.ok()) return done(found.status());
  if (!found.value()) return done(Json(false));
  Status opened = platform_.open_file(*found.value());
  done(opened.ok() ? Reply(Json(true)) : Reply(opened));
}

void Bridge::cmd_close_guard(const Json& args, const Done& done) {
  guard_.set(args.at("aktiv").get<bool>());
  done(Json(nullptr));
}

void Bridge::cmd_app_beenden(const Json&, const Done& done) {
  guard_.set(false);
  Status closed = platform_.close_window();
  done(closed.ok() ? Reply(Json(nullptr)) : Reply(closed));
}

void Bridge::open_external(const Json& message, const Done& done) {
  auto url = message.value("url", Json());
  if (!url.is_string() || !is_external_url(url.get<std::string>()))
    return done(Status::error("Only http, https, mailto and tel addresses can be opened"));
  if (!platform_.open_external(url.get<std::string>()))
    return done(Status::error("No program could open " + url.get<std::string>()));
  done(Json(true));
}

void Bridge::choose_folder(const Json& message, const Done& done) {
  auto title = message.value("title", Json());
  platform_.choose_folder(
      title.is_string() ? title.get<std::string>() : std::string(),
      [done](std::optional<fs::path> folder) { done(folder ? Json(folder->string()) : Json(nullptr)); });
}

}  // namespace host
