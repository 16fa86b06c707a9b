/*
 * Finds, in one walk over a chunk's tokens, the positions that matter to each rule, so that rules
 * need not be tried at every token. Building files each rule's start set, or its needs set when
 * the start set is not selective, under token kinds, word tags, record tests, openings and word
 * digests. Collecting looks each token up under those keys and appends its position to the lists
 * it hits. Words pass a coarse bitmap before they are hashed and looked up. Collecting leaves the
 * index unchanged: its results live in the caller's vectors.
 */
#include "corvel/core/linting/rule_start_index.h"

#include <algorithm>
#include <utility>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/base/invariant.h"

namespace corvel {

std::uint64_t RuleStartIndex::digest(CharSlice word) { return word_match_digest(word); }

// Inline: the index's walk asks it of every word of a check.
[[gnu::always_inline]] inline std::size_t RuleStartIndex::shape_of(CharSlice word) {
  // Packs the length, capped at 15, and the low five bits of the folded first and last chars into
  // 14 bits. "the" gives (3 << 10) | (20 << 5) | 5 = 3717. An empty word gives 0.
  const std::size_t first = word.empty() ? 0 : word_match_fold(word.front()) & 31;
  const std::size_t last = word.empty() ? 0 : word_match_fold(word.back()) & 31;
  return (std::min<std::size_t>(word.size(), 15) << 10) | (first << 5) | last;
}

// A clear bit proves that no listed word has this shape. A set bit proves nothing, since many
// words share a shape, so the digest must still be looked up.
[[gnu::always_inline]] inline bool RuleStartIndex::may_be_indexed(CharSlice word) const {
  const std::size_t shape = shape_of(word);
  return (shapes_[shape / 64] >> (shape % 64)) & 1u;
}

RuleStartIndex::RuleStartIndex(std::span<const ExprLinter* const> rules) {
  std::vector<StartSet> starts, needs;
  starts.reserve(rules.size());
  needs.reserve(rules.size());
  for (const ExprLinter* rule : rules) {
    starts.push_back(rule->expr().start_set());
    needs.push_back(rule->expr().needs_set());
  }
  build(starts, needs, true);
}

RuleStartIndex RuleStartIndex::of_start_sets(std::span<const StartSet> starts) {
  const std::vector<StartSet> needs(starts.size(), StartSet::anything());
  return of_sets(starts, needs);
}

// Both spans are read by the same rule number, hence the check on their sizes. Unlike the
// constructor, this path makes each word-like token count as an opening, not just the first of the
// chunk.
RuleStartIndex RuleStartIndex::of_sets(std::span<const StartSet> starts, std::span<const StartSet> needs) {
  if (starts.size() != needs.size()) {
    invariant_failure("A start index was given a different number of needs than of start sets.");
  }
  RuleStartIndex index;
  index.build(starts, needs, false);
  return index;
}

// Whether a rule that may start at any token of some tags, kinds or
// records (any word, any noun, any pronoun) also names words one of which
// must stand in the chunk: then a chunk without one of those words is not
// searched at all.
bool narrower_needs(const StartSet& start, const StartSet& needs) {
  return !needs.any && !needs.may_be_empty && needs.tags == 0 && needs.kinds == 0 && needs.records.empty() &&
         !needs.at_opening && !needs.words.empty() &&
         (start.tags != 0 || start.kinds != 0 || !start.records.empty() || start.at_opening);
}

// Expects a fresh index, since the lists are appended to without being cleared. List n belongs to
// rule n, and each gated rule gets a second list numbered from count up: with three rules of which
// 0 and 2 are gated, their needs go to lists 3 and 4 and list_count_ ends at 5.
void RuleStartIndex::build(std::span<const StartSet> starts, std::span<const StartSet> needs, bool slices_searched) {
  const std::size_t count = starts.size();
  openings_first_only_ = slices_searched;
  selective_.assign(count, false);
  filtered_.assign(count, false);
  gated_.assign(count, false);
  needs_list_.assign(count, 0);
  list_count_ = count;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> words;
  auto list_under = [&](const StartSet& set, std::uint32_t list) {
    for (const std::u32string& word : set.words) {
      const CharSlice key(word.data(), word.size());
      words.emplace_back(digest(key), list);
      // The bit must be set for each listed word, or collect would drop that word before looking
      // up its digest.
      const std::size_t shape = shape_of(key);
      shapes_[shape / 64] |= std::uint64_t{1} << (shape % 64);
    }
    for (std::size_t tag = 0; tag < kTags; ++tag) {
      if (set.tags & (1u << tag)) by_tag_[tag].push_back(list);
    }
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
      if (set.kinds & (1u << kind)) by_kind_[kind].push_back(list);
    }
    for (RecordTest test : set.records) {
      // One entry is kept per distinct test, so collect runs a test once per word however many
      // rules share it.
      auto at = std::find_if(by_record_.begin(), by_record_.end(), [&](const auto& entry) { return entry.first == test; });
      if (at == by_record_.end()) at = by_record_.insert(by_record_.end(), {test, {}});
      // Looking at the last entry is enough to stop duplicates, because one call adds a single
      // list number.
      if (at->second.empty() || at->second.back() != list) at->second.push_back(list);
    }
    if (set.at_opening && (openings_.empty() || openings_.back() != list)) openings_.push_back(list);
  };
  for (std::size_t n = 0; n < count; ++n) {
    const auto rule = static_cast<std::uint32_t>(n);
    // A selective rule's own list holds the positions where it may start. A filtered rule's list
    // holds positions of tokens it needs, which say nothing about where it starts.
    if (starts[n].is_selective()) {
      selective_[n] = true;
      list_under(starts[n], rule);
      if (narrower_needs(starts[n], needs[n])) {
        gated_[n] = true;
        needs_list_[n] = static_cast<std::uint32_t>(list_count_++);
        list_under(needs[n], needs_list_[n]);
      }
      continue;
    }
    // Such a rule stays out of all lists with its three flags false, so its empty list after
    // collect does not mean that it cannot match.
    if (needs[n].any) continue;
    filtered_[n] = true;
    list_under(needs[n], rule);
  }

