#pragma once
// The close guard of the main window: a close request is counted and handed
// to the page, which decides (it may keep the window to ask about unsaved
// work); a page that does not acknowledge the request in time cannot keep
// the window, which is then destroyed.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace tessarel {

/// How long the page has to acknowledge a close request with `close_heard`.
inline constexpr std::chrono::milliseconds kCloseAnswerTime{1500};

/// What the close guard needs of the window shell. Every call is made on
/// the main thread.
class CloseDoor {
public:
  virtual ~CloseDoor() = default;
  /// The main window as it is now, as a number that a rebuilt window does
  /// not share.
  virtual std::uint64_t current_window() = 0;
  /// Hands the close request to the page; false when no page listens for it.
  virtual bool ask_page() = 0;
  /// Destroys `window` at once, without another close request; nothing when
  /// it is already gone. Failures are ignored.
  virtual void destroy_window(std::uint64_t window) = 0;
  /// Runs `check` once on the main thread, `delay` from now.
  virtual void after(std::chrono::milliseconds delay, std::function<void()> check) = 0;
};

class CloseGuard {
public:
  /// `requests` and `acknowledged` are the process's close counters; the
  /// `close_heard` command moves `acknowledged` up to `requests`.
  CloseGuard(std::atomic<std::uint64_t>& requests, std::atomic<std::uint64_t>& acknowledged, CloseDoor& door)
      : requests_(requests), acknowledged_(acknowledged), door_(door) {}

  /// One close request of the main window. It never closes the window by
  /// itself while a page listens: the page acknowledges and decides. When no
  /// page listens the window is destroyed at once; when the page has not
  /// acknowledged this request (or a later one) after kCloseAnswerTime, the
  /// window that got the request is destroyed.
  void on_close_request();

private:
  std::atomic<std::uint64_t>& requests_;
  std::atomic<std::uint64_t>& acknowledged_;
  CloseDoor& door_;
};

}  // namespace tessarel
