#include "corvel/core/linting/noun_phrase_gate.h"

#include <algorithm>
#include <cstdint>

#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/linting/rule_start_index.h"

namespace corvel {
namespace {

// FNV-1a over the bytes of each value in turn.
struct Digest {
  std::uint64_t state = 0xcbf29ce484222325ULL;
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      state ^= p[i];
      state *= 0x100000001b3ULL;
    }
  }
  template <typename T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  void set(const StartSet& s) {
    value(s.any);
    value(s.may_be_empty);
    value(s.tags);
    value(s.kinds);
    value(s.at_opening);
    // The words in the order of their chars, each with its length.
    std::vector<const std::u32string*> words;
    for (const std::u32string& w : s.words) words.push_back(&w);
    std::sort(words.begin(), words.end(), [](auto* a, auto* b) { return *a < *b; });
    value(words.size());
    for (const std::u32string* w : words) {
      value(w->size());
      bytes(w->data(), w->size() * sizeof(char32_t));
    }
    // The tests of a word's record, by where they are in this program (a
    // gate is never kept beyond it), in one order whatever the sets' own.
    std::vector<std::uintptr_t> records;
    for (RecordTest test : s.records) records.push_back(reinterpret_cast<std::uintptr_t>(test));
    std::sort(records.begin(), records.end());
    value(records.size());
    for (std::uintptr_t test : records) value(test);
  }
};

// Neither where it starts nor what it needs is known: the index lists it
// nowhere (neither selective nor filtered), so the gate lets every
// sentence through instead.
bool unknown(const NounPhraseReach& reach) {
  return !reach.start.is_selective() && reach.needs.any;
}

}  // namespace

NounPhraseGate::NounPhraseGate(std::span<const NounPhraseReach> reaches, bool whole_text_reader)
    : every_sentence_(whole_text_reader ||
                      std::any_of(reaches.begin(), reaches.end(), [](const NounPhraseReach& r) { return unknown(r); })),
      readers_(reaches.size()) {
  // Each reader's sets digested alone, then the digests in order: the
  // same rules listed in another order make the same gate.
  std::vector<std::uint64_t> parts;
  for (const NounPhraseReach& reach : reaches) {
    Digest d;
    d.set(reach.start);
    d.set(reach.needs);
    parts.push_back(d.state);
  }
  std::sort(parts.begin(), parts.end());
  Digest whole;
  whole.value(every_sentence_);
  if (!every_sentence_) {
    for (std::uint64_t part : parts) whole.value(part);
  }
  digest_ = whole.state;
  if (every_sentence_ || readers_ == 0) return;
  std::vector<StartSet> starts, needs;
  for (const NounPhraseReach& reach : reaches) {
    starts.push_back(reach.start);
    needs.push_back(reach.needs);
  }
  index_ = std::make_unique<RuleStartIndex>(RuleStartIndex::of_sets(starts, needs));
}

NounPhraseGate::NounPhraseGate(NounPhraseGate&&) noexcept = default;
NounPhraseGate& NounPhraseGate::operator=(NounPhraseGate&&) noexcept = default;
NounPhraseGate::~NounPhraseGate() = default;

bool NounPhraseGate::Walk::wants(TokenSlice sentence, CharSlice source) {
  if (gate_->every_sentence_) return true;
  if (gate_->readers_ == 0) return false;
  const RuleStartIndex& index = *gate_->index_;
  ClauseIter clauses(sentence);
  while (const auto clause = clauses.next()) {
    index.collect(*clause, source, cursors_, touched_);
    for (std::size_t n = 0; n < gate_->readers_; ++n) {
      if (cursors_[n].empty()) continue;  // no start, or (filtered) nothing it needs
      if (index.selective(n) && index.gated(n) && cursors_[index.needs_list(n)].empty()) continue;
      return true;
    }
  }
  return false;
}

}  // namespace corvel
