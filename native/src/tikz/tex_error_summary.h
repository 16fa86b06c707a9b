#pragma once

#include <string>
#include <string_view>

namespace tessarel {

/// One message for a compilation that gave no PDF, read from TeX's log: the
/// first line that begins with "!" and holds more than "!" marks and white
/// space, without its "!" marks and trimmed; when
/// one of the four lines after it begins with "l.", the first word after
/// that is TeX's line number in "picture.tex" and the answer is
/// "{message} (line {number} of the picture)". A log without such a line
/// answers "TeX could not compile the picture, and said nothing useful about
/// why." Lines end at "\n", a "\r" before it dropped.
std::string tex_error_summary(std::string_view log);

}  // namespace tessarel
