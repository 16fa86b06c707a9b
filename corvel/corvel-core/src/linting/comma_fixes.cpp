/*
 * Checks the spacing around each comma and replaces East Asian commas with the ASCII one. For
 * every comma token, lint builds a view of its neighbours and hands it to judge, which returns at
 * most one lint, with a single edit that mends all the faults it names.
 */
#include "corvel/core/linting/comma_fixes.h"

#include <optional>

namespace corvel {

namespace {

constexpr const char* kEastAsian = "Avoid East Asian commas in English contexts.";
constexpr const char* kSpaceBefore = "Don't use a space before a comma.";
constexpr const char* kSpaceAfter = "Use a space after a comma.";

// The two tokens on either side of a comma. A neighbour past either end of
// the text is absent and passes no test.
class Neighbours {
public:
  Neighbours(TokenSlice tokens, std::size_t comma) : tokens_(tokens), comma_(comma) {}

  bool word(std::ptrdiff_t offset) const { return has(offset) && at(offset).kind.is_word(); }
  bool space(std::ptrdiff_t offset) const { return has(offset) && at(offset).kind.tag == TokenTag::Space; }
  // Only here does an absent neighbour pass: an East Asian comma that opens
  // or closes the text is still one to replace.
  bool not_unlintable(std::ptrdiff_t offset) const { return !has(offset) || at(offset).kind.tag != TokenTag::Opaque; }
  // Unchecked: any offset but 0 must first have passed has(), as it does in word() and space().
  const Token& at(std::ptrdiff_t offset) const { return tokens_[comma_ + offset]; }

private:
  bool has(std::ptrdiff_t offset) const {
    // Signed arithmetic, so that offset -1 from a comma at index 0 gives -1 and fails the test
    // instead of wrapping.
    const std::ptrdiff_t k = static_cast<std::ptrdiff_t>(comma_) + offset;
    return k >= 0 && k < static_cast<std::ptrdiff_t>(tokens_.size());
  }
  TokenSlice tokens_;
  std::size_t comma_;
};

Lint comma_lint(Span span, Suggestion suggestion, std::string message) {
  Lint lint;
  lint.span = span;
  lint.lint_kind = LintKind::Punctuation;
  lint.priority = 32;
  lint.suggestions.push_back(std::move(suggestion));
  lint.message = std::move(message);
  return lint;
}

std::string joined(std::initializer_list<const char*> parts) {
  std::string out;
  for (const char* part : parts) {
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

// The first row of the rule's table that holds for the comma, if any.
std::optional<Lint> judge(const Neighbours& n, bool east_asian) {
  const Span comma = n.at(0).span;
  const bool spaced_between_words = n.word(-2) && n.space(-1) && n.space(1) && n.word(2);
  const bool space_before_word = n.word(-2) && n.space(-1) && n.word(1);
  // Call this only when space(-1) holds, because it reads the token before the comma.
  const auto from_space = [&] { return Span(n.at(-1).span.start, comma.end); };
  if (!east_asian) {
    // Only the space goes: "a , b" becomes "a, b", with the space after the comma kept.
    if (spaced_between_words) return comma_lint(n.at(-1).span, Suggestion::remove(), kSpaceBefore);
    if (n.word(-1) && n.word(1)) return comma_lint(comma, Suggestion::insert_after({U' '}), kSpaceAfter);
    // In "a ,b" the space and comma are replaced together by a comma and a space, giving "a, b".
    if (space_before_word) {
      return comma_lint(from_space(), Suggestion::replace_with({U',', U' '}), joined({kSpaceBefore, kSpaceAfter}));
    }
    return std::nullopt;
  }
  // This test must precede the last one, which would also accept this comma but would leave the
  // space before it.
  if (spaced_between_words) {
    return comma_lint(from_space(), Suggestion::replace_with({U','}), joined({kSpaceBefore, kEastAsian}));
  }
  if (space_before_word) {
    return comma_lint(from_space(), Suggestion::replace_with({U',', U' '}),
                      joined({kSpaceBefore, kEastAsian, kSpaceAfter}));
  }
  if (n.word(-1) && n.word(1)) {
    return comma_lint(comma, Suggestion::replace_with({U',', U' '}), joined({kEastAsian, kSpaceAfter}));
  }
  // What is left needs no change of spacing, or has a neighbour that is no word, so only the
  // character is swapped.
  if (n.not_unlintable(-1) && n.not_unlintable(1)) return comma_lint(comma, Suggestion::replace_with({U','}), kEastAsian);
  return std::nullopt;
}

}  // namespace

std::string CommaFixes::description() const {
  return "Fix common comma errors such as no space after, erroneous space before, etc., Asian commas instead of "
         "English commas, etc.";
}

std::vector<Lint> CommaFixes::lint(const Document& document) {
  std::vector<Lint> out;
  const TokenSlice tokens = document.tokens();
  const CharSlice source = document.source();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].kind.is_punct(PunctKind::Comma)) continue;
    // Both sorts of comma share one token kind, so the source character has to tell them apart.
    const bool east_asian = source[tokens[i].span.start] != U',';
    if (std::optional<Lint> lint = judge(Neighbours(tokens, i), east_asian)) out.push_back(std::move(*lint));
  }
  return out;
}

}  // namespace corvel
