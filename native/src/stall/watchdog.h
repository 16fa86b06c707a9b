#pragma once
// The stall watchdog: a thread of its own that pings the main thread's
// event loop twice a second (once while the page rests) and measures how
// long the answer stays away. A silence of more than 3 s is a stall; when
// it ends it goes into the pauses file, and one of 20 s or more that the
// process itself did not cause (the machine asleep) is told to the page as
// `tessarel://paused`. It also keeps the run record's `alive` fresh. It
// never touches the window: the ping is the only thing it posts.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/bridge.h"
#include "stall/clock.h"
#include "stall/pauses_file.h"
#include "stall/run_record.h"

namespace tessarel {

/// What the watchdog reads and writes; each must outlive it.
struct WatchdogLinks {
  const Clock& clock;
  /// The main thread's loop, where the ping runs.
  MainThread& main_thread;
  /// Where `tessarel://paused` goes.
  EventEmitter& events;
  RunRecord& record;
  PausesFile& pauses;
  /// The name of the command the main thread is dispatching, or none.
  std::function<std::optional<std::string>()> command_trail;
  /// Whether the page rests (read with relaxed ordering).
  const std::atomic<bool>& resting;
};

class StallWatchdog {
public:
  explicit StallWatchdog(WatchdogLinks links);
  /// Stops the thread, if it was started, and waits for it.
  ~StallWatchdog();
  StallWatchdog(const StallWatchdog&) = delete;
  StallWatchdog& operator=(const StallWatchdog&) = delete;

  /// Runs the cycles on a thread of its own until the watchdog goes.
  void start();

  /// Waits out one cycle's sleep.
  using Sleep = std::function<void(std::chrono::nanoseconds)>;
  /// One cycle: ping, sleep, judge. `start` runs these one after another;
  /// a test runs them itself with a sleep that moves a stand-in clock.
  void cycle(const Sleep& sleep);

private:
  struct Pong {
    std::mutex mutex;
    std::chrono::nanoseconds at{};
  };
  struct Stall {
    std::chrono::nanoseconds begin{};
    std::optional<std::string> during;
  };

  WatchdogLinks links_;
  std::shared_ptr<Pong> pong_;
  std::chrono::nanoseconds last_heartbeat_{};
  std::optional<Stall> stall_;
  /// The process as a whole was held up (a cycle overran its sleep).
  bool system_ = false;

  std::mutex stop_mutex_;
  std::condition_variable stop_signal_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tessarel
