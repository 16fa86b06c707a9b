#pragma once
// The tagger's lexicon: each known word's most likely tag.

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvel/brill/upos.h"

namespace corvel {

/// Maps lower-case words to their tag.
class FreqDict {
public:
  /// Keys are lower-case words as produced by `lower_case_word`.
  std::unordered_map<std::string, UPOS> mapping;

  /// The lexicon tag of `word` after full Unicode lower-casing (a final
  /// capital sigma becomes a final sigma; apostrophes, hyphens and digits are
  /// kept), or no tag when the word is not listed.
  OptionalUpos get(std::string_view word) const;

  /// `get` of each word, in order.
  std::vector<OptionalUpos> tag_words(std::span<const std::string> words) const;
};

/// The Unicode default lower case of a whole UTF-8 word; an invalid UTF-8
/// sequence becomes U+FFFD.
std::string lower_case_word(std::string_view word);

}  // namespace corvel