  // A start key folds what a rule's own comparison folds, so two words of
  // one rule may share a digest: the rule is listed under it once.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  // The rules of digest i lie in word_rules_ from word_begin_[i] up to word_begin_[i + 1]. If the
  // first digest has rules 1 and 4 and the second rule 2, word_rules_ is {1, 4, 2} and word_begin_
  // is {0, 2, 3}.
  for (const auto& [d, rule] : words) {
    if (word_digests_.empty() || word_digests_.back() != d) {
      word_digests_.push_back(d);
      word_begin_.push_back(static_cast<std::uint32_t>(word_rules_.size()));
    }
    word_rules_.push_back(rule);
  }
  // Closes the last digest's range, which has no following digest to end it.
  word_begin_.push_back(static_cast<std::uint32_t>(word_rules_.size()));
  // The table size is a power of two, so the mask can wrap a probe, and at least twice the digest
  // count, so a free slot ends each search. Three digests get 8 slots.
  std::size_t slots = 1;
  while (slots < 2 * word_digests_.size()) slots *= 2;
  word_slots_.assign(word_digests_.empty() ? 0 : slots, 0);
  slot_mask_ = slots - 1;
  for (std::size_t i = 0; i < word_digests_.size(); ++i) {
    std::size_t at = slot_of(word_digests_[i]);
    while (word_slots_[at] != 0) at = (at + 1) & slot_mask_;
    // Stored one higher than the position, as 0 marks a free slot.
    word_slots_[at] = static_cast<std::uint32_t>(i + 1);
  }
  word_digests_.shrink_to_fit();
  word_begin_.shrink_to_fit();
  word_rules_.shrink_to_fit();
  for (auto& list : by_tag_) list.shrink_to_fit();
  for (auto& list : by_kind_) list.shrink_to_fit();
  for (auto& [test, list] : by_record_) list.shrink_to_fit();
  by_record_.shrink_to_fit();
  openings_.shrink_to_fit();
}

