#include "corvel/core/linting/adjective_of_a.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "corvel/core/spell/word_hash.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel {

namespace {

// Adjectives examined wherever they stand.
constexpr std::array<std::u32string_view, 6> kAlwaysExamined = {U"big", U"bad", U"vague", U"large", U"long", U"good"};
// Words that, just before an adjective, make "adjective of a" likely
// ("too short of a trip", "how long of a wait").
constexpr std::array<std::u32string_view, 5> kContextWords = {U"as", U"too", U"how", U"this", U"that"};
// Adjective-marked words that read as nouns after a context word ("too
// much of a fuss", "that part of a book").
constexpr std::array<std::u32string_view, 2> kNeverAfterContext = {U"part", U"much"};

std::u32string_view view(const CharVec& chars) { return {chars.data(), chars.size()}; }

template <std::size_t N>
bool one_of(std::u32string_view word, const std::array<std::u32string_view, N>& list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// Whether the chars lower-cased (as `chars_to_lowercase` does it, char by
// char) are exactly `word`, with nothing built: the rule asks it of a token
// at nearly every adjective.
bool lowercases_to(CharSlice chars, std::u32string_view word) {
  // Each char lower-cases to one char or more: a longer token cannot.
  if (chars.size() > word.size()) return false;
  std::size_t at = 0;
  bool equal = true;
  for (Char c : chars) {
    unicode::for_each_lowercase(c, [&](Char l) {
      equal = equal && at < word.size() && word[at] == l;
      ++at;
    });
    if (!equal) return false;
  }
  return at == word.size();
}

bool word_lower_is(const Document& doc, const Token& t, std::u32string_view word) {
  return t.kind.is_word() && lowercases_to(doc.token_chars(t), word);
}

template <std::size_t N>
bool lowercases_to_one_of(CharSlice chars, const std::array<std::u32string_view, N>& list) {
  return std::any_of(list.begin(), list.end(), [&](std::u32string_view word) { return lowercases_to(chars, word); });
}

}  // namespace

std::string AdjectiveOfA::description() const {
  return "This rule looks for sequences of words of the form `adjective of a`.";
}

std::vector<Lint> AdjectiveOfA::lint(const Document& document) {
  std::vector<Lint> out;
  const TokenSlice tokens = document.tokens();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const DictWordMetadata* m = tokens[i].kind.word_metadata();
    if (m == nullptr || !m->adjective) continue;
    // The shape comes first: it is cheap and rules out nearly every
    // adjective before its text is lower-cased.
    if (i + 4 >= tokens.size() || !tokens[i + 1].kind.is_whitespace() || !tokens[i + 3].kind.is_whitespace() ||
        !word_lower_is(document, tokens[i + 2], U"of"))
      continue;
    const CharSlice article = document.token_chars(tokens[i + 4]);
    if (!tokens[i + 4].kind.is_word() || (!lowercases_to(article, U"a") && !lowercases_to(article, U"an"))) continue;

    const CharVec word = chars_to_lowercase(document.token_chars(tokens[i]));
    const std::u32string_view a = view(word);
    bool suffix_test = true;
    if (!one_of(a, kAlwaysExamined)) {
      const bool after_context = i >= 2 && tokens[i - 1].kind.is_whitespace() && tokens[i - 2].kind.is_word() &&
                                 lowercases_to_one_of(document.token_chars(tokens[i - 2]), kContextWords);
      if (!after_context || one_of(a, kNeverAfterContext)) continue;
      suffix_test = a.size() >= 2;
    }
    if (suffix_test) {
      // Comparatives and superlatives ("too bigger of a") are another
      // fault; a participle that is also a noun or a verb is left alone.
      if (a.ends_with(U"er") || a.ends_with(U"st")) continue;
      if (a.size() > 2 && a.ends_with(U"ing") && (m->noun || m->verb)) continue;
    }

    const auto text = [&](std::size_t k) { return document.token_chars(tokens[k]); };
    const auto joined = [&](std::size_t gap) {
      CharVec chars(text(i).begin(), text(i).end());
      chars.insert(chars.end(), text(gap).begin(), text(gap).end());
      chars.insert(chars.end(), text(i + 4).begin(), text(i + 4).end());
      return chars;
    };
    Lint lint;
    lint.span = Span(tokens[i].span.start, tokens[i + 4].span.end);
    lint.lint_kind = LintKind::Style;
    lint.priority = 63;
    lint.suggestions.push_back(Suggestion::replace_with(joined(i + 1)));
    const CharSlice before = text(i + 1), after = text(i + 3);
    if (!std::equal(before.begin(), before.end(), after.begin(), after.end()))
      lint.suggestions.push_back(Suggestion::replace_with(joined(i + 3)));
    lint.message = "The word `of` is not needed here.";
    out.push_back(std::move(lint));
  }
  return out;
}

}  // namespace corvel
