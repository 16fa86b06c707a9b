#include "tikz/rendered_picture.h"

#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

namespace tessarel {
namespace {

/// The double closest to the float's shortest decimal form.
double shortest_decimal(float value) {
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return value;
  return std::stod(std::string(text, end));
}

}  // namespace

void to_json(nlohmann::json& json, const RenderedPicture& picture) {
  json = nlohmann::json{{"svg", picture.svg},
                        {"width_pt", shortest_decimal(picture.width_pt)},
                        {"height_pt", shortest_decimal(picture.height_pt)}};
}

}  // namespace tessarel
