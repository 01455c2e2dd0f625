// GTK 3 + WebKitGTK 4.1 backend: the only file that includes toolkit headers.
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "bridge/bridge.h"
#include "bridge/texts.h"
#include "bridge/worker.h"
#include "commands/external_url.h"
#include "platform/bridge_script.h"
#include "platform/platform.h"

namespace host {
namespace {

// Custom URI scheme that serves the page from the compiled-in resources. It is registered as
// secure and CORS-enabled, and `on_decide_policy` counts any "app:" address as the application's
// own.
constexpr const char* kScheme = "app";
constexpr const char* kOrigin = "app://localhost";
/// Text results from this size on are fetched by the page in parts of about `kPart` bytes of ASCII-only
/// JSON string bodies (see bridge_script.h).
constexpr size_t kLargeText = 65536;
// The worker cuts slices of kPart / 2 = 131072 bytes. ASCII keeps its size when escaped, while
// each escaped non-ASCII character grows, so a part is about kPart bytes for mixed text.
constexpr size_t kPart = 1 << 18;

/// Owning pointer for GObjects kept as members.
template <typename T>
struct GUnref {
  // Used as the deleter of `GRef`, so a member drops its one GObject reference when it is reset or
  // destroyed.
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
// `reset()` takes over the reference returned by a `*_new` call; no extra ref is added.
template <typename T>
using GRef = std::unique_ptr<T, GUnref<T>>;

// Picks the type by a case-sensitive suffix match, and the first entry that fits wins. Example:
// "/js/app.min.js" ends in ".js" and gets text/javascript, while "/A.JS" finds nothing. ".mjs"
// does not end in ".js", so it reaches its own entry.
const char* content_type_for(const std::string& path) {
  static const std::pair<const char*, const char*> kTypes[] = {{".html", "text/html; charset=utf-8"},
                                                               {".js", "text/javascript; charset=utf-8"},
                                                               {".mjs", "text/javascript; charset=utf-8"},
                                                               {".css", "text/css; charset=utf-8"},
                                                               {".json", "application/json"},
                                                               {".md", "text/markdown; charset=utf-8"},
                                                               {".txt", "text/plain; charset=utf-8"},
                                                               {".svg", "image/svg+xml"},
                                                               {".png", "image/png"},
                                                               {".jpg", "image/jpeg"},
                                                               {".jpeg", "image/jpeg"},
                                                               {".gif", "image/gif"},
                                                               {".ico", "image/x-icon"},
                                                               {".woff2", "font/woff2"},
                                                               {".woff", "font/woff"},
                                                               {".pdf", "application/pdf"},
                                                               {".wasm", "application/wasm"}};
  for (const auto& [ext, type] : kTypes)
    if (path.size() >= std::strlen(ext) &&
        path.compare(path.size() - std::strlen(ext), std::string::npos, ext) == 0)
      return type;
  // Unknown suffixes are sent as opaque bytes; together with the nosniff header the view does not
  // guess a type.
  return "application/octet-stream";
}

// Drives one window holding one web view. Signal handlers, the part maps and the close state are
// used on the GTK main loop; only `reply_worker_` runs elsewhere, and it hands its results back
// through `post_to_main`.
class GtkPlatform final : public Platform {
 public:
  // `started_` is taken at construction so that `report_startup` measures from here to the first
  // page message.
  GtkPlatform(const AppConfig& config, CloseGuard& guard)
      : config_(config), guard_(guard), started_(std::chrono::steady_clock::now()) {}
  // Removes the pending close timer and disconnects every handler that carries `this`, so no GLib
  // callback reaches a destroyed object.
  ~GtkPlatform() override;

  int run(Bridge& bridge) override;
  const std::string& startup_error() const override { return error_; }
  void emit(std::string_view event, const Json& detail) override;
  void save_dialog(const SaveRequest& request, PathReply done) override;
  void choose_folder(std::string_view title, PathReply done) override;
  bool open_external(std::string_view uri) override;
  Status open_file(const std::filesystem::path& file) override;
  Status close_window() override;
  void offer_reload_or_close(PageTrouble why) override;
  void post_to_main(Task task) override;

 private:
  // Creates the web context and content manager; they must exist before `build_window`, because
  // the view takes them as construct-time properties.
  bool build_context();
  /// Sends "qzw-close-requested" and watches that the page takes it within the bound.
  void send_close_request();
  // Only started when `report_stalls` is set.
  void start_stall_monitor();
  void build_window();
  // Answers one "app:" request from the resource bundle, or with a not-found error.
  void serve(WebKitURISchemeRequest* request);
  void on_message(JSCValue* value, WebKitScriptMessageReply* reply);
  /// The answer to one page message, given on the main loop.
  Bridge::Done answer_for(JSCContext* js, WebKitScriptMessageReply* reply);
  /// A close request from the title bar, the window manager or the page; true when it was held back.
  bool hold_close();

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self);
  static void on_view_close(WebKitWebView*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer self);

