#pragma once
// Turning a pinch gesture's running scale into the zoom factors the page
// takes: the page holds each factor to within 4 % of 1, so a quick pinch
// that moved further between two events is sent as several steps, and the
// page's level stays the level at the gesture's start times its scale.

#include <vector>

namespace tessarel {

/// The largest step one zoom factor may take either way (the page's limit).
inline constexpr double kPinchStepLimit = 0.04;

/// The factors, each within 1 ± `kPinchStepLimit`, whose product takes the
/// zoom from the gesture's scale `previous` to `scale` (both since its
/// start, 1 at the start). None when the scale did not change or either
/// scale is not a positive finite number.
std::vector<double> pinch_factors(double previous, double scale);

/// Follows one gesture: the scale last sent since the gesture began.
class PinchTracker {
public:
  /// A gesture begins: its scale is 1.
  void begin() { last_ = 1.0; }
  /// The gesture's scale since it began is now `scale`: the factors to send.
  std::vector<double> update(double scale);
  /// The gesture ended or was cancelled.
  void end() { last_ = 1.0; }

private:
  double last_ = 1.0;
};

}  // namespace tessarel
