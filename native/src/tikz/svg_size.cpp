#include "tikz/svg_size.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tessarel {

float svg_length_pt(std::string_view svg, std::string_view name) {
  std::string key = std::string(name) + "='";
  std::size_t at = svg.find(key);
  if (at == std::string_view::npos) return 0;
  std::string_view value = svg.substr(at + key.size());
  std::size_t close = value.find('\'');
  if (close == std::string_view::npos) return 0;
  value = value.substr(0, close);
  std::size_t unit = value.find("pt");
  if (unit == std::string_view::npos) return 0;
  std::string_view number = value.substr(0, unit);
  if (number.starts_with('+')) number.remove_prefix(1);
  float length = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), length);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(length)) return 0;
  return length;
}

std::pair<float, float> picture_size(std::string_view svg) {
  return {svg_length_pt(svg, "width"), svg_length_pt(svg, "height")};
}

}  // namespace tessarel
