#include "corvel/brill/freq_dict.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace corvel {

std::string lower_case_word(std::string_view word) {
  bool ascii = true;
  for (unsigned char c : word) ascii = ascii && c < 0x80;
  if (ascii) {
    // Most words are ASCII; they need no trip through UTF-16.
    std::string out(word);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  // The root locale gives the default mapping, including the final-sigma
  // context rule; a whole-string mapping is needed for that rule to apply.
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

OptionalUpos FreqDict::get(std::string_view word) const {
  auto it = mapping.find(lower_case_word(word));
  if (it == mapping.end()) return {};
  return it->second;
}

std::vector<OptionalUpos> FreqDict::tag_words(std::span<const std::string> words) const {
  std::vector<OptionalUpos> tags;
  tags.reserve(words.size());
  for (const auto& w : words) tags.push_back(get(w));
  return tags;
}

}  // namespace corvel
