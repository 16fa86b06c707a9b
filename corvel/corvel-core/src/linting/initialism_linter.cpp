#include "corvel/core/linting/initialism_linter.h"

namespace corvel {

InitialismLinter::InitialismLinter(std::string_view initialism, std::span<const std::string_view> expansions)
    : initialism_(InlineChars::from_str(initialism)) {
  (void)flag_;
  for (auto phrase : expansions) {
    std::vector<CharVec> words;
    std::size_t start = 0;
    while (true) {
      std::size_t space = phrase.find(' ', start);
      words.push_back(chars_from_str(phrase.substr(start, space == std::string_view::npos ? space : space - start)));
      if (space == std::string_view::npos) break;
      start = space + 1;
    }
    expansions_.push_back(std::move(words));
  }
}

void InitialismLinter::push_suggestions(CharSlice matched, std::vector<Suggestion>& out) const {
  bool capital = !matched.empty() && matched[0] >= 'A' && matched[0] <= 'Z';
  for (const auto& words : expansions_) {
    CharVec text;
    for (std::size_t w = 0; w < words.size(); ++w) {
      if (w) text.push_back(' ');
      text.insert(text.end(), words[w].begin(), words[w].end());
    }
    if (!text.empty()) {
      Char& first = text[0];
      if (capital && first >= 'a' && first <= 'z') first -= 32;
      if (!capital && first >= 'A' && first <= 'Z') first += 32;
    }
    out.push_back(Suggestion::replace_with(std::move(text)));
  }
}

}  // namespace corvel
