/*
 * Turns the kernel's clocks into chrono values, where a failed read comes back as zero instead of
 * an error.
 */
#include "stall/clock.h"

#include <time.h>

namespace tessarel {

namespace {

std::chrono::nanoseconds read(clockid_t id) {
  timespec now{};
  if (::clock_gettime(id, &now) != 0) return std::chrono::nanoseconds{0};
  return std::chrono::seconds{now.tv_sec} + std::chrono::nanoseconds{now.tv_nsec};
}

}  // namespace

std::chrono::nanoseconds SystemClock::since_boot() const { return read(CLOCK_BOOTTIME); }

std::int64_t SystemClock::unix_seconds() const {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(read(CLOCK_REALTIME)).count();
  // RunRecord casts this to unsigned, so no negative may leave here.
  return seconds < 0 ? 0 : seconds;
}

}  // namespace tessarel
