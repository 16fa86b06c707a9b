#include "window/pinch_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>

namespace tessarel {
namespace {

double product(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 1.0, std::multiplies<>()); }

struct Case {
  std::string name;
  double previous;
  double scale;
  size_t steps;
};

// Cases print by name, not as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class PinchFactors : public testing::TestWithParam<Case> {};

TEST_P(PinchFactors, StepsWithinTheLimitMultiplyToTheChange) {
  const Case& c = GetParam();
  const auto factors = pinch_factors(c.previous, c.scale);
  ASSERT_EQ(factors.size(), c.steps);
  if (c.steps == 0) return;
  EXPECT_NEAR(product(factors), c.scale / c.previous, 1e-12);
  for (double f : factors) {
    EXPECT_LE(f, 1 + kPinchStepLimit + 1e-12);
    EXPECT_GE(f, 1 - kPinchStepLimit - 1e-12);
    EXPECT_NE(f, 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, PinchFactors,
    testing::Values(Case{"SmallSpreadIsOneStep", 1.0, 1.02, 1}, Case{"ExactlyTheLimitIsOneStep", 1.0, 1.04, 1},
                    Case{"QuickSpreadIsSplit", 1.0, 1.5, 11}, Case{"QuickPinchIsSplit", 1.0, 0.5, 17},
                    Case{"LaterInTheGesture", 1.2, 1.25, 2}, Case{"NoChange", 1.3, 1.3, 0},
                    Case{"ZeroScaleIsNoGesture", 1.0, 0.0, 0}, Case{"NotANumber", 1.0, std::nan(""), 0},
                    Case{"Infinite", 1.0, INFINITY, 0}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(PinchTracker, FollowsTheRunningScaleOfOneGestureAndStartsOverWithTheNext) {
  PinchTracker t;
  t.begin();
  double level = 1.0;
  for (double s : {1.01, 1.05, 1.3, 1.2, 1.2}) level *= product(t.update(s));
  EXPECT_NEAR(level, 1.2, 1e-12);
  t.end();
  t.begin();
  EXPECT_NEAR(product(t.update(0.9)), 0.9, 1e-12);
}

}  // namespace
}  // namespace tessarel