  // A copy, so the caller's `AppConfig` need not outlive the platform.
  AppConfig config_;
  // Shared with the rest of the host; `hold_close` reads it, and the reload/close dialog switches
  // it off.
  CloseGuard& guard_;
  // Set at the start of `run`; page messages are only handled after that.
  Bridge* bridge_ = nullptr;
  std::string error_;
  std::chrono::steady_clock::time_point started_;
  // Makes sure the start-up time is printed only once.
  bool first_message_seen_ = false;
  GRef<WebKitWebContext> context_;
  GRef<WebKitUserContentManager> content_manager_;
  GtkWidget* window_ = nullptr;  // owned by GTK; null once destroyed
  // Owned by the window's container; like `window_` it is cleared in `on_destroy`, and `emit`,
  // `send_close_request` and the reload path check it.
  WebKitWebView* view_ = nullptr;
  /// False from the end of the web process until the page is loaded again.
  bool page_alive_ = true;
  // Keeps the reload-or-close dialog to one at a time; cleared in the dialog's response handler.
  bool offer_open_ = false;
  // GLib source id, 0 when no timer runs. Both the timeout and the evaluation callback reset it to
  // 0, so it is never removed twice.
  guint close_timer_ = 0;      // runs while a held close request has not reached the page
  SerialWorker reply_worker_;  // prepares large answers off the main loop
  /// Parts of large argument texts still arriving, and of large results still to be fetched, by id.
  std::map<std::string, std::vector<std::string>> incoming_;
  // Escaped parts of a large result under ids "r1", "r2", ...; an entry is erased when a `take`
  // finds it empty.
  std::map<std::string, std::deque<std::string>> outgoing_;
  // Only incremented inside tasks run on the main loop, so result ids never repeat within a run.
  unsigned last_result_id_ = 0;
};

// A pending timeout would otherwise fire with a dangling `this`.
GtkPlatform::~GtkPlatform() {
  if (close_timer_) g_source_remove(close_timer_);
  if (content_manager_) {
    g_signal_handlers_disconnect_by_data(content_manager_.get(), this);
    // Pairs with the registration in `build_context`.
    webkit_user_content_manager_unregister_script_message_handler(content_manager_.get(), "bridge");
  }
  if (context_) g_signal_handlers_disconnect_by_data(context_.get(), this);
}

// Order matters: the display is checked first, then the context, then the window. `gtk_main` only
// returns after `on_destroy` calls `gtk_main_quit`.
int GtkPlatform::run(Bridge& bridge) {
  bridge_ = &bridge;
  g_set_prgname(config_.app_id.c_str());
  g_set_application_name(config_.product_name.c_str());
  // Without a display GTK cannot start; the caller gets exit code 1 and the text from
  // `startup_error`.
  if (!gtk_init_check(nullptr, nullptr)) {
    error_ = std::string(texts::kNoDisplay);
    return 1;
  }
  if (!build_context()) return 1;
  build_window();
  if (config_.report_stalls) start_stall_monitor();
  gtk_main();
  return 0;
}

/// The web view's own storage (key-value store and the like) lives in the desktop's state folder, not
/// in the data folder, where it would compete with the database for the last bytes of a full disk.
/// Storage left by earlier versions inside the data folder is moved there once; should that move
/// fail, the old place is used for this run so that no device setting is lost.
std::string webview_storage_dir(const std::string& app_id) {
  // Example: with app_id "app.quorvex.nis2" the new place is "<state
  // dir>/app.quorvex.nis2/webview" and the old one "<data dir>/app.quorvex.nis2/webview".
  g_autofree char* state_dir = g_build_filename(g_get_user_state_dir(), app_id.c_str(), "webview", nullptr);
  g_autofree char* old_dir = g_build_filename(g_get_user_data_dir(), app_id.c_str(), "webview", nullptr);
  GStatBuf st;
  // The new place is used when it already exists (of any type), or when there is no old directory
  // to move. Only an old directory with no new place present is moved.
  if (g_lstat(state_dir, &st) == 0 || g_lstat(old_dir, &st) != 0 || !S_ISDIR(st.st_mode)) return state_dir;
  g_autofree char* parent = g_path_get_dirname(state_dir);
  // The parent has to exist before the rename; the rename moves the whole tree in one step.
  if (g_mkdir_with_parents(parent, 0700) == 0 && g_rename(old_dir, state_dir) == 0) return state_dir;
  std::fprintf(stderr, "The web view storage stays in %s: moving it to %s failed (%s)\n", old_dir, state_dir,
               g_strerror(errno));
  // `errno` is whatever the failing mkdir or rename left behind.
  return old_dir;
}

bool GtkPlatform::build_context() {
  const std::string data_dir = webview_storage_dir(config_.app_id);
  g_autofree char* cache_dir =
      g_build_filename(g_get_user_cache_dir(), config_.app_id.c_str(), "webview", nullptr);
  // Created with owner-only access; on failure the start-up error names the system error and the
  // path.
  if (g_mkdir_with_parents(data_dir.c_str(), 0700) != 0) {
    error_ = std::string(g_strerror(errno)) + " (" + data_dir + ")";
    return false;
  }
  // `g_autoptr` drops this function's reference; the context keeps its own through the construct
  // property.
  g_autoptr(WebKitWebsiteDataManager) manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir, nullptr);
  context_.reset(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager, nullptr)));

  // No destroy notify is given: `this` has to outlive the context, which it owns through
  // `context_`.
  webkit_web_context_register_uri_scheme(context_.get(), kScheme, &GtkPlatform::on_scheme_request, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  // Lets the page be treated as a secure origin and accept cross-origin requests on the custom
  // scheme.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  // Only with `automation` set may a WebDriver session attach; `on_automation_started` then hands
  // it the existing view.
  if (config_.automation) {
    webkit_web_context_set_automation_allowed(context_.get(), TRUE);
    g_signal_connect(context_.get(), "automation-started", G_CALLBACK(&GtkPlatform::on_automation_started),
                     this);
  }

  content_manager_.reset(webkit_user_content_manager_new());
  // Injected into the top frame only, before any page script runs, so `window.qzwHost` exists when
  // the page starts. The null allow and block lists apply it to every address.
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_manager_.get(), script);
  // Connected before the handler is registered, so no message arrives without this handler
  // attached. The "::bridge" detail matches the handler name the script posts to.
  g_signal_connect(content_manager_.get(), "script-message-with-reply-received::bridge",
                   G_CALLBACK(&GtkPlatform::on_script_message), this);
  // With a null world the handler sits in the page's default script world, where the injected
  // script runs.
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_.get(),
                                                                              "bridge", nullptr)) {
    error_ = std::string(texts::kBridgeSetupFailed);
    return false;
  }
  return true;
}

