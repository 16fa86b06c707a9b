#include "corvel/core/expr/alternative_filter.h"

#include <algorithm>
#include <string>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/start_set.h"
#include "corvel/core/span/span.h"

namespace corvel {

namespace {

// Below this many alternatives a choice tries them all: the look at the
// token (its chars folded and hashed) costs about what one or two failing
// alternatives do, and a pair of them kept a filter each for next to
// nothing.
constexpr std::size_t kFewAlternatives = 3;

}  // namespace

AlternativeFilter::AlternativeFilter(std::span<const ExprBox> alternatives) {
  entries_.resize(alternatives.size());
  std::size_t selective = 0;
  for (std::size_t n = 0; n < alternatives.size(); ++n) {
    const StartSet set = alternatives[n]->start_set();
    Entry& e = entries_[n];
    // A test of the word's record, or whether the token opens the slice, is
    // not among what a probe reads: such an alternative is tried at every
    // token.
    if (!set.is_selective() || !set.records.empty() || set.at_opening) continue;
    ++selective;
    e.selective = true;
    e.kinds = set.kinds;
    e.tags = set.tags;
    e.words_begin = static_cast<std::uint32_t>(entry_words_.size());
    for (const std::u32string& word : set.words) {
      const std::uint64_t d = word_match_digest(CharSlice(word.data(), word.size()));
      const auto at = std::find(digests_.begin(), digests_.end(), d);
      const auto number = static_cast<std::uint32_t>(at - digests_.begin());
      if (at == digests_.end()) digests_.push_back(d);
      entry_words_.push_back(number);
    }
    e.words_end = static_cast<std::uint32_t>(entry_words_.size());
  }
  active_ = selective > 0 && alternatives.size() >= kFewAlternatives;
  if (!active_) {
    // A group holds thousands of short choices: those that never filter
    // keep nothing.
    entries_ = {};
    entry_words_ = {};
    digests_ = {};
    return;
  }
  entries_.shrink_to_fit();
  entry_words_.shrink_to_fit();
  digests_.shrink_to_fit();
  any_words_ = !digests_.empty();
  if (!any_words_) return;
  std::size_t slots = 1;
  while (slots < 2 * digests_.size()) slots *= 2;
  slots_.assign(slots, 0);
  slot_mask_ = slots - 1;
  for (std::size_t i = 0; i < digests_.size(); ++i) {
    std::size_t at = digests_[i] & slot_mask_;
    while (slots_[at] != 0) at = (at + 1) & slot_mask_;
    slots_[at] = static_cast<std::uint32_t>(i + 1);
  }
}

AlternativeFilter::Probe AlternativeFilter::probe(std::size_t cursor, TokenSlice tokens, CharSlice source) const {
  Probe p;
  if (!active_ || cursor >= tokens.size()) return p;
  p.open = false;
  const Token& token = tokens[cursor];
  p.kind_bit = kind_bit(token.kind.tag);
  // As `StartSet::admits` reads a token: its tag wherever it has one, its
  // word only when it is a word.
  if (const std::optional<UPOS> tag = token.kind.pos_tag()) p.tag_bit = 1u << static_cast<unsigned>(*tag);
  if (!any_words_ || !token.kind.is_word()) return p;
  const std::uint64_t d = word_match_digest(span_content(token.span, source));
  for (std::size_t at = d & slot_mask_;; at = (at + 1) & slot_mask_) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) break;
    if (digests_[slot - 1] == d) {
      p.word = static_cast<std::int32_t>(slot - 1);
      break;
    }
  }
  return p;
}

}  // namespace corvel
