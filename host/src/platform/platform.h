// The seam between the portable host and the desktop toolkit. No toolkit type appears here.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "commands/close_guard.h"
#include "commands/reply.h"
#include "commands/save_file.h"

namespace host {

class Bridge;

/// Built-in configuration; nothing is read from disk at start.
struct AppConfig {
  std::string product_name = "QUORVEX RIV2 Ozeduza";
  std::string version = "2.49.18";
  std::string app_id = "app.quorvex.nis2";
  std::string window_label = "main";
  std::string title = "QUORVEX RIV2 Ozeduza";
  int width = 1320, height = 880;
  int min_width = 1024, min_height = 700;
  /// Prefix of the embedded page in the compiled-in resource bundle.
  std::string resource_prefix = "/app/quorvex/nis2/page";
  std::string start_path = "/index.html";
  /// Allow a WebDriver session to control the window (tests only).
  bool automation = false;
  /// Print the time from process start to the first page command on stderr (benchmarks only).
  bool report_startup = false;
  /// Print every stall of the main loop above 20 ms on stderr (benchmarks only).
  bool report_stalls = false;
  /// How long a held close request may stay without the page taking it before the host steps in.
  int close_answer_seconds = 10;
};

/// Why the host offers to reload the page or to close.
enum class PageTrouble {
  kEnded,     // the web process has terminated (crash, out of memory, killed)
  kNoAnswer,  // a held close request did not reach the page within the bound
};

class Platform {
 public:
  using PathReply = std::function<void(std::optional<std::filesystem::path>)>;
  using Task = std::function<void()>;
  virtual ~Platform() = default;

  /// Creates the window with the web view, serves the page, wires the bridge and runs the main loop
  /// until the window is gone. Returns the process exit code; a start-up failure is returned as
  /// `Status` text through `startup_error`.
  virtual int run(Bridge& bridge) = 0;
  virtual const std::string& startup_error() const = 0;
  /// Host -> page event, delivered to every listener registered with `qzwHost.on(event, ...)`.
  virtual void emit(std::string_view event, const Json& detail) = 0;
  /// Native save dialog, modal to the main window, with overwrite confirmation.
  virtual void save_dialog(const SaveRequest& request, PathReply done) = 0;
  /// Native folder chooser; nothing when cancelled.
  virtual void choose_folder(std::string_view title, PathReply done) = 0;
  /// The system's default handler for a URL (the caller checks the scheme).
  virtual bool open_external(std::string_view uri) = 0;
  /// The system's default program for a file; falls back to starting a desktop opener command.
  virtual Status open_file(const std::filesystem::path& file) = 0;
  /// Asks the main window to close; destroys it when the request does not take effect.
  virtual Status close_window() = 0;
  /// Native dialog: the page has ended or does not answer. "Reload page" loads the page again (it
  /// reads the data file at its start; nothing held in the old page is written), "Close" ends the
  /// program without the page. One offer at a time.
  virtual void offer_reload_or_close(PageTrouble why) = 0;
  /// Runs `task` on the main loop (callable from any thread).
  virtual void post_to_main(Task task) = 0;
};

/// Defined once per toolkit backend (platform_gtk.cc).
std::unique_ptr<Platform> make_platform(const AppConfig& config, CloseGuard& guard);

}  // namespace host
