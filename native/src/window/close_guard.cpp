#include "window/close_guard.h"

namespace tessarel {

void CloseGuard::on_close_request() {
  const std::uint64_t n = requests_.fetch_add(1) + 1;
  const std::uint64_t window = door_.current_window();
  // A timer on the main loop rather than a thread: only the main thread may
  // touch the window, and it stays free while the page's own process hangs.
  door_.after(kCloseAnswerTime, [this, n, window] {
    if (acknowledged_.load() < n) door_.destroy_window(window);
  });
  if (!door_.ask_page()) door_.destroy_window(window);
}

}  // namespace tessarel
