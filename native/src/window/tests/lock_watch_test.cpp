// The lock watcher's decisions on a stand-in window: what each lock state
// heard and each focus change does to the web view.

#include "window/lock_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel {
namespace {

class StandInWindow final : public WebViewVisibility {
public:
  void set_webview_visible(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
  std::vector<std::string> calls;
};

// What happens, in order: "locked", "unlocked", "focus", "blur".
struct Sequence {
  const char* name;
  std::vector<std::string> heard;
  std::vector<std::string> calls;
  bool locked_after;
};

void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

class LockFollowing : public ::testing::TestWithParam<Sequence> {};

TEST_P(LockFollowing, EachTransitionActsOnceAndFocusShowsAtOnce) {
  const Sequence& sequence = GetParam();
  StandInWindow window;
  LockFollower follower(window);
  for (const std::string& event : sequence.heard) {
    if (event == "locked" || event == "unlocked") follower.session_locked(event == "locked");
    else follower.focus_changed(event == "focus");
  }
  EXPECT_EQ(window.calls, sequence.calls);
  EXPECT_EQ(follower.locked(), sequence.locked_after);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, LockFollowing,
    ::testing::Values(
        Sequence{"LockHidesUnlockShows", {"locked", "unlocked"}, {"hide", "show"}, false},
        // The state starts unlocked: hearing so changes nothing.
        Sequence{"UnlockedAtStartChangesNothing", {"unlocked"}, {}, false},
        Sequence{"ALockHeardTwiceHidesOnce", {"locked", "locked", "unlocked", "unlocked"}, {"hide", "show"}, false},
        Sequence{"FocusGainedShowsAtOnceWhileLocked", {"locked", "focus"}, {"hide", "show"}, true},
        // The unlock after a focus is still a transition of its own.
        Sequence{"UnlockAfterFocusShowsOnceMore", {"locked", "focus", "unlocked"}, {"hide", "show", "show"}, false},
        Sequence{"FocusLostDoesNothing", {"blur", "locked", "blur"}, {"hide"}, true},
        Sequence{"FocusWhileUnlockedShows", {"focus"}, {"show"}, false},
        Sequence{"LockAgainAfterUnlock", {"locked", "unlocked", "locked"}, {"hide", "show", "hide"}, true}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarel
