/*
 * Splits a change of pinch scale into equal zoom factors, and advances the tracker's scale only
 * when there are factors to send.
 */
#include "window/pinch_steps.h"

#include <cmath>

namespace tessarel {

std::vector<double> pinch_factors(double previous, double scale) {
  std::vector<double> out;
  if (!std::isfinite(previous) || !std::isfinite(scale) || previous <= 0 || scale <= 0) return out;
  double ratio = scale / previous;
  if (ratio == 1.0) return out;
  // Equal steps, as few as keep each one within the limit.
  const double up = std::log1p(kPinchStepLimit);
  const double down = -std::log1p(-kPinchStepLimit);
  const double limit = ratio > 1 ? up : down;
  // For 1 to 1.1 this is ln 1.1 / ln 1.04 = 2.43, so three steps of about 1.032; the 1e-12 keeps
  // rounding from adding a step at exactly 1.04.
  const int steps = static_cast<int>(std::ceil(std::abs(std::log(ratio)) / limit - 1e-12));
  const double step = std::pow(ratio, 1.0 / std::max(1, steps));
  for (int i = 0; i < std::max(1, steps); ++i) out.push_back(step);
  return out;
}

std::vector<double> PinchTracker::update(double scale) {
  auto factors = pinch_factors(last_, scale);
  if (!factors.empty()) last_ = scale;
  return factors;
}

}  // namespace tessarel
