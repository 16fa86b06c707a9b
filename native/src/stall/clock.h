#pragma once
// The two clocks the diagnostics read: time since the system started,
// counting time asleep (a laptop's sleep is a pause of the whole process,
// not of the window), and the wall clock in Unix seconds for the records.
// The real one reads the system; tests hand in a stand-in they move.

#include <chrono>
#include <cstdint>

namespace tessarel {

/// Where the stall watchdog and the run record take their time from.
class Clock {
public:
  virtual ~Clock() = default;
  /// Time since the system started, including time suspended; never goes back.
  virtual std::chrono::nanoseconds since_boot() const = 0;
  /// The wall clock in whole Unix seconds; 0 when it is before 1970.
  virtual std::int64_t unix_seconds() const = 0;
};

/// The system's clocks: `CLOCK_BOOTTIME` and `CLOCK_REALTIME`.
class SystemClock final : public Clock {
public:
  std::chrono::nanoseconds since_boot() const override;
  std::int64_t unix_seconds() const override;
};

}  // namespace tessarel
