/*
 * Turns close dictionary matches into an ordered list of suggestions, best first. suggest gives
 * each candidate a suggestion_score, where a lower number is better, sorts on it and passes the
 * ranked candidates to collect_suggestions, which keeps just their words. dialect_suggestions runs
 * the whole path: search, dialect filter, ranking, cut to a maximum, copy into owned strings. The
 * score starts from the candidate's distance and is shifted by small predicates that recognise
 * common kinds of misspelling. Several of those rely on suggestion_score having checked emptiness
 * or equal length beforehand, so they can't be called on arbitrary pairs.
 */
#include "corvel/core/spell/suggestions.h"

#include <algorithm>
#include <array>
#include <limits>

namespace corvel::spell_check {

namespace {

// Folds ASCII capitals only: 'A' (65) becomes 97, while É passes through unchanged, so same()
// treats É and é as different letters.
Char fold(Char c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }
bool same(Char a, Char b) { return fold(a) == fold(b); }

bool equal_folded(CharSlice a, CharSlice b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

bool is_apostrophe(Char c) { return c == U'\'' || c == U'\u2019'; }

// Whether `longer` without its char at `i` equals `shorter` exactly.
bool equal_without(CharSlice longer, std::size_t i, CharSlice shorter) {
  // Needs i < longer.size() and a shorter that has exactly one char less; otherwise these ranges
  // run out of bounds.
  return std::equal(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(i), shorter.begin()) &&
         std::equal(longer.begin() + static_cast<std::ptrdiff_t>(i) + 1, longer.end(),
                    shorter.begin() + static_cast<std::ptrdiff_t>(i));
}

// Works in both directions but tries only the first apostrophe, and letter case must match. For
// "dont" against "don't" the apostrophe sits at index 3 and dropping it leaves "dont", so the
// bonus applies, provided the metadata carries the APOSTROPHE flag. A surplus apostrophe in the
// misspelling needs no flag.
bool apostrophe_bonus(CharSlice m, const SimilarWord& cand) {
  CharSlice c = cand.word;
  auto first_apostrophe = [](CharSlice w) {
    return static_cast<std::size_t>(std::find_if(w.begin(), w.end(), is_apostrophe) - w.begin());
  };
  if (m.size() == c.size() + 1 && std::any_of(m.begin(), m.end(), is_apostrophe)) {
    return equal_without(m, first_apostrophe(m), c);
  }
  if (c.size() == m.size() + 1 && cand.metadata != nullptr && cand.metadata->orth_info.contains(orth::APOSTROPHE)) {
    std::size_t i = first_apostrophe(c);
    // first_apostrophe returns c.size() when it finds nothing, so this bound must be tested before
    // equal_without skips the char at i.
    return i < c.size() && equal_without(c, i, m);
  }
  return false;
}

bool contains_th(CharSlice w) {
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    if (fold(w[i]) == U't' && fold(w[i + 1]) == U'h') return true;
  }
  return false;
}

bool th_bonus(CharSlice m, CharSlice c) {
  return std::any_of(m.begin(), m.end(), [](Char x) { return fold(x) == U't'; }) && c.size() > 1 && contains_th(c);
}

bool has_vowel(CharSlice w) {
  return std::any_of(w.begin(), w.end(), [](Char x) {
    Char f = fold(x);
    return f == U'a' || f == U'e' || f == U'i' || f == U'o' || f == U'u';
  });
}

// Positions where two equally long words differ (case-insensitively).
std::vector<std::size_t> differences(CharSlice a, CharSlice b) {
  std::vector<std::size_t> out;
  // Indexes b up to a.size(), so b must be at least as long as a.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same(a[i], b[i])) out.push_back(i);
  }
  return out;
}

// The longer word equals the shorter except for one extra `extra` right
// after a `before` (colour/color with o,u; travelled/traveled with l,l).
bool doubled_after(CharSlice m, CharSlice c, Char before, Char extra) {
  CharSlice longer = m.size() > c.size() ? m : c;
  CharSlice shorter = m.size() > c.size() ? c : m;
  if (longer.size() != shorter.size() + 1) return false;
  // A failed match doesn't end the search, since a later pair may hold the extra letter. With
  // "fullfilled" and "fullfiled", dropping index 3 fails but dropping index 7 succeeds.
  for (std::size_t i = 1; i < longer.size(); ++i) {
    if (fold(longer[i]) != extra || fold(longer[i - 1]) != before) continue;
    bool equal = std::equal(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(i), shorter.begin(), same) &&
                 std::equal(longer.begin() + static_cast<std::ptrdiff_t>(i) + 1, longer.end(),
                            shorter.begin() + static_cast<std::ptrdiff_t>(i), same);
    if (equal) return true;
  }
  return false;
}

bool one_letter_swap(CharSlice m, CharSlice c) {
  // m[0] and c[0] are read without an emptiness test; suggestion_score has already returned for
  // empty words.
  if (m.size() != c.size() || !same(m[0], c[0])) return false;
  auto diff = differences(m, c);
  if (diff.size() != 1) return false;
  const Char a = fold(m[diff[0]]), b = fold(c[diff[0]]);
  // Each pair is listed in both orders because the lookup compares (misspelled, candidate) in that
  // order.
  static constexpr std::pair<Char, Char> pairs[] = {{U's', U'z'}, {U'z', U's'}, {U's', U'c'},
                                                    {U'k', U'c'}, {U'c', U'k'}, {U'c', U's'}};
  return std::any_of(std::begin(pairs), std::end(pairs), [&](auto p) { return p.first == a && p.second == b; });
}

bool grey_gray(CharSlice m, CharSlice c) {
  if (m.size() != c.size()) return false;
  auto diff = differences(m, c);
  if (diff.size() != 1) return false;
  const std::size_t i = diff[0];
  const Char a = fold(m[i]), b = fold(c[i]);
  const bool e_a = (a == U'e' && b == U'a') || (a == U'a' && b == U'e');
  return e_a && i + 1 < m.size() && fold(m[i + 1]) == U'y' && fold(c[i + 1]) == U'y';
}

// Has no length check of its own: the caller must pass words of equal size. The two differences
// must be adjacent, as in "recieve" and "receive", which differ at 3 and 4.
bool ie_ei(CharSlice m, CharSlice c) {
  auto diff = differences(m, c);
  if (diff.size() != 2 || diff[1] != diff[0] + 1) return false;
  const std::size_t i = diff[0];
  const Char m0 = fold(m[i]), m1 = fold(m[i + 1]), c0 = fold(c[i]), c1 = fold(c[i + 1]);
  return (m0 == U'i' && m1 == U'e' && c0 == U'e' && c1 == U'i') ||
         (m0 == U'e' && m1 == U'i' && c0 == U'i' && c1 == U'e');
}

bool ends_folded(CharSlice w, Char a, Char b) {
  return w.size() >= 2 && fold(w[w.size() - 2]) == a && fold(w[w.size() - 1]) == b;
}

bool er_re(CharSlice m, CharSlice c) {
  if (m.size() < 5) return false;
  const bool swapped = (ends_folded(m, U'e', U'r') && ends_folded(c, U'r', U'e')) ||
                       (ends_folded(m, U'r', U'e') && ends_folded(c, U'e', U'r'));
  // Taking m.size() - 2 chars from c is valid only because the caller has established equal
  // lengths.
  return swapped && equal_folded(m.first(m.size() - 2), c.first(m.size() - 2));
}

}  // namespace

