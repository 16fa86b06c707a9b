#include "corvel/core/linting/initialism_linter.h"

#include "corvel/core/base/char_compare.h"

namespace corvel {

InitialismLinter::InitialismLinter(std::string_view initialism, std::span<const std::string_view> expansions)
    : expansions_(split_expansions(expansions)), initialism_(InlineChars::from_str(initialism)) {
  (void)flag_;
}

std::vector<std::vector<CharVec>> InitialismLinter::split_expansions(std::span<const std::string_view> expansions) {
  std::vector<std::vector<CharVec>> out;
  out.reserve(expansions.size());
  for (std::string_view phrase : expansions) {
    std::vector<CharVec> words;
    std::size_t start = 0;
    while (true) {
      const std::size_t space = phrase.find(' ', start);
      const std::string_view word = phrase.substr(start, space == std::string_view::npos ? space : space - start);
      CharVec chars = chars_from_str(word);
      for (Char& c : chars) c = ascii_fold(c);
      words.push_back(std::move(chars));
      if (space == std::string_view::npos) break;
      start = space + 1;
    }
    out.push_back(std::move(words));
  }
  return out;
}

CharVec InitialismLinter::join_words(std::span<const CharVec> words) {
  CharVec text;
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (w) text.push_back(' ');
    text.insert(text.end(), words[w].begin(), words[w].end());
  }
  return text;
}

void InitialismLinter::push_suggestions(CharSlice matched, std::vector<Suggestion>& out) const {
  bool capital = !matched.empty() && matched[0] >= 'A' && matched[0] <= 'Z';
  for (const auto& words : expansions_) {
    CharVec text = join_words(words);
    if (!text.empty()) {
      Char& first = text[0];
      if (capital && first >= 'a' && first <= 'z') first -= 32;
      if (!capital && first >= 'A' && first <= 'Z') first += 32;
    }
    out.push_back(Suggestion::replace_with(std::move(text)));
  }
}

}  // namespace corvel
