/*
 * Checks when a close request that the page leaves unacknowledged costs it the window. The guard
 * and the test share two counters: the guard counts requests, and the test plays the page by
 * copying that count into the acknowledged one. A check timed through the fake door then decides,
 * 1.5 seconds after its request, whether the window goes.
 */
#include "window/close_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tessarel {
namespace {

using std::chrono::milliseconds;

// A window shell with a hand-turned clock: timers run when time is moved
// past them, in the order they fall due.
struct FakeDoor final : CloseDoor {
  std::uint64_t window = 1;
  bool page_listens = true;
  int asked = 0;
  std::vector<std::pair<milliseconds, std::uint64_t>> destroyed;  // when, which window
  milliseconds now{0};
  std::vector<std::pair<milliseconds, std::function<void()>>> timers;

  std::uint64_t current_window() override { return window; }
  // Counts the question even when nobody listens; the return value tells the guard whether an
  // answer can be expected.
  bool ask_page() override {
    ++asked;
    return page_listens;
  }
  void destroy_window(std::uint64_t w) override { destroyed.emplace_back(now, w); }
  // Stores the absolute due time: a delay of 1500 ms set at 1000 ms falls due at 2500.
  void after(milliseconds delay, std::function<void()> check) override { timers.emplace_back(now + delay, std::move(check)); }

  void advance_to(milliseconds t) {
    for (;;) {
      auto next = timers.end();
      // Searches afresh each round, since a check may add timers. The strict comparison lets the
      // one added first win a tie.
      for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->first <= t && (next == timers.end() || it->first < next->first)) next = it;
      if (next == timers.end()) break;
      // The clock shows the due time while the check runs, so a window lost on the way to 5000 ms
      // is still recorded at 1500.
      now = next->first;
      // Moved out and erased before it runs: a check that calls after() may reallocate the vector
      // and leave the iterator dangling.
      auto check = std::move(next->second);
      timers.erase(next);
      check();
    }
    now = t;
  }
};

struct CloseGuardTest : testing::Test {
  std::atomic<std::uint64_t> requests{0};
  std::atomic<std::uint64_t> acknowledged{0};
  FakeDoor door;
  // Declared last because it is built from the three members above, which must exist before it and
  // outlive it.
  CloseGuard guard{requests, acknowledged, door};
  // What `close_heard` does.
  void page_acknowledges() { acknowledged.exchange(requests.load()); }
};

TEST_F(CloseGuardTest, PageThatAcknowledgesAndKeepsTheWindowKeepsIt) {
  guard.on_close_request();
  EXPECT_EQ(door.asked, 1);
  page_acknowledges();
  door.advance_to(milliseconds(5000));
  EXPECT_TRUE(door.destroyed.empty());
  EXPECT_EQ(requests.load(), 1u);
}

TEST_F(CloseGuardTest, FrozenPageLosesTheWindowAfterOneAndAHalfSeconds) {
  guard.on_close_request();
  door.advance_to(milliseconds(1499));
  EXPECT_TRUE(door.destroyed.empty());
  door.advance_to(milliseconds(1500));
  EXPECT_EQ(door.destroyed, (std::vector<std::pair<milliseconds, std::uint64_t>>{{milliseconds(1500), 1}}));
}

TEST_F(CloseGuardTest, OneAcknowledgementCoversEveryRequestBeforeIt) {
  guard.on_close_request();
  door.advance_to(milliseconds(1000));
  guard.on_close_request();
  door.advance_to(milliseconds(1200));
  // The checks fall due at 1500 and 2500 ms; the count of 2 acknowledged here covers both.
  page_acknowledges();  // after the second request, within 1.5 s of the first
  EXPECT_EQ(acknowledged.load(), 2u);
  door.advance_to(milliseconds(5000));
  EXPECT_TRUE(door.destroyed.empty());
}

TEST_F(CloseGuardTest, AcknowledgementOfAnEarlierRequestDoesNotCoverALaterOne) {
  guard.on_close_request();
  page_acknowledges();
  door.advance_to(milliseconds(1000));
  guard.on_close_request();  // the page hangs before it hears this one
  // Passes the first check at 1500 ms, which finds its request acknowledged; the second request
  // counts 2 against 1 acknowledged.
  door.advance_to(milliseconds(2499));
  EXPECT_TRUE(door.destroyed.empty());
  door.advance_to(milliseconds(2500));
  EXPECT_EQ(door.destroyed, (std::vector<std::pair<milliseconds, std::uint64_t>>{{milliseconds(2500), 1}}));
}

TEST_F(CloseGuardTest, WithoutAListeningPageTheWindowGoesAtOnce) {
  door.page_listens = false;
  guard.on_close_request();
  // No time has been advanced, so the window went inside on_close_request itself.
  EXPECT_EQ(door.destroyed, (std::vector<std::pair<milliseconds, std::uint64_t>>{{milliseconds(0), 1}}));
}

TEST_F(CloseGuardTest, WatchdogNamesTheWindowThatWasAskedNotARebuiltOne) {
  guard.on_close_request();
  door.window = 2;  // the window was rebuilt meanwhile
  door.advance_to(milliseconds(1500));
  EXPECT_EQ(door.destroyed, (std::vector<std::pair<milliseconds, std::uint64_t>>{{milliseconds(1500), 1}}));
}

}  // namespace
}  // namespace tessarel
