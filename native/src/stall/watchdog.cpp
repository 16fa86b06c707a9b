#include "stall/watchdog.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace tessarel {

namespace {

using namespace std::chrono_literals;

constexpr auto kSleep = 500ms;
constexpr auto kRestingSleep = 1s;
/// More than this beyond its sleep, and a cycle was held up with everything else.
constexpr auto kOverrun = 3s;
/// A silence longer than this is a stall (exactly this is not).
constexpr auto kStall = 3s;
constexpr auto kHeartbeatEvery = 300s;
/// Stalls this long are told to the page.
constexpr double kToldSeconds = 20.0;

double seconds_of(std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

StallWatchdog::StallWatchdog(WatchdogLinks links)
    : links_(std::move(links)), pong_(std::make_shared<Pong>()) {
  pong_->at = links_.clock.since_boot();
  last_heartbeat_ = pong_->at;
}

StallWatchdog::~StallWatchdog() {
  {
    std::lock_guard lock(stop_mutex_);
    stopping_ = true;
  }
  stop_signal_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void StallWatchdog::start() {
  // Failing to start the thread throws, which ends the process: the
  // watchdog is part of what the program promises.
  thread_ = std::thread([this] {
    const Sleep sleep = [this](std::chrono::nanoseconds d) {
      std::unique_lock lock(stop_mutex_);
      stop_signal_.wait_for(lock, d, [this] { return stopping_; });
    };
    for (;;) {
      {
        std::lock_guard lock(stop_mutex_);
        if (stopping_) return;
      }
      cycle(sleep);
    }
  });
}

void StallWatchdog::cycle(const Sleep& sleep) {
  const Clock& clock = links_.clock;
  const auto cycle_start = clock.since_boot();
  // The clock is the watchdog's, which outlives every ping it posts: the
  // loop drops posted work once the window shell is gone.
  links_.main_thread.post([pong = pong_, clock = &clock] {
    std::lock_guard lock(pong->mutex);
    pong->at = clock->since_boot();
  });
  const std::chrono::nanoseconds pause =
      links_.resting.load(std::memory_order_relaxed) ? std::chrono::nanoseconds(kRestingSleep) : kSleep;
  sleep(pause);

  auto now = clock.since_boot();
  if (now - cycle_start > pause + kOverrun) {
    links_.record.heartbeat(clock);
    last_heartbeat_ = now;
    system_ = true;
  } else if (now - last_heartbeat_ >= kHeartbeatEvery) {
    links_.record.heartbeat(clock);
    last_heartbeat_ = now;
  }

  now = clock.since_boot();
  std::chrono::nanoseconds silence;
  {
    std::lock_guard lock(pong_->mutex);
    silence = now - pong_->at;
  }
  if (silence > kStall) {
    if (!stall_) stall_ = Stall{now - silence, links_.command_trail()};
    return;
  }
  if (!stall_) {
    system_ = false;
    return;
  }
  const double length = seconds_of((now - stall_->begin) - silence);
  if (length >= kToldSeconds && !system_) {
    nlohmann::json notice = {{"seconds", std::round(length * 10) / 10}, {"during", nullptr}};
    if (stall_->during) notice["during"] = *stall_->during;
    try {
      links_.events.emit("tessarel://paused", notice.dump());
    } catch (const nlohmann::json::exception&) {
      // A command name that is not UTF-8 cannot travel; the line below still tells it.
    }
  }
  links_.pauses.append(window_pause_line(clock.unix_seconds(), length, stall_->during, system_));
  stall_.reset();
  system_ = false;
}

}  // namespace tessarel
