#pragma once
// Tidying a merged list of lints, and building replacement lists.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/linting/lint.h"

namespace corvel {

/// Orders lints by priority, then by start (longer first on equal
/// starts), both stable, and drops every lint that starts inside one kept
/// before it. Of lints over the same text the smallest priority value stays.
void sort_lints_by_priority(std::vector<Lint>& lints);

/// Appends one case-matched replacement per text, in order.
void push_suggestions_matching_case(std::span<const std::string_view> texts, CharSlice matched,
                                    std::vector<Suggestion>& out);
void push_suggestions_matching_case(std::span<const CharSlice> texts, CharSlice matched,
                                    std::vector<Suggestion>& out);
/// Each item written as `word` + " " + item (`word_first`) or item + " " +
/// `word`, case-matched, appended in order.
void push_suggestions_with_word(std::span<const std::string_view> items, std::string_view word, bool word_first,
                                CharSlice matched, std::vector<Suggestion>& out);
/// The replacements of ThrowRubbish: the ready-made texts as they stand,
/// then for "away" and "out" the texts A + " " + particle + B and
/// A + B + " " + particle; no case copying.
void push_throw_rubbish_suggestions(std::span<const std::string_view> ready, std::string_view a,
                                    std::string_view b, std::vector<Suggestion>& out);

/// Joins a lint group's per-rule results, rules in name order.
std::vector<Lint> join_rule_results(const std::map<std::string, std::vector<Lint>>& results);

/// Removes the listed positions (ascending) from a list, keeping order.
/// Nothing is removed when the first position is not below the length.
template <typename T>
void remove_positions(std::vector<T>& list, std::span<const std::size_t> positions) {
  if (positions.empty() || positions[0] >= list.size()) return;
  std::size_t next = 0;
  std::size_t out = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (next < positions.size() && positions[next] == i) {
      ++next;
      continue;
    }
    if (out != i) list[out] = std::move(list[i]);
    ++out;
  }
  list.resize(out);
}

}  // namespace corvel
