#include "corvel/core/expr/sequence.h"

#include <algorithm>
#include <bit>

#include "corvel/core/base/invariant.h"
#include "corvel/core/document/document.h"
#include "corvel/core/document/owned_token.h"
#include "corvel/core/expr/token_steps.h"

namespace corvel {

std::optional<TokenSpan> ExprSequence::run(std::size_t c, TokenSlice tokens, CharSlice source) const {
  TokenSpan window(c, c);
  std::size_t p = c;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const Expr* step = steps_[i].get();
    const std::optional<TokenSpan> r = i < 64 && ((leaves_ >> i) & 1u)
                                           ? static_cast<const ExprStep*>(step)->run_step(p, tokens, source)
                                           : step->run(p, tokens, source);
    if (!r) return std::nullopt;
    if (r->end > r->start) {
      window.start = std::min(window.start, r->start);
      window.end = std::max(window.end, r->end);
    }
    if (r->end > p) {
      p = r->end;
    } else if (r->start < p) {
      p = r->start;
    }
  }
  return window;
}

StartSet ExprSequence::start_set() const {
  // An empty sequence matches nothing at every cursor.
  StartSet set = StartSet::none();
  set.may_be_empty = true;
  for (const auto& step : steps_) {
    StartSet first = step->start_set();
    if (first.any) return StartSet::anything();
    const bool empty = first.may_be_empty;
    set.unite(first);
    // A step that matched nothing leaves the next one at the cursor.
    if (!empty) {
      set.may_be_empty = false;
      return set;
    }
  }
  return set;
}

namespace {

// How many tokens a set may let through, roughly: a tag or a kind takes in
// far more tokens than any one word does, and a short word more than a long
// one: the words of one or two letters ("a", "to", "of") stand in nearly
// every clause, so a sequence of "a" and "while" is searched only where
// "while" stands.
std::size_t breadth(const StartSet& set) {
  constexpr std::size_t kLongWord = 8;
  std::size_t words = 0;
  for (const std::u32string& word : set.words) words += kLongWord + 1 - std::min(word.size(), kLongWord);
  // As a need, a slice's opening is any word-like token: as broad as a kind.
  const std::size_t broad = static_cast<std::size_t>(std::popcount(set.tags) + std::popcount(set.kinds)) +
                            set.records.size() + (set.at_opening ? 1 : 0);
  return words + 1000 * kLongWord * broad;
}

}  // namespace

StartSet ExprSequence::needs_set() const {
  // Every step must match: the narrowest of the steps' needs makes the
  // finest filter, and a step's own start, when known, is one such need.
  StartSet best = StartSet::anything();
  for (const auto& step : steps_) {
    StartSet set = step->needs_set();
    if (set.any) continue;
    if (best.any || breadth(set) < breadth(best)) best = std::move(set);
  }
  if (best.any) return Expr::needs_set();  // its start, if that is known
  return best;
}

ExprSequence&& ExprSequence::then(ExprBox expr) {
  if (steps_.size() < 64 && dynamic_cast<const ExprStep*>(expr.get())) leaves_ |= std::uint64_t{1} << steps_.size();
  steps_.push_back(std::move(expr));
  return std::move(*this);
}

ExprSequence&& ExprSequence::then_maybe(ExprBox expr) { return then(Optional(std::move(expr))); }
ExprSequence&& ExprSequence::then_word(std::string_view word) { return then(WordStep(word)); }
ExprSequence&& ExprSequence::then_any_word_of(std::initializer_list<std::string_view> words) {
  return then(WordSet(words));
}
ExprSequence&& ExprSequence::then_phrase(std::string_view phrase) { return then(FixedPhrase::of_text(phrase)); }
ExprSequence&& ExprSequence::then_spaces() { return then(WhitespaceStep()); }

ExprSequence&& ExprSequence::then_spaced_list(ExprSequence sequence) {
  auto shared = std::make_shared<const ExprSequence>(std::move(sequence));
  ExprSequence rest;
  rest.then(WhitespaceStep()).then(SharedSequence(shared));
  ExprSequence list;
  list.then(SharedSequence(shared)).then(Repeat(box(std::move(rest)), 0));
  return then(std::move(list));
}

ExprSequence&& ExprSequence::extend(ExprSequence other) {
  for (auto& s : other.steps_) then(std::move(s));
  other.steps_.clear();
  other.leaves_ = 0;
  return std::move(*this);
}

ExprSequence&& ExprSequence::then_whitespace_or_hyphen() {
  return then(WhitespaceOrHyphenStep());
}
ExprSequence&& ExprSequence::then_indefinite_article() { return then(WordSet{"a", "an"}); }
ExprSequence&& ExprSequence::then_maybe_anything() { return then_maybe(box(AnyToken())); }
ExprSequence&& ExprSequence::then_maybe_spaces() { return then_maybe(box(WhitespaceStep())); }
ExprSequence&& ExprSequence::then_maybe_comma() { return then_maybe(box(TokenStep(token_pred::comma))); }
ExprSequence&& ExprSequence::then_maybe_hyphen() { return then_maybe(box(TokenStep(token_pred::hyphen))); }

ExprSequence ExprSequence::of_word(std::string_view word) { return std::move(ExprSequence().then_word(word)); }
ExprSequence ExprSequence::of_word_set(std::initializer_list<std::string_view> words) {
  return std::move(ExprSequence().then_any_word_of(words));
}
ExprSequence ExprSequence::of_first(std::vector<ExprBox> alternatives) {
  return std::move(ExprSequence().then(FirstOf(std::move(alternatives))));
}
ExprSequence ExprSequence::of_longest(std::vector<ExprBox> alternatives) {
  return std::move(ExprSequence().then(LongestOf(std::move(alternatives))));
}
ExprSequence ExprSequence::of_anything() { return std::move(ExprSequence().then(AnyToken())); }
ExprSequence ExprSequence::then(WordSet set, WordStep word) {
  return std::move(ExprSequence().then(std::move(set)).then(std::move(word)));
}
ExprSequence ExprSequence::then(WordSet set, ExprSequence sequence) {
  return std::move(ExprSequence().then(std::move(set)).then(std::move(sequence)));
}

ExprSequence FixedPhrase::of_text(std::string_view phrase) { return of_document(Document::from_phrase(phrase)); }

void FixedPhrase::list_of_texts(std::span<const std::string_view> texts, std::vector<ExprBox>& out) {
  out.reserve(out.size() + texts.size());
  for (std::string_view text : texts) out.push_back(box(of_text(text)));
}

std::vector<ExprBox> phrase_list_new(std::vector<std::string> texts) {
  std::vector<ExprBox> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) out.push_back(box(FixedPhrase::of_text(text)));
  return out;
}

ExprSequence FixedPhrase::of_document(const Document& document) {
  ExprSequence seq;
  for (const Token& t : document.tokens()) {
    const OwnedToken token = token_phrase_step(t, document.source());
    switch (token.kind.tag) {
      case TokenTag::Word:
        seq.then(WordStep(chars_to_string(token.chars)));
        break;
      case TokenTag::Punctuation:
        seq.then(PunctuationStep(token.kind.punctuation()));
        break;
      case TokenTag::Number:
        seq.then(TokenStep(token_pred::number));
        break;
      case TokenTag::Space:
      case TokenTag::ParagraphBreak:
        seq.then(WhitespaceStep());
        break;
      default:
        invariant_failure("Fell out of expected document formats.");
    }
  }
  return seq;
}

}  // namespace corvel
