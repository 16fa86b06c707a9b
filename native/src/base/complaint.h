#pragma once
// One proofing finding as the page receives it. Every checker of the native
// side fills it (English, Hebrew, the paragraph check); its JSON writer is
// with the other records at the command boundary.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessarel {

/// One proofing finding over a span of the checked text. `from` and `to`
/// are a half-open range counted in Unicode scalar values from the start of
/// the text the checker was given, never in bytes or UTF-16 units.
struct Complaint {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  std::string message;
  /// Values of the message's placeholders, in the order they are written;
  /// the key is left out when there are none.
  std::vector<std::pair<std::string, std::string>> args;
  std::string kind;
  /// Each the full replacement for [from, to).
  std::vector<std::string> suggestions;

  bool operator==(const Complaint&) const = default;
};

}  // namespace tessarel
