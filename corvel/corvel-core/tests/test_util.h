#pragma once
// Shared helpers of the engine's tests: tokens written as "Kind:text", and
// readable names for table cases.

#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/base/chars.h"
#include "corvel/core/document/token.h"

namespace corvel::testing {

inline std::string tag_name(TokenTag tag) {
  static const char* names[] = {"Word",   "Punct", "Decade",  "Number", "Space",    "Newline", "Email",
                                "Url",    "Host",  "Opaque",  "Break",  "CharClass", "Heading", "File"};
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

/// A GoogleTest case name from a table row's index and its input text: the
/// index keeps names unique, and the text's ASCII letters and digits (other
/// chars become "_", at most 40 of them kept) say which row failed.
inline std::string case_name(std::size_t index, std::string_view text) {
  std::string out = std::to_string(index);
  out += '_';
  std::size_t kept = 0;
  for (unsigned char c : text) {
    if (kept == 40) break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain) {
      out += static_cast<char>(c);
    } else if (out.back() != '_') {
      out += '_';
    }
    ++kept;
  }
  const std::size_t digits = std::to_string(index).size();
  while (out.size() > digits + 1 && out.back() == '_') out.pop_back();
  return out;
}

}  // namespace corvel::testing
