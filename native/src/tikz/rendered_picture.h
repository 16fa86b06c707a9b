#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tessarel {

/// A compiled picture as the page receives it.
struct RenderedPicture {
  /// "data:image/svg+xml;base64," and the SVG file's bytes in Base64.
  std::string svg;
  /// The picture's size in TeX points as the SVG states it; 0 when the SVG
  /// does not say.
  float width_pt = 0;
  float height_pt = 0;
};

/// The JSON object {"svg", "width_pt", "height_pt"}. The sizes are written
/// with the shortest decimals that give back the same 32-bit float (56.69,
/// not 56.689998626708984).
void to_json(nlohmann::json& json, const RenderedPicture& picture);

}  // namespace tessarel