void GtkPlatform::build_window() {
  // Context, content manager and automation flag are construct-only properties, so they are passed
  // here and cannot be set later.
  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager", content_manager_.get(),
      "is-controlled-by-automation", config_.automation ? TRUE : FALSE, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  // Scripts cannot open windows, and `on_create` refuses any new view, so the application stays in
  // one window.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  g_signal_connect(view_, "close", G_CALLBACK(&GtkPlatform::on_view_close), this);
  g_signal_connect(view_, "create", G_CALLBACK(&GtkPlatform::on_create), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkPlatform::on_decide_policy), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&GtkPlatform::on_web_process_terminated),
                   this);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window_, config_.window_label.c_str());
  gtk_window_set_title(GTK_WINDOW(window_), config_.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), config_.width, config_.height);
  // The size request works as the window's minimum size.
  gtk_widget_set_size_request(window_, config_.min_width, config_.min_height);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // "delete-event" comes from the title bar or the window manager; returning TRUE there keeps the
  // window open while the close is held.
  g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkPlatform::on_delete_event), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&GtkPlatform::on_destroy), this);

  std::string start = std::string(kOrigin) + config_.start_path;
  webkit_web_view_load_uri(view_, start.c_str());
  gtk_widget_show_all(window_);
}

void GtkPlatform::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<GtkPlatform*>(self)->serve(request);
}

