#pragma once
// Stand-ins for the watchdog's clock, the main thread's loop and the page:
// time moves only when a test moves it, and the loop runs a posted ping at
// once unless the test has made the main thread busy, in which case the
// ping runs the moment the main thread is free again.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/bridge.h"
#include "stall/clock.h"
#include "stall/watchdog.h"

namespace tessarel::testing {

using namespace std::chrono_literals;

class StandInClock final : public Clock {
public:
  /// `boot`: the time since boot now; `unix`: the Unix seconds at that moment.
  StandInClock(std::chrono::nanoseconds boot, std::int64_t unix) : boot_(boot), unix_at_start_(unix), start_(boot) {}
  std::chrono::nanoseconds since_boot() const override { return boot_; }
  std::int64_t unix_seconds() const override {
    return unix_at_start_ + std::chrono::duration_cast<std::chrono::seconds>(boot_ - start_).count();
  }
  void set(std::chrono::nanoseconds boot) { boot_ = boot; }

private:
  std::chrono::nanoseconds boot_;
  std::int64_t unix_at_start_;
  std::chrono::nanoseconds start_;
};

class StandInLoop final : public MainThread {
public:
  explicit StandInLoop(StandInClock& clock) : clock_(clock) {}
  void post(std::function<void()> work) override {
    queued_.push_back(std::move(work));
    if (clock_.since_boot() >= busy_until_) run();
  }
  /// The main thread is busy from now for `length`.
  void busy_for(std::chrono::nanoseconds length) { busy_until_ = clock_.since_boot() + length; }
  /// Moves time on by `d`, running what waited when the main thread frees up meanwhile.
  void pass(std::chrono::nanoseconds d) {
    const auto target = clock_.since_boot() + d;
    if (!queued_.empty() && busy_until_ > clock_.since_boot() && busy_until_ <= target) {
      clock_.set(busy_until_);
      run();
    }
    clock_.set(target);
    if (clock_.since_boot() >= busy_until_) run();
  }

private:
  void run() {
    auto work = std::exchange(queued_, {});
    for (auto& w : work) w();
  }
  StandInClock& clock_;
  std::chrono::nanoseconds busy_until_{0};
  std::vector<std::function<void()>> queued_;
};

class HeardEvents final : public EventEmitter {
public:
  bool emit(std::string_view event, std::string payload, std::optional<std::string>) override {
    std::lock_guard lock(mutex_);
    heard.emplace_back(std::string(event), std::move(payload));
    return true;
  }
  std::vector<std::pair<std::string, std::string>> heard;

private:
  std::mutex mutex_;
};

/// A fresh folder, removed at the end of the test.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessarel-stall-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

}  // namespace tessarel::testing
