// The one value shared between the command handler and the window-event handler.
#pragma once

#include <atomic>

namespace host {

/// While active, a close request of the main window is held back and reported to the page.
class CloseGuard {
 public:
  void set(bool active) { active_.store(active, std::memory_order_seq_cst); }
  bool active() const { return active_.load(std::memory_order_seq_cst); }

 private:
  std::atomic<bool> active_{false};
};

}  // namespace host