// `%2e%2e` and the like are unescaped before the containment check, so encoded dot segments are
// checked as well.
void GtkPlatform::serve(WebKitURISchemeRequest* request) {
  const char* raw = webkit_uri_scheme_request_get_path(request);
  g_autofree char* path = raw ? g_uri_unescape_string(raw, nullptr) : nullptr;
  std::string p = path ? path : "";
  // The bare origin serves the start page.
  if (p.empty() || p == "/") p = config_.start_path;
  // The path must be absolute, contain no "/../" and not end in "/..". Example: "/../x" and
  // "/a/.." are refused, while "/css/a.css" is looked up as "/app/quorvex/nis2/page/css/a.css".
  const bool contained = p.front() == '/' && p.find("/../") == std::string::npos &&
                         !(p.size() >= 3 && p.compare(p.size() - 3, 3, "/..") == 0);
  g_autoptr(GBytes) bytes = nullptr;
  g_autoptr(GError) error = nullptr;
  if (contained)
    bytes =
        g_resources_lookup_data((config_.resource_prefix + p).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &error);
  // A refused path and a missing resource get the same not-found answer.
  if (!bytes) {
    g_autoptr(GError) missing = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found: %s", p.c_str());
    webkit_uri_scheme_request_finish_error(request, missing);
    return;
  }
  const gsize size = g_bytes_get_size(bytes);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type_for(p));
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  // From here on, `response` owns the headers.
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_response_set_content_type(response, content_type_for(p));
  webkit_uri_scheme_request_finish_with_response(request, response);
}

/// A command's answer as a page value. A text (a whole database, say) becomes a page string directly,
/// without a JSON round trip.
JSCValue* to_js(JSCContext* js, Json& value) {
  // Null and booleans map directly; strings avoid JSON entirely, and everything else goes through
  // JSON text.
  if (value.is_null()) return jsc_value_new_null(js);
  if (value.is_boolean()) return jsc_value_new_boolean(js, value.get<bool>());
  if (value.is_string()) {
    // The string is moved out of the reply, leaving it empty, and is freed by the GBytes free
    // function once JSC releases the bytes; the text itself is not copied here.
    auto* text = new std::string(std::move(value.get_ref<std::string&>()));
    g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
        text->data(), text->size(), [](gpointer t) { delete static_cast<std::string*>(t); }, text);
    return jsc_value_new_string_from_bytes(js, bytes);
  }
  // Invalid UTF-8 is replaced rather than thrown on, so a number, object or array always reaches
  // the page.
  const std::string json = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  return jsc_value_new_from_json(js, json.c_str());
}

gboolean GtkPlatform::on_script_message(WebKitUserContentManager*, JSCValue* value,
                                        WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<GtkPlatform*>(self)->on_message(value, reply);
  // TRUE tells WebKit this code answers the reply, at once or later through `answer_for`.
  return TRUE;
}

