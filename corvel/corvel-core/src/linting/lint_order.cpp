/*
 * Puts lints in text order and drops those that overlap an earlier one, and holds helpers that
 * fill suggestion lists. The helpers append to the caller's list and keep what it already holds.
 */
#include "corvel/core/linting/lint_order.h"

#include <algorithm>

#include "corvel/core/base/inline_chars.h"

namespace corvel {

namespace {

// Stable insertion sort: small lists, no buffer.
template <typename Less>
void insertion_sort(std::vector<Lint>& v, Less less) {
  for (std::size_t i = 1; i < v.size(); ++i) {
    // Swapping only on a strict "less" leaves equal lints in their order, which the two-pass sort
    // below relies on.
    for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
  }
}

template <typename Less>
void stable_sort_lints(std::vector<Lint>& v, Less less) {
  if (v.size() <= 20) {
    insertion_sort(v, less);
  } else {
    std::stable_sort(v.begin(), v.end(), less);
  }
}

}  // namespace

// The later sort is the stronger key: start first, then the longer span, and priority only between
// equal spans. Of two lints on 0 to 5 with priorities 31 and 127, the one with 31 comes first and
// survives.
void sort_lints_by_priority(std::vector<Lint>& lints) {
  if (lints.size() < 2) return;
  stable_sort_lints(lints, [](const Lint& a, const Lint& b) { return a.priority < b.priority; });
  stable_sort_lints(lints, [](const Lint& a, const Lint& b) {
    if (a.span.start != b.span.start) return a.span.start < b.span.start;
    return a.span.end > b.span.end;
  });
  std::vector<std::size_t> doomed;
  std::size_t running_end = 0;
  for (std::size_t i = 0; i < lints.size(); ++i) {
    // Ends are exclusive: after a lint on 0 to 10, one on 3 to 6 is dropped and one starting at 10
    // stays. A dropped lint does not move running_end.
    if (lints[i].span.start < running_end) {
      doomed.push_back(i);
    } else {
      running_end = lints[i].span.end;
    }
  }
  remove_positions(lints, std::span<const std::size_t>(doomed));
}

void push_suggestions_matching_case(std::span<const std::string_view> texts, CharSlice matched,
                                    std::vector<Suggestion>& out) {
  for (auto t : texts) out.push_back(Suggestion::replacement_matching_case_str(t, matched));
}

void push_suggestions_matching_case(std::span<const CharSlice> texts, CharSlice matched,
                                    std::vector<Suggestion>& out) {
  for (auto t : texts) out.push_back(Suggestion::replacement_matching_case(t, matched));
}

void push_suggestions_with_word(std::span<const std::string_view> items, std::string_view word, bool word_first,
                                CharSlice matched, std::vector<Suggestion>& out) {
  for (auto item : items) {
    std::string text = word_first ? std::string(word) + " " + std::string(item) : std::string(item) + " " + std::string(word);
    out.push_back(Suggestion::replacement_matching_case_str(text, matched));
  }
}

// No space is put before b, so it must bring its own: "throw" and " it" give "throw away it" and
// "throw it away", then the same pair with "out". Case is not matched to any text.
void push_throw_rubbish_suggestions(std::span<const std::string_view> ready, std::string_view a, std::string_view b,
                                    std::vector<Suggestion>& out) {
  for (auto t : ready) out.push_back(Suggestion::replace_with(chars_from_str(t)));
  for (std::string_view particle : {std::string_view("away"), std::string_view("out")}) {
    std::string first = std::string(a) + " " + std::string(particle) + std::string(b);
    std::string second = std::string(a) + std::string(b) + " " + std::string(particle);
    out.push_back(Suggestion::replace_with(chars_from_str(first)));
    out.push_back(Suggestion::replace_with(chars_from_str(second)));
  }
}

// The lists follow one another by rule name, the map's order, and not by place in the text.
std::vector<Lint> join_rule_results(const std::map<std::string, std::vector<Lint>>& results) {
  std::vector<Lint> out;
  for (const auto& [name, lints] : results) out.insert(out.end(), lints.begin(), lints.end());
  return out;
}

}  // namespace corvel