std::size_t RuleStartIndex::heap_bytes() const {
  // The flag vectors are counted at one bit per element.
  std::size_t bytes = selective_.capacity() / 8 + filtered_.capacity() / 8 + gated_.capacity() / 8 +
                      needs_list_.capacity() * sizeof(std::uint32_t) +
                      word_digests_.capacity() * sizeof(std::uint64_t) +
                      (word_begin_.capacity() + word_rules_.capacity() + word_slots_.capacity()) *
                          sizeof(std::uint32_t);
  for (const auto& list : by_tag_) bytes += list.capacity() * sizeof(std::uint32_t);
  for (const auto& list : by_kind_) bytes += list.capacity() * sizeof(std::uint32_t);
  bytes += by_record_.capacity() * sizeof(by_record_[0]);
  for (const auto& [test, list] : by_record_) bytes += list.capacity() * sizeof(std::uint32_t);
  bytes += openings_.capacity() * sizeof(std::uint32_t);
  return bytes;
}

std::size_t RuleStartIndex::selective_count() const {
  return static_cast<std::size_t>(std::count(selective_.begin(), selective_.end(), true));
}

// Probes from the digest's home slot until it meets the digest or a free slot, and returns a
// position in word_digests_ or -1. The table must not be empty, which collect checks first.
std::ptrdiff_t RuleStartIndex::find_digest(std::uint64_t d) const {
  for (std::size_t at = slot_of(d);; at = (at + 1) & slot_mask_) {
    const std::uint32_t slot = word_slots_[at];
    if (slot == 0) return -1;
    if (word_digests_[slot - 1] == d) return static_cast<std::ptrdiff_t>(slot - 1);
  }
}

// For callers that keep no touched list: each cursor list is cleared, at a cost that grows with
// the number of lists.
void RuleStartIndex::collect(TokenSlice chunk, CharSlice source,
                             std::vector<std::vector<std::uint32_t>>& cursors) const {
  cursors.resize(list_count_);
  for (auto& list : cursors) list.clear();
  std::vector<std::uint32_t> touched;
  collect(chunk, source, cursors, touched);
}

// The caller must pass cursors and touched together, as the previous call on this index left them;
// a list filled but missing from touched would keep its old positions.
void RuleStartIndex::collect(TokenSlice chunk, CharSlice source, std::vector<std::vector<std::uint32_t>>& cursors,
                             std::vector<std::uint32_t>& touched) const {
  cursors.resize(list_count_);
  // Only the lists the last call filled can hold anything: clearing them
  // alone keeps a chunk's cost to its own tokens, not to every rule.
  for (std::uint32_t rule : touched) cursors[rule].clear();
  touched.clear();
  // A rule may be reached from one token by its word, its tag and its kind
  // at once: it takes the cursor once.
  auto take = [&](std::uint32_t rule, std::uint32_t cursor) {
    // Tokens are walked in order, so each list ascends and a repeat of the current position can
    // only be its last entry.
    std::vector<std::uint32_t>& list = cursors[rule];
    if (list.empty()) {
      touched.push_back(rule);
    } else if (list.back() == cursor) {
      return;
    }
    list.push_back(cursor);
  };
  bool opened = false;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const Token& token = chunk[i];
    const auto cursor = static_cast<std::uint32_t>(i);
    for (std::uint32_t rule : by_kind_[static_cast<std::size_t>(token.kind.tag)]) take(rule, cursor);
    if (!openings_.empty() && !(opened && openings_first_only_) && token_is_word_like(token)) {
      opened = true;
      for (std::uint32_t rule : openings_) take(rule, cursor);
    }
    // Tokens other than words can reach only the kind and opening lists.
    if (!token.kind.is_word()) continue;
    if (const std::optional<UPOS> tag = token.kind.pos_tag()) {
      for (std::uint32_t rule : by_tag_[static_cast<std::size_t>(*tag)]) take(rule, cursor);
    }
    if (!by_record_.empty()) {
      if (const DictWordMetadata* record = token.kind.word_metadata(); record != nullptr) {
        for (const auto& [test, rules] : by_record_) {
          if (!test(*record)) continue;
          for (std::uint32_t rule : rules) take(rule, cursor);
        }
      }
    }
    if (word_digests_.empty()) continue;
    const CharSlice word = span_content(token.span, source);
    if (!may_be_indexed(word)) continue;
    const std::uint64_t d = digest(word);
    const std::ptrdiff_t found = find_digest(d);
    if (found < 0) continue;
    const auto at = static_cast<std::size_t>(found);
    for (std::uint32_t n = word_begin_[at]; n < word_begin_[at + 1]; ++n) take(word_rules_[n], cursor);
  }
}

}  // namespace corvel