void GtkPlatform::on_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  // Printed once, at the first message of the run.
  if (config_.report_startup && !first_message_seen_) {
    first_message_seen_ = true;
    const auto since_start = std::chrono::steady_clock::now() - started_;
    const auto epoch = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(
        stderr, "qzw-startup first-command since-main-ms=%lld epoch-ms=%lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count()),
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(epoch).count()));
  }
  // The text is handed over in the buffer it arrives in; the arguments are parsed on the worker.
  MessageText args;
  // Only a string is accepted. For any other value `args` stays default-constructed without a
  // keep-alive, and the message is refused below.
  if (jsc_value_is_string(value)) {
    // The returned GBytes reference moves into the shared pointer's deleter, which drops it when
    // the last holder of `args` lets go; `text` points into those bytes.
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // A trailing NUL in the buffer is not part of the message text.
    if (size > 0 && data[size - 1] == '\0') --size;
    args = MessageText{std::string_view(data ? data : "", size),
                       std::shared_ptr<const void>(bytes, [](const void* b) {
                         g_bytes_unref(static_cast<GBytes*>(const_cast<void*>(b)));
                       })};
  }
  if (!args.keep) {
    webkit_script_message_reply_return_error_message(reply, "Malformed host message");
    return;
  }
  // Parts of a large argument text, and parts of a large result, are exchanged here.
  std::string_view envelope = args.text.substr(0, args.text.find('\n'));
  // Plain substring tests keep the JSON parse on the main loop limited to part, take and
  // parted-invoke envelopes; every other envelope is parsed on the worker.
  if (envelope.find("\"parts\"") != std::string_view::npos || envelope.starts_with("{\"k\":\"part\"") ||
      envelope.starts_with("{\"k\":\"take\"")) {
    // Parsed without exceptions: bad JSON yields a discarded value, `kind` stays empty and `id` is
    // not a string.
    Json e = Json::parse(envelope, nullptr, false);
    const std::string kind =
        e.is_object() && e.value("k", Json()).is_string() ? e["k"].get<std::string>() : "";
    // A parted invoke names its parts under "parts"; part and take messages use "id".
    const Json id = e.is_object() ? e.value(kind == "invoke" ? "parts" : "id", Json()) : Json();
    if (!id.is_string()) {
      webkit_script_message_reply_return_error_message(reply, "Malformed host message");
      return;
    }
    const std::string key = id.get<std::string>();
    JSCContext* js = jsc_value_get_context(value);
    if (kind == "part") {
      std::vector<std::string>& into = incoming_[key];
      // A `first` part drops anything left under the same id by an earlier, unfinished send.
      if (e.value("first", false)) into.clear();
      // `min` keeps the offset inside the text when the envelope had no newline, and the part is
      // then empty.
      into.emplace_back(args.text.substr(std::min(args.text.size(), envelope.size() + 1)));
      // The null acknowledgement is what the page awaits before it posts the next part.
      g_autoptr(JSCValue) received = jsc_value_new_null(js);
      webkit_script_message_reply_return_value(reply, received);
      return;
    }
    if (kind == "take") {
      auto it = outgoing_.find(key);
      g_autoptr(JSCValue) piece = nullptr;
      // An unknown id or an emptied queue answers null, which ends the page's fetch loop. For an
      // unknown id the page receives an empty text.
      if (it == outgoing_.end() || it->second.empty()) {
        if (it != outgoing_.end()) outgoing_.erase(it);
        piece = jsc_value_new_null(js);
      } else {
        piece = jsc_value_new_string(js, it->second.front().c_str());
        it->second.pop_front();
      }
      webkit_script_message_reply_return_value(reply, piece);
      return;
    }
    if (kind == "invoke") {
      // An id that never received parts yields an empty vector and so an empty argument text.
      auto parts = std::make_shared<std::vector<std::string>>(std::move(incoming_[key]));
      incoming_.erase(key);
      MessageText whole;
      // Sums the sizes to reserve once, then frees each part's buffer as soon as it has been
      // copied.
      whole.assemble = [parts] {  // runs on the command worker
        size_t size = 0;
        for (const std::string& p : *parts) size += p.size();
        auto text = std::make_shared<std::string>();
        text->reserve(size);
        for (std::string& p : *parts) {
          text->append(p);
          std::string().swap(p);
        }
        return std::shared_ptr<const std::string>(std::move(text));
      };
      // `envelope` points into the message buffer that is released when `args` goes out of scope
      // on return, so the head is copied first.
      const std::string head(envelope);
      // These references are held until the `answer_for` callback answers, and each path of that
      // callback drops them once.
      g_object_ref(js);
      webkit_script_message_reply_ref(reply);
      bridge_->handle_message(head, std::move(whole), answer_for(js, reply));
      return;
    }
  }
  JSCContext* js = jsc_value_get_context(value);
  g_object_ref(js);
  webkit_script_message_reply_ref(reply);
  bridge_->handle_message(std::move(args), answer_for(js, reply));
}