// Lower is better, and scores may go negative. "centre" for "center" at distance 2 gives 20, minus
// 10 for the shared first letter, minus 15 from er_re, so -5 if the metadata adds nothing.
std::int32_t suggestion_score(CharSlice m, const SimilarWord& candidate) {
  CharSlice c = candidate.word;
  // The largest value sorts an empty word last, and returning here also protects the front() and
  // back() calls below.
  if (m.empty() || c.empty()) return std::numeric_limits<std::int32_t>::max();
  const std::int32_t d = candidate.distance;
  std::int32_t s = 10 * d;
  if (same(m.front(), c.front())) s -= 10;
  if (m.back() == U's' && c.back() == U's') s -= 5;
  if (apostrophe_bonus(m, candidate)) s -= 8;
  if (candidate.metadata != nullptr && candidate.metadata->common) s -= 5;
  if (std::count(c.begin(), c.end(), U'\'') == 1) s -= 5;
  // Kept in a variable because it can count twice: 6 here and 6 more at distance 1. "the" for
  // "teh" at distance 1 scores 10 - 10 - 6 - 6 = -12 before any metadata bonus.
  const bool th = th_bonus(m, c);
  if (th) s -= 6;
  if (!has_vowel(m) && !has_vowel(c)) s += 10;
  if (d == 1) {
    if (one_letter_swap(m, c) || doubled_after(m, c, U'o', U'u') || doubled_after(m, c, U'l', U'l') ||
        grey_gray(m, c) || th) {
      s -= 6;
    }
  }
  if (d <= 2 && m.size() == c.size()) {
    if (ie_ei(m, c)) s -= 11;
    if (er_re(m, c)) s -= 15;
  }
  return s;
}

std::vector<CharSlice> suggest(CharSlice misspelled, std::vector<SimilarWord> candidates) {
  std::vector<std::pair<std::int32_t, std::size_t>> order;
  order.reserve(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) order.emplace_back(suggestion_score(misspelled, candidates[i]), i);
  // Stability matters: candidates with equal scores stay in the order the search returned them.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SimilarWord> ranked;
  ranked.reserve(order.size());
  for (const auto& [score, i] : order) ranked.push_back(candidates[i]);
  return collect_suggestions(std::move(ranked));
}

// The order of ranked is kept as given. The slices don't own their chars, so the text they view
// must outlive the result.
std::vector<CharSlice> collect_suggestions(std::vector<SimilarWord> ranked) {
  std::vector<CharSlice> out;
  out.reserve(ranked.size());
  for (const SimilarWord& candidate : ranked) out.push_back(candidate.word);
  return out;
}

std::vector<std::u32string> dialect_suggestions(const SimilarWordSearch& search, CharSlice word, Dialect dialect,
                                                std::size_t max) {
  static constexpr std::array<std::uint8_t, 3> kDistances = {2, 3, 4};
  auto keeps = [dialect](const SimilarWord& candidate) {
    return candidate.metadata == nullptr || is_in_dialect(candidate.metadata->dialects, dialect);
  };
  // The search gets no result limit, because max may only be applied after ranking; an earlier cut
  // could drop the best-scoring word.
  std::vector<SimilarWord> candidates =
      search.search(word, kDistances, std::numeric_limits<std::size_t>::max(), keeps);
  // Repeating the filter guarantees the dialect rule for the result, however the search itself
  // applies keeps. Candidates without metadata pass.
  std::erase_if(candidates, [&](const SimilarWord& c) { return !keeps(c); });
  std::vector<std::u32string> kept;
  for (CharSlice spelling : suggest(word, std::move(candidates))) {
    if (kept.size() == max) break;
    kept.emplace_back(spelling.begin(), spelling.end());
  }
  return kept;
}

}  // namespace corvel::spell_check
