#pragma once

#include <string_view>
#include <utility>

namespace tessarel {

/// The length attribute `name` of the SVG in points: the value of the first
/// `{name}='…'` in the text (dvisvgm writes its attributes in single
/// quotes, the root element's first) up to its "pt". 0 when there is no such
/// attribute, no closing quote, no "pt", or no finite decimal number before
/// it.
float svg_length_pt(std::string_view svg, std::string_view name);

/// The SVG's (width, height) in points, each as `svg_length_pt` reads it.
std::pair<float, float> picture_size(std::string_view svg);

}  // namespace tessarel