// Every path answers `reply` exactly once and then drops the two references taken in `on_message`.
// A large text is handed to `reply_worker_`, and its answer is given later from `post_to_main`.
Bridge::Done GtkPlatform::answer_for(JSCContext* js, WebKitScriptMessageReply* reply) {
  return [this, js, reply](Reply result) {
    // The threshold counts UTF-8 bytes of the result text.
    if (result.ok() && result.value().is_string() &&
        result.value().get_ref<std::string&>().size() >= kLargeText) {
      // A large text (a whole database) is escaped to ASCII-only JSON off the main loop and fetched by
      // the page script in parts (see bridge_script.h).
      auto text = std::make_shared<Json>(std::move(result.value()));
      reply_worker_.post([this, js, reply, text]() mutable {
        // Each part is the escaped form of a slice cut at a character boundary: a complete JSON
        // string body, read by the page on its own, so no copy of the whole escaped text is made.
        auto parts = std::make_shared<std::deque<std::string>>();
        const std::string& all = text->get_ref<const std::string&>();
        // Example: 300000 bytes give slices ending at 131072, 262144 and 300000, each end pushed
        // past UTF-8 continuation bytes so that no character is split. A slice is dumped with
        // ensure_ascii and its two quotes stripped.
        for (size_t at = 0; at < all.size();) {
          size_t end = std::min(all.size(), at + kPart / 2);
          while (end < all.size() && (static_cast<unsigned char>(all[end]) & 0xC0) == 0x80) ++end;
          std::string piece =
              Json(all.substr(at, end - at)).dump(-1, ' ', true, Json::error_handler_t::replace);
          parts->push_back(piece.substr(1, piece.size() - 2));
          at = end;
        }
        // The raw text is released on the worker before the parts go back to the main loop.
        text.reset();
        // `outgoing_` and `last_result_id_` are only touched on the main loop, so they are changed
        // only inside this task.
        post_to_main([this, js, reply, parts] {
          const std::string id = "r" + std::to_string(++last_result_id_);
          outgoing_[id] = std::move(*parts);
          g_autoptr(JSCValue) tag = jsc_value_new_string(js, "qzw-parts");
          g_autoptr(JSCValue) key = jsc_value_new_string(js, id.c_str());
          // The page recognises exactly this two-element shape and starts its `take` loop.
          g_autoptr(JSCValue) answer =
              jsc_value_new_array(js, JSC_TYPE_VALUE, tag, JSC_TYPE_VALUE, key, G_TYPE_NONE);
          webkit_script_message_reply_return_value(reply, answer);
          webkit_script_message_reply_unref(reply);
          g_object_unref(js);
        });
      });
      return;
    }
    if (result.ok()) {
      g_autoptr(JSCValue) answer = to_js(js, result.value());
      webkit_script_message_reply_return_value(reply, answer);
    } else {
      // The page's promise rejects with the status text.
      webkit_script_message_reply_return_error_message(reply, result.status().text().c_str());
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  };
}

void GtkPlatform::emit(std::string_view event, const Json& detail) {
  // Does nothing once the window is destroyed.
  if (!view_) return;
  // The name and detail are written as ASCII-only JSON literals, which are valid script text. The
  // existence check skips pages where the bridge script did not run; the result is not awaited.
  const std::string script = "window.__qzwHostEmit && window.__qzwHostEmit(" +
                             Json(std::string(event)).dump(-1, ' ', true) + ", " +
                             detail.dump(-1, ' ', true, Json::error_handler_t::replace) + ");";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool GtkPlatform::hold_close() {
  // With the guard off the close goes ahead (FALSE lets GTK destroy the window).
  if (!guard_.active()) return false;
  if (!page_alive_) {
    offer_reload_or_close(PageTrouble::kEnded);  // no page to ask
    return true;
  }
  send_close_request();
  return true;
}

void GtkPlatform::send_close_request() {
  // Each held close sends the event again, but only the first unanswered one starts the timer.
  if (!view_) return;
  // The page takes the request when this script has run there. A page that hangs never runs it:
  // then, after the bound, the user is offered to reload the page or to close.
  webkit_web_view_evaluate_javascript(
      view_, "window.__qzwHostEmit && window.__qzwHostEmit(\"qzw-close-requested\", null);", -1, nullptr,
      nullptr, nullptr,
      +[](GObject* view, GAsyncResult* result, gpointer self) {
        g_autoptr(GError) error = nullptr;
        g_autoptr(JSCValue) v =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
        auto* p = static_cast<GtkPlatform*>(self);
        // An error means the script did not run, so the timer keeps running toward the dialog.
        if (!error && p->close_timer_) {
          g_source_remove(p->close_timer_);
          p->close_timer_ = 0;
        }
      },
      this);
  if (close_timer_) return;  // the first unanswered request counts
  // With the default `close_answer_seconds` of 10, the dialog appears 10 s after the first
  // unanswered request.
  close_timer_ = g_timeout_add_seconds(
      static_cast<guint>(config_.close_answer_seconds),
      +[](gpointer self) -> gboolean {
        auto* p = static_cast<GtkPlatform*>(self);
        // Cleared first, so the id is not removed again later.
        p->close_timer_ = 0;
        p->offer_reload_or_close(PageTrouble::kNoAnswer);
        return G_SOURCE_REMOVE;
      },
      this);
}

void GtkPlatform::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                            gpointer self) {
  auto* p = static_cast<GtkPlatform*>(self);
  // A termination requested through the WebKit API is not reported as trouble.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  p->page_alive_ = false;
  p->incoming_.clear();  // parts of messages the ended page will never complete or fetch
  p->outgoing_.clear();
  // The dialog opened below replaces the pending no-answer offer.
  if (p->close_timer_) {
    g_source_remove(p->close_timer_);
    p->close_timer_ = 0;
  }
  p->offer_reload_or_close(PageTrouble::kEnded);
}

void GtkPlatform::offer_reload_or_close(PageTrouble why) {
  // Without a window there is no parent for a modal dialog.
  if (offer_open_ || !window_) return;
  offer_open_ = true;
  enum { kReload = 1, kClose = 2 };
  const std::string title(why == PageTrouble::kEnded ? texts::kPageStoppedTitle : texts::kPageHangsTitle);
  const std::string text(why == PageTrouble::kEnded ? texts::kPageStoppedText : texts::kPageHangsText);
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_NONE, "%s", title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  // Mnemonics: Alt+C closes, Alt+R reloads.
  const std::string close_label = "_" + std::string(texts::kCloseApplication);
  const std::string reload_label = "_" + std::string(texts::kReloadPage);
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), close_label.c_str(), kClose, reload_label.c_str(), kReload,
                         nullptr);
  // Enter chooses Reload.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), kReload);
  // Any response other than Close, including dismissing the dialog, reloads the page. Closing
  // destroys the window, which ends the main loop through `on_destroy`.
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer self) {
                     auto* p = static_cast<GtkPlatform*>(self);
                     gtk_widget_destroy(GTK_WIDGET(d));
                     p->offer_open_ = false;
                     // Either way nothing of the old page is written: its close guard no longer holds.
                     p->guard_.set(false);
                     if (response == kClose) {
                       if (p->window_) gtk_widget_destroy(p->window_);
                       return;
                     }
                     // Reload (also when the dialog is dismissed): the page reads the file at its start.
                     p->page_alive_ = true;
                     if (p->view_) {
                       const std::string start = std::string(kOrigin) + p->config_.start_path;
                       webkit_web_view_load_uri(p->view_, start.c_str());
                     }
                   }),
                   this);
  gtk_widget_show_all(dialog);
}

