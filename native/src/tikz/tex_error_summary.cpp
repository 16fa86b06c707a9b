/*
 * Condenses a TeX log into one sentence in a single forward pass, working on views into the
 * caller's text and building strings only for the answer.
 */
#include "tikz/tex_error_summary.h"

#include <vector>

#include "base/text_lines.h"
#include "base/trim.h"

namespace tessarel {
namespace {

constexpr std::string_view kSpace = " \t\n\r\f\v";

}  // namespace

std::string tex_error_summary(std::string_view log) {
  std::vector<std::string_view> lines = text_lines(log);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with('!')) continue;
    std::string_view message = lines[i];
    message.remove_prefix(message.find_first_not_of('!') == std::string_view::npos
                              ? message.size()
                              : message.find_first_not_of('!'));
    message = trim(message);
    // A "!" line with no words says nothing the user could read; a later
    // one may.
    if (message.empty()) continue;
    // With the message at index 0 and "l.12 \foo" at index 3, the word is "12". The search stops
    // at index 4.
    for (std::size_t j = i + 1; j < lines.size() && j <= i + 4; ++j) {
      if (!lines[j].starts_with("l.")) continue;
      std::string_view rest = lines[j].substr(2);
      std::size_t start = rest.find_first_not_of(kSpace);
      if (start == std::string_view::npos) break;
      // When the number ends the line, the second search gives npos; the length is then too large
      // and substr cuts it to what is left.
      std::string_view word = rest.substr(start, rest.find_first_of(kSpace, start) - start);
      return std::string(message) + " (line " + std::string(word) + " of the picture)";
    }
    return std::string(message);
  }
  return "TeX could not compile the picture, and said nothing useful about why.";
}

}  // namespace tessarel
