#pragma once
// An installer's output as progress lines, and the lines kept to answer
// with.

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace tessarel {

/// Where a progress line goes; sending never fails the flow.
using SendLine = std::function<void(std::string_view line)>;

/// Cuts an installer's output into lines as it comes. A line ends at a
/// carriage return or a line feed (so a progress bar that redraws itself
/// with carriage returns gives one line per redraw, and CR LF gives a line
/// and an empty one); each line is read as UTF-8 with bad bytes replaced
/// and trimmed of white space, and an empty one is skipped. Bytes are cut
/// before they are decoded, so a character split between two reads stays
/// whole.
class InstallerOutput {
public:
  /// Adds what was read; sends every complete non-empty line and keeps the
  /// last three.
  void take(std::string_view bytes, const SendLine& send);
  /// At the end of the output: sends what is left after the last line
  /// break, when it is not empty, and keeps it beside the three already
  /// kept (it is the installer's last word, and the three before it give
  /// it its context).
  void finish(const SendLine& send);
  /// The kept lines, joined by line feeds ("" when none).
  std::string kept() const;

private:
  void line(std::string_view bytes, const SendLine& send, bool last);

  std::string pending_;
  std::deque<std::string> kept_;
};

}  // namespace tessarel
