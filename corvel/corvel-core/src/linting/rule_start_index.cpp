#include "corvel/core/linting/rule_start_index.h"

#include <algorithm>

namespace corvel {

RuleStartIndex::RuleStartIndex(std::span<const ExprLinter* const> rules)
    : selective_(rules.size(), false), filtered_(rules.size(), false) {
  for (std::size_t n = 0; n < rules.size(); ++n) {
    StartSet set = rules[n]->expr().start_set();
    if (set.is_selective()) {
      selective_[n] = true;
    } else {
      set = rules[n]->expr().needs_set();
      if (set.any) continue;
      filtered_[n] = true;
    }
    const auto rule = static_cast<std::uint32_t>(n);
    for (const std::u32string& word : set.words) by_word_[word].push_back(rule);
    for (std::size_t tag = 0; tag < kTags; ++tag) {
      if (set.tags & (1u << tag)) by_tag_[tag].push_back(rule);
    }
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
      if (set.kinds & (1u << kind)) by_kind_[kind].push_back(rule);
    }
  }
}

std::size_t RuleStartIndex::selective_count() const {
  return static_cast<std::size_t>(std::count(selective_.begin(), selective_.end(), true));
}

void RuleStartIndex::collect(TokenSlice chunk, CharSlice source,
                             std::vector<std::vector<std::uint32_t>>& cursors) const {
  cursors.resize(selective_.size());
  for (auto& list : cursors) list.clear();
  std::u32string key;
  // A rule may be reached from one token by its word, its tag and its kind
  // at once: it takes the cursor once.
  auto add = [&](const std::vector<std::uint32_t>& rules, std::uint32_t cursor) {
    for (std::uint32_t rule : rules) {
      std::vector<std::uint32_t>& list = cursors[rule];
      if (list.empty() || list.back() != cursor) list.push_back(cursor);
    }
  };
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const Token& token = chunk[i];
    const auto cursor = static_cast<std::uint32_t>(i);
    add(by_kind_[static_cast<std::size_t>(token.kind.tag)], cursor);
    if (!token.kind.is_word()) continue;
    if (const std::optional<UPOS> tag = token.kind.pos_tag()) add(by_tag_[static_cast<std::size_t>(*tag)], cursor);
    if (by_word_.empty()) continue;
    start_key_of(span_content(token.span, source), key);
    if (const auto found = by_word_.find(key); found != by_word_.end()) add(found->second, cursor);
  }
}

}  // namespace corvel
