#pragma once
// Shared helpers of the engine's tests: tokens written as "Kind:text".

#include <string>
#include <vector>

#include "corvel/core/base/chars.h"
#include "corvel/core/document/token.h"

namespace corvel::testing {

inline std::string tag_name(TokenTag tag) {
  static const char* names[] = {"Word",   "Punct", "Decade",  "Number", "Space",    "Newline", "Email",
                                "Url",    "Host",  "Opaque",  "Break",  "CharClass", "Heading"};
  return names[static_cast<int>(tag)];
}

/// "Kind:text" for each token, e.g. {"Word:don't", "Space: ", "Punct:."}.
inline std::vector<std::string> describe_tokens(const std::vector<Token>& tokens, CharSlice source) {
  std::vector<std::string> out;
  for (const auto& t : tokens) {
    out.push_back(tag_name(t.kind.tag) + ":" + chars_to_string(source.subspan(t.span.start, t.span.len())));
  }
  return out;
}

inline std::vector<std::string> split(const std::string& s, char sep = '|') {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    auto p = s.find(sep, start);
    out.push_back(s.substr(start, p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

}  // namespace corvel::testing
