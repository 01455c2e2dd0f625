// Composition root: configuration, file system, bridge and the toolkit backend, in start-up order.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "bridge/bridge.h"
#include "bridge/texts.h"
#include "commands/close_guard.h"
#include "commands/env.h"
#include "commands/fs.h"
#include "commands/mail.h"
#include "commands/sibling.h"
#include "platform/platform.h"

namespace {

int fail(const std::string& reason) {
  std::fprintf(stderr, "%s%s\n", std::string(host::texts::kStartupFailed).c_str(), reason.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  host::AppConfig config;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) config.automation = true;
    if (std::strcmp(argv[i], "--report-startup") == 0) config.report_startup = true;
    if (std::strcmp(argv[i], "--report-stalls") == 0) config.report_stalls = true;
  }
  // The page is forms and tables: without the compositing mode the web process needs about
  // 80 MB less memory for the same picture. An explicit setting in the environment wins.
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", /*overwrite=*/0);
  try {
    host::CloseGuard guard;  // shared by the command handler and the window-event handler
    host::RealFs io;
    host::Env env = host::process_env();
    host::clear_old_mail_drafts(io, host::temp_dir(env));  // drafts of earlier runs, older than a day
    // 1. host facilities (dialogs, system opener) live in the platform backend
    std::unique_ptr<host::Platform> platform = host::make_platform(config, guard);
    // 2. command handler; declared after the platform, so it is gone (its worker drained) first
    host::Bridge bridge(*platform, io, env, host::process_exe_path(), guard);
    // 3.-5. application context, main window with the embedded page, event loop
    int rc = platform->run(bridge);
    if (rc != 0) return fail(platform->startup_error());
    return 0;
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail(std::string(host::texts::kUnexpected));
  }
}