gboolean GtkPlatform::on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
  return static_cast<GtkPlatform*>(self)->hold_close() ? TRUE : FALSE;
}

// The page itself asked to close (window.close()); it is held the same way as a title-bar close.
void GtkPlatform::on_view_close(WebKitWebView*, gpointer self) {
  auto* p = static_cast<GtkPlatform*>(self);
  if (!p->hold_close() && p->window_) gtk_widget_destroy(p->window_);
}

// Clearing the pointers makes later emits, close requests, dialogs and timers do nothing.
void GtkPlatform::on_destroy(GtkWidget*, gpointer self) {
  auto* p = static_cast<GtkPlatform*>(self);
  p->window_ = nullptr;
  p->view_ = nullptr;
  gtk_main_quit();
}

GtkWidget* GtkPlatform::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  // Returning null refuses the new view that WebKit would otherwise create.
  return nullptr;  // the application has one window; external links go to the system opener
}

gboolean GtkPlatform::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer self) {
  // Response decisions keep WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string target = uri ? uri : "";
  // The application's own scheme and local pseudo-schemes may navigate inside the view; a
  // new-window request for them is ignored below.
  const bool own = target.rfind(std::string(kScheme) + ":", 0) == 0 || target.rfind("about:", 0) == 0 ||
                   target.rfind("blob:", 0) == 0 || target.rfind("data:", 0) == 0;
  if (own && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;  // default: use
  // Pages of the application stay in the one window; anything else leaves through the system opener
  // when the user asked for it.
  if (webkit_navigation_action_is_user_gesture(action) && is_external_url(target))
    static_cast<GtkPlatform*>(self)->open_external(target);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void GtkPlatform::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  auto* p = static_cast<GtkPlatform*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, p->config_.app_id.c_str());
  webkit_application_info_set_version(info, 2, 49, 18);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session drives the existing main view instead of a new one.
  g_signal_connect(session, "create-web-view", G_CALLBACK(&GtkPlatform::on_automation_create_view), self);
}

WebKitWebView* GtkPlatform::on_automation_create_view(WebKitAutomationSession*, gpointer self) {
  return static_cast<GtkPlatform*>(self)->view_;
}

void GtkPlatform::save_dialog(const SaveRequest& request, PathReply done) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(nullptr, window_ ? GTK_WINDOW(window_) : nullptr,
                                                             GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, request.proposed_name.c_str());
  if (request.extension) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, request.filter_name().c_str());
    std::string pattern = "*.";
    // Example: extension "pdf" gives "*.[pP][dD][fF]" and "7z" gives "*.7[zZ]"; characters other
    // than letters are kept as they are.
    for (char c : *request.extension) {  // match the extension in any case
      if (g_ascii_isalpha(c))
        pattern += std::string("[") + g_ascii_tolower(c) + g_ascii_toupper(c) + "]";
      else
        pattern += c;
    }
    gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes ownership
  }
  // Freed by the `unique_ptr` in the response handler, which relies on a single response per
  // dialog.
  auto* pending = new PathReply(std::move(done));
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                     std::unique_ptr<PathReply> reply(static_cast<PathReply*>(data));
                     std::optional<std::filesystem::path> chosen;
                     // Only Accept yields a path; Cancel or closing the dialog reports nothing.
                     if (response == GTK_RESPONSE_ACCEPT) {
                       g_autofree char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
                       if (file) chosen = std::filesystem::path(file);
                     }
                     // Drops the only reference, the one from `gtk_file_chooser_native_new`.
                     g_object_unref(d);
                     (*reply)(chosen);
                   }),
                   pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkPlatform::choose_folder(std::string_view title, PathReply done) {
  std::string t(title);
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(t.empty() ? nullptr : t.c_str(), window_ ? GTK_WINDOW(window_) : nullptr,
                                  GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
  auto* pending = new PathReply(std::move(done));
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                     std::unique_ptr<PathReply> reply(static_cast<PathReply*>(data));
                     std::optional<std::filesystem::path> chosen;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       g_autofree char* folder = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
                       if (folder) chosen = std::filesystem::path(folder);
                     }
                     g_object_unref(d);
                     (*reply)(chosen);
                   }),
                   pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

bool GtkPlatform::open_external(std::string_view uri) {
  // Checked again here, so a caller that skipped the check still cannot launch another scheme.
  if (!is_external_url(uri)) return false;
  std::string u(uri);
  g_autoptr(GError) error = nullptr;
  // Only success or failure is returned; the error text is dropped.
  return g_app_info_launch_default_for_uri(u.c_str(), nullptr, &error) == TRUE;
}

Status GtkPlatform::open_file(const std::filesystem::path& file) {
  g_autoptr(GError) error = nullptr;
  g_autofree char* uri = g_filename_to_uri(file.c_str(), nullptr, &error);
  if (uri && g_app_info_launch_default_for_uri(uri, nullptr, &error)) return Status();
  // The message from the URI conversion or the launch is kept for the final error.
  std::string first = error ? error->message : "No program is registered for this file";
  // No registered handler: hand the file to the desktop's opener commands.
  const char* xdg_open[] = {"xdg-open", file.c_str(), nullptr};
  const char* gio_open[] = {"gio", "open", file.c_str(), nullptr};
  // `xdg-open` first, then `gio open`, both found through PATH. Success means the command started,
  // not that the file was opened.
  for (const char** argv : {xdg_open, gio_open}) {
    g_autoptr(GError) spawn_error = nullptr;
    if (g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                      nullptr, &spawn_error))
      return Status();
  }
  return Status::error(first);
}

Status GtkPlatform::close_window() {
  // Deferred to an idle callback so that the current command answers before the window starts
  // closing. `gtk_window_close` raises delete-event, which goes through `hold_close`; should the
  // window still exist 1000 ms later, it is destroyed.
  if (!window_) return Status::error("The main window is already closed");
  // Close as if the user had asked; the guard is already off, so the close goes through. Should the
  // window still be there shortly after, destroy it.
  g_idle_add(
      +[](gpointer self) -> gboolean {
        auto* p = static_cast<GtkPlatform*>(self);
        if (p->window_) gtk_window_close(GTK_WINDOW(p->window_));
        g_timeout_add(
            1000,
            +[](gpointer s) -> gboolean {
              auto* q = static_cast<GtkPlatform*>(s);
              if (q->window_) gtk_widget_destroy(q->window_);
              return G_SOURCE_REMOVE;
            },
            p);
        return G_SOURCE_REMOVE;
      },
      this);
  return Status();
}

void GtkPlatform::start_stall_monitor() {
  // A 5 ms tick on the main loop; a tick that comes late shows how long the loop was held up.
  static gint64 last = 0;
  last = g_get_monotonic_time();
  g_timeout_add(
      5,
      +[](gpointer) -> gboolean {
        const gint64 now = g_get_monotonic_time();
        // The gap includes the 5 ms interval itself. Example: a tick that arrives 47 ms after the
        // previous one prints gap-ms=47; a normal 5 ms gap prints nothing.
        const gint64 gap_ms = (now - last) / 1000;
        if (gap_ms >= 20)
          std::fprintf(stderr, "qzw-stall gap-ms=%lld end-epoch-ms=%lld\n", static_cast<long long>(gap_ms),
                       static_cast<long long>(g_get_real_time() / 1000));
        last = now;
        return G_SOURCE_CONTINUE;
      },
      nullptr);
}

void GtkPlatform::post_to_main(Task task) {
  // Runs at default priority, above ordinary idle work. The heap task runs once and is then
  // deleted by the destroy notify.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), +[](gpointer data) { delete static_cast<Task*>(data); });
}

}  // namespace

std::unique_ptr<Platform> make_platform(const AppConfig& config, CloseGuard& guard) {
  // Keeps `config` by copy and `guard` by reference; the guard must outlive the platform.
  return std::make_unique<GtkPlatform>(config, guard);
}

}  // namespace host
