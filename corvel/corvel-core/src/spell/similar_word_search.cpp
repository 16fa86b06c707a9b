#include "corvel/core/spell/similar_word_search.h"

#include <algorithm>
#include <array>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>

#include "corvel/core/base/free_memory.h"
#include "corvel/core/spell/word_hash.h"

namespace corvel {

namespace {

// The scan treats longer queries as having no similar words (its byte
// rows could not count their edits); so does the index.
constexpr std::size_t kMaxQueryLen = 254;
// No stored word longer than this can be within reach of a representable
// query, and byte rows cannot count past it.
constexpr std::size_t kMaxDepth = 255;
// The longest query whose trie levels fit one 64-bit word each.
constexpr std::size_t kBitQueryLen = 64;

// Chars fall into 32 classes by their low bits; the letters of one case
// each have their own.
std::uint32_t letter_bit(Char c) { return std::uint32_t{1} << (c & 31); }

bool spelling_less(CharSlice a, CharSlice b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

// For each char, the positions of a query (at most 64 chars) that it
// matches, one bit a position; ASCII chars are looked up directly.
class CharPositions {
public:
  CharPositions(const CharVec& query, Char alt, std::size_t alt_at) {
    for (std::size_t j = 0; j < query.size(); ++j) add(query[j], std::uint64_t{1} << j);
    if (!query.empty()) add(alt, std::uint64_t{1} << alt_at);
  }
  /// The positions holding a char of none of the classes in `letters`.
  std::uint64_t missing(std::uint32_t letters) const {
    if ((classes_ & ~letters) == 0) return 0;
    std::uint64_t present = 0;
    for (std::uint32_t left = letters & classes_; left != 0; left &= left - 1) {
      present |= by_class_[static_cast<std::size_t>(__builtin_ctz(left))];
    }
    return all_ & ~present;
  }
  std::uint64_t of(Char c) const {
    if (c < ascii_.size()) return ascii_[c];
    for (const auto& [other, bits] : others_) {
      if (other == c) return bits;
    }
    return 0;
  }

private:
  void add(Char c, std::uint64_t bit) {
    all_ |= bit;
    classes_ |= letter_bit(c);
    by_class_[c & 31] |= bit;
    if (c < ascii_.size()) {
      ascii_[c] |= bit;
      return;
    }
    for (auto& [other, bits] : others_) {
      if (other == c) {
        bits |= bit;
        return;
      }
    }
    others_.emplace_back(c, bit);
  }
  std::array<std::uint64_t, 128> ascii_{};
  std::vector<std::pair<Char, std::uint64_t>> others_;
  std::array<std::uint64_t, 32> by_class_{};
  std::uint32_t classes_ = 0;
  std::uint64_t all_ = 0;
};

// One trie level of the distance table against a query of `n` <= 64
// chars, as the differences down its column: bit i of `vp` (`vn`) is set
// when the cell at query position i + 1 is one more (one less) than the
// cell above it. `d0` (the cells equal to their upper-left neighbour) and
// `eq` (the positions this level's char matches) are what the next level
// needs to count a swap of two adjacent chars as one edit. Two cells are
// carried along, so that none is summed from the bits: `end`, at the
// query's end (the distance of the node's own word), and `edge`, at the
// first position within the distance of the diagonal.
struct Column {
  std::uint64_t vp = 0, vn = 0, d0 = 0, eq = 0;
  long end = 0, edge = 0;
};

// The column of the level at `depth`, for a trie char matching the
// positions `eq`, below the level `up`.
// A swap is worth counting only where the cell it lands on would otherwise
// exceed its upper-left neighbour: then it makes the two equal.
[[gnu::always_inline]] inline Column next_column(const Column& up, std::uint64_t eq, std::size_t n,
                                                std::uint64_t full, std::size_t depth, std::size_t distance) {
  const std::uint64_t swap = ((~up.d0 & eq) << 1) & up.eq;
  const std::uint64_t d0 = (((eq & up.vp) + up.vp) ^ up.vp) | eq | up.vn | swap;
  const std::uint64_t hp = up.vn | ~(d0 | up.vp);
  const std::uint64_t hn = up.vp & d0;
  // The top row grows by one a level: the carry into position 0.
  const std::uint64_t hp_in = (hp << 1) | 1;
  const std::uint64_t hn_in = hn << 1;
  Column col{(hn_in | ~(d0 | hp_in)) & full, hp_in & d0 & full, d0, eq, 0, 0};
  col.end = n == 0 ? up.end + 1
                   : up.end + static_cast<long>((hp >> (n - 1)) & 1) - static_cast<long>((hn >> (n - 1)) & 1);
  // Within the distance of the top the edge is the top row; past it, the
  // edge moves one position down a level, along the diagonal.
  if (depth <= distance) {
    col.edge = static_cast<long>(depth);
  } else {
    const std::size_t at = std::min<std::size_t>(depth - distance - 1, 63);
    col.edge = up.edge + 1 - static_cast<long>((d0 >> at) & 1);
  }
  return col;
}

// The number of set bits. The build assumes no instruction for it (it
// runs on processors without one), so the walk is made twice: one counts
// with the instruction, asked for directly, and is taken only where the
// processor says it has it; the other counts in plain arithmetic.
template <bool kPopcount>
long bit_count(std::uint64_t x) {
#if defined(__x86_64__)
  if constexpr (kPopcount) {
    std::uint64_t count;
    asm("popcntq %1, %0" : "=r"(count) : "rm"(x) : "cc");
    return static_cast<long>(count);
  }
#endif
  x -= (x >> 1) & 0x5555555555555555ULL;
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<long>((x * 0x0101010101010101ULL) >> 56);
}

// Whether this processor counts bits with an instruction of its own; asked
// once.
bool has_popcount() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
#else
  return false;
#endif
}

std::uint64_t low_bits(std::size_t count) { return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1; }

}  // namespace

std::vector<SimilarWord> SimilarWordSearch::search(CharSlice word, std::span<const std::uint8_t> distances,
                                                   std::size_t max_count, const CandidateFilter& accept) const {
  for (std::uint8_t distance : distances) {
    std::vector<SimilarWord> found = similar_words(word, distance, max_count);
    if (std::any_of(found.begin(), found.end(), accept)) return found;
  }
  return {};
}

IndexedSimilarWordSearch::IndexedSimilarWordSearch(const Dictionary& dictionary, Walks walks) : walks_(walks) {
  words_.reserve(dictionary.word_count());
  auto iter = dictionary.words_iter();
  while (auto spelling = iter->next()) {
    if (spelling->empty()) continue;
    words_.push_back(Entry{*spelling, dictionary.word_metadata(*spelling)});
  }
  std::sort(words_.begin(), words_.end(),
            [](const Entry& a, const Entry& b) { return spelling_less(a.spelling, b.spelling); });

  // The two tries are built at once where a second thread can be had.
  std::future<std::vector<Node>> back;
  if (walks_ == Walks::Split) {
    try {
      back = std::async(std::launch::async, [this] { return build_trie(words_, true); });
    } catch (const std::system_error&) {
      reversed_ = build_trie(words_, true);
    }
  }
  nodes_ = build_trie(words_, false);
  if (back.valid()) reversed_ = back.get();
}

std::vector<IndexedSimilarWordSearch::Node> IndexedSimilarWordSearch::build_trie(const std::vector<Entry>& words,
                                                                                 bool reversed) {
  // A trie of the spellings read from their ends is the same build over
  // the reversed spellings, in their order. They are copied side by side
  // for the build, so that sorting and walking them reads memory in
  // order.
  CharVec reversed_chars;
  std::vector<CharSlice> spellings(words.size());
  if (reversed) {
    std::size_t total = 0;
    for (const Entry& e : words) total += e.spelling.size();
    reversed_chars.reserve(total);
    for (const Entry& e : words) reversed_chars.insert(reversed_chars.end(), e.spelling.rbegin(), e.spelling.rend());
    std::size_t at = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      spellings[i] = CharSlice(reversed_chars).subspan(at, words[i].spelling.size());
      at += words[i].spelling.size();
    }
  } else {
    for (std::size_t i = 0; i < words.size(); ++i) spellings[i] = words[i].spelling;
  }
  std::vector<std::uint32_t> order(words.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  if (reversed) {
    // Sorted by their first three chars packed into one number (a char
    // needs 21 bits; a missing one is 0, below every char, as a shorter
    // word sorts first), and only where those agree by the whole
    // spelling: most comparisons then read no spelling.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
      std::uint64_t key = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        key = (key << 21) | (k < spellings[i].size() ? std::uint64_t{spellings[i][k]} + 1 : 0);
      }
      keyed[i] = {key, static_cast<std::uint32_t>(i)};
    }
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return spelling_less(spellings[a.second], spellings[b.second]);
    });
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = keyed[i].second;
  }
  // The spellings in their order, their chars too when copied: the build
  // below reads them from first to last.
  std::vector<CharSlice> sorted(order.size());
  CharVec sorted_chars;
  sorted_chars.reserve(reversed_chars.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (!reversed) {
      sorted[i] = spellings[order[i]];
      continue;
    }
    const CharSlice w = spellings[order[i]];
    sorted[i] = CharSlice(sorted_chars.data() + sorted_chars.size(), w.size());
    sorted_chars.insert(sorted_chars.end(), w.begin(), w.end());
  }
  // Most of the index is nodes: each byte of one is more than a megabyte
  // of the two tries of the curated dictionary.
  static_assert(sizeof(Node) == 20);
  std::vector<Node> nodes;
  // Breadth first, so that the children of each node lie side by side:
  // every queued item is a node and the sorted range of words below it,
  // which all share its first `depth` chars.
  nodes.push_back(Node{});
  struct Pending {
    std::uint32_t node;
    std::size_t lo, hi, depth;
  };
  std::deque<Pending> queue{{0, 0, order.size(), 0}};
  while (!queue.empty()) {
    const Pending p = queue.front();
    queue.pop_front();
    std::size_t i = p.lo;
    if (i < p.hi && sorted[i].size() == p.depth) {
      nodes[p.node].word = static_cast<std::int32_t>(order[i]);
      ++i;
    }
    nodes[p.node].first_child = static_cast<std::uint32_t>(nodes.size());
    while (i < p.hi) {
      const Char c = sorted[i][p.depth];
      std::size_t j = i + 1;
      while (j < p.hi && sorted[j][p.depth] == c) ++j;
      const auto child = static_cast<std::uint32_t>(nodes.size());
      nodes.push_back(Node{c, 0, -1});
      queue.push_back(Pending{child, i, j, p.depth + 1});
      i = j;
    }
  }
  // The sentinel ends the last node's children.
  const auto end = static_cast<std::uint32_t>(nodes.size());
  nodes.push_back(Node{0, end, -1});
  // Children come after their parent, so one backward pass gathers each
  // subtree's word lengths from its children.
  for (std::size_t n = end; n-- > 0;) {
    Node& node = nodes[n];
    std::size_t lo = kMaxDepth + 1, hi = 0;
    node.letters = n == 0 ? 0 : letter_bit(node.c);
    for (std::uint32_t k = node.first_child; k < nodes[n + 1].first_child; ++k) {
      const Node& child = nodes[k];
      node.letters |= child.letters;
      if (child.word >= 0) {
        const std::size_t len = std::min(words[child.word].spelling.size(), kMaxDepth);
        lo = std::min(lo, len);
        hi = std::max(hi, len);
      }
      if (child.below_max > 0) {
        lo = std::min<std::size_t>(lo, child.below_min);
        hi = std::max<std::size_t>(hi, child.below_max);
      }
    }
    if (hi > 0) {
      node.below_min = static_cast<std::uint8_t>(lo);
      node.below_max = static_cast<std::uint8_t>(hi);
    }
  }
  nodes.shrink_to_fit();
  return nodes;
}

IndexedSimilarWordSearch::~IndexedSimilarWordSearch() = default;

std::vector<IndexedSimilarWordSearch::Kept> IndexedSimilarWordSearch::walk(CharSlice word,
                                                                           std::uint8_t max_distance) const {
  std::vector<Kept> kept;
  if (word.size() > kMaxQueryLen) return kept;
  const CharVec folded = normalize_word_chars(word);
  const CharVec lower = chars_to_lowercase(folded);
  // The scan measures against the folded word and, when it has capitals,
  // its lower-case form too, and keeps the smaller distance. When the two
  // differ in one char only (a capital first letter, the common case),
  // one row whose char there matches either case gives that smaller
  // distance: every alignment uses that char in one edit at most, so
  // matching either case is taking the better of the two words. When they
  // differ in more chars, both rows are walked down the trie together,
  // and a branch is left only when neither can come back within the
  // distance.
  const bool has_upper = lower != folded;
  std::size_t differing = 0;
  std::size_t alt_at = 0;
  if (has_upper && lower.size() == folded.size()) {
    for (std::size_t i = 0; i < folded.size(); ++i) {
      if (folded[i] != lower[i]) {
        ++differing;
        alt_at = i;
      }
    }
  }
  const bool two_rows = has_upper && differing != 1;
  // The char the query's char at `alt_at` matches besides its own (its own
  // again when there is no such char).
  const Char alt = differing == 1 ? lower[alt_at] : folded.empty() ? 0 : folded[0];
  if (differing != 1) alt_at = 0;
  const Query query{folded, lower, two_rows, alt, alt_at};
  const bool bits = folded.size() <= kBitQueryLen && lower.size() <= kBitQueryLen;
  // Split the query at one of its chars, `s`: any word within the
  // distance `d` of it has a beginning within `t_front` edits of the
  // query's chars before `s`, or an end within `t_back` of the query's
  // chars after `s`, where `t_front + t_back = d - 1`. Cut a best
  // alignment of the two where it reaches `s`: if the front took more
  // than `t_front`, the rest took at most `t_back`, and dropping `s` from
  // it costs nothing more. A swap of `s` with the char before it does
  // not pass that point; it is one edit, and cut after it the front
  // holds one more than before it, the back none: again the front is
  // within `t_front` or what follows the swap within `t_back`. So the
  // trie is walked once holding the front to `t_front`, and the trie of
  // reversed spellings once holding the reversed back to `t_back`: near
  // the root, where a walk to the whole distance keeps nearly every
  // branch, each keeps only the few near its part. A part no longer than
  // its bound holds nothing back; then the split is not made.
  // Spellings share their beginnings more than their ends, so the front
  // takes the smaller bound: (d - 1) / 2, which on the Brown text's
  // misspellings left the fewest branches walked.
  const std::size_t t_front = max_distance >= 2 ? (max_distance - 1) / 2 : 0;
  const std::size_t t_back = max_distance >= 2 ? max_distance - 1 - t_front : 0;
  auto seam = [&](std::size_t n) {
    long s = (static_cast<long>(n) - 1 + static_cast<long>(t_front) - static_cast<long>(t_back)) / 2;
    return static_cast<std::size_t>(std::clamp<long>(s, 0, static_cast<long>(n) - 1));
  };
  auto splits = [&](std::size_t n) {
    if (n == 0) return false;
    const std::size_t s = seam(n);
    return s > t_front && n - s - 1 > t_back;
  };
  const bool split = walks_ == Walks::Split && bits && max_distance >= 2 && splits(folded.size()) &&
                     (!two_rows || splits(lower.size()));
  if (!split) {
    kept = bits ? walk_bits(nodes_, query, max_distance, Half{})
                : walk_rows(query, max_distance);
  } else {
    const std::size_t s_f = seam(folded.size()), s_l = two_rows ? seam(lower.size()) : 0;
    kept = walk_bits(nodes_, query, max_distance, Half{s_f, s_l, t_front});
    const CharVec folded_back(folded.rbegin(), folded.rend());
    const CharVec lower_back(lower.rbegin(), lower.rend());
    const Query back{folded_back, lower_back, two_rows, differing == 1 ? alt : folded_back[0],
                     differing == 1 ? folded.size() - 1 - alt_at : 0};
    std::vector<Kept> behind = walk_bits(reversed_, back, max_distance,
                                         Half{folded.size() - s_f - 1, two_rows ? lower.size() - s_l - 1 : 0, t_back});
    // A word near both halves is found by both walks, at the same
    // distance.
    kept.insert(kept.end(), behind.begin(), behind.end());
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.first < b.first; });
    kept.erase(std::unique(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.first == b.first; }),
               kept.end());
  }
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    if (a.second != b.second) return a.second < b.second;
    return spelling_less(a.first->spelling, b.first->spelling);
  });
  return kept;
}

std::vector<IndexedSimilarWordSearch::Kept> IndexedSimilarWordSearch::walk_bits(const std::vector<Node>& trie,
                                                                               const Query& query,
                                                                               std::uint8_t max_distance,
                                                                               const Half& half) const {
  return has_popcount() ? walk_bits_counting<true>(trie, query, max_distance, half)
                        : walk_bits_counting<false>(trie, query, max_distance, half);
}

template <bool kPopcount>
std::vector<IndexedSimilarWordSearch::Kept> IndexedSimilarWordSearch::walk_bits_counting(const std::vector<Node>& trie,
                                                                                        const Query& query,
                                                                                        std::uint8_t max_distance,
                                                                                        const Half& half) const {
  std::vector<Kept> kept;
  const int d = max_distance;
  const std::size_t n_f = query.folded.size();
  const std::size_t n_l = query.lower.size();
  const CharPositions at_f(query.folded, query.alt, query.alt_at);
  const CharPositions at_l(query.lower, query.lower.empty() ? 0 : query.lower[0], 0);
  const std::uint64_t full_f = low_bits(n_f);
  const std::uint64_t full_l = low_bits(n_l);
  // Level 0 is the empty prefix: each query position one more than the
  // one above. Each level's column is kept until its subtree is done.
  std::vector<Column> cols_f(kMaxDepth + 1);
  std::vector<Column> cols_l(query.two_rows ? kMaxDepth + 1 : 0);
  cols_f[0].vp = full_f;
  cols_f[0].end = static_cast<long>(n_f);
  if (query.two_rows) {
    cols_l[0].vp = full_l;
    cols_l[0].end = static_cast<long>(n_l);
  }

  // Whether any word below the node can still come within the distance:
  // a word `r` more chars long that leaves this level at query position
  // `i` has `r` chars against the query's last `n - i`, at least their
  // difference in edits more. Only positions within the distance of the
  // diagonal can be within it. (A swap across this level is bounded by the
  // cell before it, which reaches this level by one substitution.)
  // Each of those last chars that no node from here down holds costs an
  // edit too, which bounds the rest by their count where that is more.
  // (Such a swap matches the query char after the cell with this node's
  // own char, which is why the node's char counts as held.)
  auto can_reach = [d](const Column& col, const CharPositions& at, std::size_t n, std::size_t depth,
                       const Node& node) {
    const long r_lo = static_cast<long>(node.below_min) - static_cast<long>(depth);
    const long r_hi = static_cast<long>(node.below_max) - static_cast<long>(depth);
    const std::size_t lo = depth > static_cast<std::size_t>(d) ? depth - d : 0;
    const std::size_t hi = std::min(n, depth + d);
    if (lo > hi) return false;
    const std::uint64_t missing = at.missing(node.letters);
    long unheld = missing == 0 ? 0 : bit_count<kPopcount>(missing & ~low_bits(lo));
    long cell = col.edge;
    for (std::size_t i = lo;; ++i) {
      const long left = static_cast<long>(n - i);
      const long gap = left < r_lo ? r_lo - left : left > r_hi ? left - r_hi : 0;
      if (cell + std::max(gap, unheld) <= d) return true;
      if (i == hi) return false;
      cell += static_cast<long>((col.vp >> i) & 1) - static_cast<long>((col.vn >> i) & 1);
      unheld -= static_cast<long>((missing >> i) & 1);
    }
  };

  // With a half held (its first `s` query positions to `t`): the cell at
  // position `s` and the level `depth`, from the top row's `depth` and the
  // column's steps above it.
  const long t = static_cast<long>(half.t);
  auto cell_at = [](const Column& col, std::size_t i, std::size_t depth) {
    const std::uint64_t above = low_bits(i);
    return static_cast<long>(depth) + bit_count<kPopcount>(col.vp & above) - bit_count<kPopcount>(col.vn & above);
  };
  // Whether the half can still be held below this level: some cell of its
  // positions is within `t`. Each cell of the next level comes from cells
  // of no greater position on this level or the next plus at least their
  // edit (a swap from two levels up is bounded by the substitution that
  // reached this one), so once every cell of the half passes `t`, all
  // below do too.
  auto half_open = [t, &cell_at](const Column& col, std::size_t s, std::size_t depth) {
    const std::size_t lo = depth > static_cast<std::size_t>(t) ? depth - t : 0;
    const std::size_t hi = std::min(s, depth + static_cast<std::size_t>(t));
    if (lo > hi) return false;
    long cell = cell_at(col, lo, depth);
    for (std::size_t i = lo;; ++i) {
      if (cell <= t) return true;
      if (i == hi) return false;
      cell += static_cast<long>((col.vp >> i) & 1) - static_cast<long>((col.vn >> i) & 1);
    }
  };
  // Per level, whether the half was held at some level down to it: a
  // beginning of the word is within `t` of it.
  std::vector<char> held_f(kMaxDepth + 1, 1), held_l(kMaxDepth + 1, 1);
  if (half.t != Half::kNone) {
    held_f[0] = half.s_f <= half.t;
    held_l[0] = half.s_l <= half.t;
  }
  auto holds = [&](const Column& col, std::size_t s, std::size_t depth, std::vector<char>& held) {
    if (held[depth - 1]) return held[depth] = 1, true;
    const std::size_t reach = static_cast<std::size_t>(t);
    held[depth] = depth + reach >= s && s + reach >= depth && cell_at(col, s, depth) <= t;
    return held[depth] != 0 || half_open(col, s, depth);
  };

  // Most children a walk goes down to end it: their char takes every row
  // past the distance. Some are known to before their columns are
  // computed. A cell below a row whose cells are all at least the distance
  // is more than the distance unless it comes from the cell up and to the
  // left by a match, or by a swap, which costs no less than that cell (see
  // `half_open`); a swap too needs the child's char to match the query.
  // Cells more than the distance off the diagonal are beyond it anyway.
  // So where the lowest cell of the band is the distance, a child whose
  // char matches no query position the next band reads (one to its left
  // for a swap) has every cell past the distance: no word at or below it
  // is near, and it is not gone down to. Where the lowest cell is beyond
  // the distance, no child is near.
  auto band_min = [d](const Column& col, std::size_t n, std::size_t depth) {
    const std::size_t lo = depth > static_cast<std::size_t>(d) ? depth - d : 0;
    const std::size_t hi = std::min(n, depth + d);
    if (lo > hi) return static_cast<long>(d) + 1;
    long cell = col.edge;
    long lowest = cell;
    for (std::size_t i = lo; i < hi; ++i) {
      cell += static_cast<long>((col.vp >> i) & 1) - static_cast<long>((col.vn >> i) & 1);
      lowest = std::min(lowest, cell);
    }
    return lowest;
  };
  // The query positions (bits) whose match with the child's char can bring
  // a cell of the next band within the distance: cells from depth + 1 - d
  // to depth + 1 + d, each reading the match at its own position and, for
  // a swap, the one before.
  auto child_window = [d](std::size_t depth) {
    const std::size_t from = depth > static_cast<std::size_t>(d) + 1 ? depth - d - 1 : 0;
    return low_bits(depth + d + 1) & ~low_bits(from);
  };

  // The same holds for the half below a row that does not hold it yet:
  // every cell of its positions (up to `s`) is beyond `t` below a row
  // whose lowest such cell is beyond `t`, and below one whose lowest is
  // `t`, for a child whose char matches no query position before `s` that
  // the next level's cells within `t` of the diagonal read. Such a child
  // and every word below it have no beginning near the half: the other
  // walk finds those of them within the distance (see `walk`).
  auto half_min = [t, &cell_at](const Column& col, std::size_t s, std::size_t depth) {
    const std::size_t lo = depth > static_cast<std::size_t>(t) ? depth - t : 0;
    const std::size_t hi = std::min(s, depth + static_cast<std::size_t>(t));
    if (lo > hi) return t + 1;
    long cell = cell_at(col, lo, depth);
    long lowest = cell;
    for (std::size_t i = lo; i < hi; ++i) {
      cell += static_cast<long>((col.vp >> i) & 1) - static_cast<long>((col.vn >> i) & 1);
      lowest = std::min(lowest, cell);
    }
    return lowest;
  };
  auto half_window = [t](std::size_t s, std::size_t depth) {
    const std::size_t from = depth > static_cast<std::size_t>(t) + 1 ? depth - t - 1 : 0;
    return low_bits(std::min(s, depth + 1 + static_cast<std::size_t>(t))) & ~low_bits(from);
  };

  std::vector<std::pair<std::uint32_t, std::size_t>> stack;
  const Node& root = trie.front();
  for (std::uint32_t k = trie[1].first_child; k > root.first_child; --k) stack.emplace_back(k - 1, 1);
  while (!stack.empty()) {
    const auto [index, depth] = stack.back();
    stack.pop_back();
    if (depth > kMaxDepth) continue;
    const Node& node = trie[index];
    // The walk waits mostly on the trie's memory: a node's children lie
    // side by side, but away from it, so they are asked for now and
    // arrive while this node's column is computed.
    // (Every leaf ends a word, so a node has children just when some word
    // lies below it.)
    if (node.below_max > 0) __builtin_prefetch(&trie[node.first_child]);
    const Column& col_f = cols_f[depth] = next_column(cols_f[depth - 1], at_f.of(node.c), n_f, full_f, depth, d);
    long distance = col_f.end;
    if (query.two_rows) {
      const Column& col_l = cols_l[depth] = next_column(cols_l[depth - 1], at_l.of(node.c), n_l, full_l, depth, d);
      distance = std::min(distance, col_l.end);
    }
    if (node.word >= 0 && distance <= d) kept.emplace_back(&words_[node.word], static_cast<std::uint8_t>(distance));
    if (node.below_max == 0) continue;
    // A row leads on while it can both come within the distance and still
    // hold the half.
    const bool on_f = holds(col_f, half.s_f, depth, held_f) && can_reach(col_f, at_f, n_f, depth, node);
    const bool on_l = query.two_rows && holds(cols_l[depth], half.s_l, depth, held_l) &&
                      can_reach(cols_l[depth], at_l, n_l, depth, node);
    if (!on_f && !on_l) continue;
    // Per row, the positions a child's char must match for the child to be
    // gone down to, for the distance and for the half: none where the
    // lowest cell that counts is below the bound (every child is), all
    // where it is beyond it (none is). A half's share is below the
    // distance, so its window lies inside the distance's, and a char
    // matching in the one matches in both.
    const std::uint64_t all = ~std::uint64_t{0};
    const std::uint64_t window = child_window(depth);
    auto needed = [&, depth = depth](const Column& col, std::size_t n, std::size_t s,
                                     const std::vector<char>& held) {
      const long lowest = band_min(col, n, depth);
      const std::uint64_t near = lowest < d ? all : lowest == d ? window : 0;
      if (near == 0 || held[depth]) return near;
      const long lowest_half = half_min(col, s, depth);
      return near & (lowest_half < t ? all : lowest_half == t ? half_window(s, depth) : 0);
    };
    const std::uint64_t need_f = needed(col_f, n_f, half.s_f, held_f);
    const std::uint64_t need_l = query.two_rows ? needed(cols_l[depth], n_l, half.s_l, held_l) : 0;
    const bool every = need_f == all || need_l == all;
    for (std::uint32_t k = trie[index + 1].first_child; k > node.first_child; --k) {
      if (!every) {
        const Char c = trie[k - 1].c;
        if ((at_f.of(c) & need_f) == 0 && (!query.two_rows || (at_l.of(c) & need_l) == 0)) continue;
      }
      stack.emplace_back(k - 1, depth + 1);
    }
  }
  return kept;
}

std::vector<IndexedSimilarWordSearch::Kept> IndexedSimilarWordSearch::walk_rows(const Query& query,
                                                                               std::uint8_t max_distance) const {
  std::vector<Kept> kept;
  const CharVec& folded = query.folded;
  const CharVec& lower = query.lower;
  const bool two_rows = query.two_rows;
  const Char alt = query.alt;
  const std::size_t alt_at = query.alt_at;
  //
  // Every cell is capped at `over` (one past the distance): a cell that
  // is within the distance is exact, and one beyond it stays beyond. Cells
  // farther than the distance from the diagonal cannot be within it, so
  // only the band around the diagonal is computed. Every row of one depth
  // has the same band, so the cells outside it keep the `over` that the
  // rows start with, which is what the next row must read there.
  const int d = max_distance;
  const std::uint8_t over = static_cast<std::uint8_t>(std::min(d + 1, 255));
  const std::size_t width_f = folded.size() + 1;
  const std::size_t width_l = lower.size() + 1;
  std::vector<std::uint8_t> rows_f(width_f * (kMaxDepth + 1), over);
  std::vector<std::uint8_t> rows_l(two_rows ? width_l * (kMaxDepth + 1) : 0, over);
  for (std::size_t i = 0; i < width_f; ++i) rows_f[i] = static_cast<std::uint8_t>(std::min<std::size_t>(i, over));
  for (std::size_t i = 0; two_rows && i < width_l; ++i) {
    rows_l[i] = static_cast<std::uint8_t>(std::min<std::size_t>(i, over));
  }

  // A swap of two adjacent chars reads the row two levels up, at two
  // columns back: that cell lies inside its own row's band whenever the
  // swapped-into cell lies inside this one's, so the band needs no
  // widening.
  // Each level also keeps which query chars its trie char matches, over
  // the columns its own row and the next one read (two before the band to
  // its end), so that a cell's substitution and a swap's two tests are
  // array reads, each char compared once per node, not once per cell.
  auto fill_row = [d, over](const CharVec& query, Char alt, std::size_t alt_at, Char c, const std::uint8_t* match_up,
                            std::uint8_t* match, const std::uint8_t* before, const std::uint8_t* prev,
                            std::uint8_t* cur, std::size_t depth) {
    const std::size_t n = query.size();
    const std::size_t lo = depth > static_cast<std::size_t>(d) ? depth - d : 1;
    const std::size_t hi = std::min(n, depth + d);
    if (n > 0) {
      const std::size_t from = lo >= 2 ? lo - 2 : 0;
      const std::size_t to = std::min(n - 1, hi);
      for (std::size_t j = from; j <= to; ++j) match[j] = query[j] == c ? 1 : 0;
      if (alt == c && alt_at >= from && alt_at <= to) match[alt_at] = 1;
    }
    cur[0] = static_cast<std::uint8_t>(std::min<std::size_t>(depth, over));
    std::uint8_t best = cur[0];
    const bool swaps = depth > 1;
    for (std::size_t i = lo; i <= hi; ++i) {
      int v = std::min(prev[i], cur[i - 1]) + 1;
      v = std::min(v, prev[i - 1] + (match[i - 1] ^ 1));
      if (swaps && i > 1 && (match_up[i - 1] & match[i - 2])) v = std::min(v, before[i - 2] + 1);
      cur[i] = static_cast<std::uint8_t>(std::min<int>(v, over));
      best = std::min(best, cur[i]);
    }
    return best;
  };
  std::vector<std::uint8_t> match_f(width_f * (kMaxDepth + 1), 0);
  std::vector<std::uint8_t> match_l(two_rows ? width_l * (kMaxDepth + 1) : 0, 0);

  auto can_reach = [d](const std::uint8_t* row, std::size_t n, std::size_t depth, const Node& node) {
    const long r_lo = static_cast<long>(node.below_min) - static_cast<long>(depth);
    const long r_hi = static_cast<long>(node.below_max) - static_cast<long>(depth);
    const std::size_t lo = depth > static_cast<std::size_t>(d) ? depth - d : 0;
    const std::size_t hi = std::min(n, depth + d);
    for (std::size_t i = lo; i <= hi; ++i) {
      const long left = static_cast<long>(n - i);
      const long gap = left < r_lo ? r_lo - left : left > r_hi ? left - r_hi : 0;
      if (row[i] + gap <= d) return true;
    }
    return false;
  };

  // Depth-first over the trie; the stack holds (node, depth) and each
  // level's rows and matches are kept until its subtree is done, since
  // children are visited right after their parent.
  std::vector<std::pair<std::uint32_t, std::size_t>> stack;
  const Node& root = nodes_.front();
  for (std::uint32_t k = nodes_[1].first_child; k > root.first_child; --k) stack.emplace_back(k - 1, 1);
  while (!stack.empty()) {
    const auto [index, depth] = stack.back();
    stack.pop_back();
    if (depth > kMaxDepth) continue;
    const Node& node = nodes_[index];
    // The walk waits mostly on the trie's memory: a node's children lie
    // side by side, but away from it, so they are asked for now and
    // arrive while this node's row is filled.
    // (Every leaf ends a word, so a node has children just when some word
    // lies below it.)
    if (node.below_max > 0) __builtin_prefetch(&nodes_[node.first_child]);
    // At depth 1 the row two levels up is never read; any row will do.
    const std::size_t up2 = depth > 1 ? depth - 2 : 0;
    std::uint8_t best = fill_row(folded, alt, alt_at, node.c, &match_f[(depth - 1) * width_f],
                                 &match_f[depth * width_f], &rows_f[up2 * width_f], &rows_f[(depth - 1) * width_f],
                                 &rows_f[depth * width_f], depth);
    // The last column is this node's distance only inside the band;
    // outside it the word is farther than the distance anyway.
    auto in_band = [&, depth = depth](std::size_t n) { return n + d >= depth && depth + d >= n; };
    std::uint8_t distance = in_band(folded.size()) ? rows_f[depth * width_f + folded.size()] : over;
    if (two_rows) {
      best = std::min(best, fill_row(lower, lower.empty() ? 0 : lower[0], 0, node.c, &match_l[(depth - 1) * width_l],
                                     &match_l[depth * width_l], &rows_l[up2 * width_l],
                                     &rows_l[(depth - 1) * width_l], &rows_l[depth * width_l], depth));
      if (in_band(lower.size())) distance = std::min(distance, rows_l[depth * width_l + lower.size()]);
    }
    if (node.word >= 0 && distance <= max_distance) kept.emplace_back(&words_[node.word], distance);
    // A swap reaching below this level costs one more than the
    // substitution that reached this row, so a row wholly beyond the
    // distance still ends the branch.
    if (best > max_distance || node.below_max == 0) continue;
    // A word below, `r` more chars long than this node, that leaves the
    // row at column `i` still has `r` chars against the query's last
    // `n - i`: at least their difference in edits more. (A swap past this
    // row is bounded by the cell before it, as above.) When no column and
    // no length of the words below can come back within the distance, the
    // branch ends here.
    if (!can_reach(&rows_f[depth * width_f], folded.size(), depth, node) &&
        (!two_rows || !can_reach(&rows_l[depth * width_l], lower.size(), depth, node))) {
      continue;
    }
    for (std::uint32_t k = nodes_[index + 1].first_child; k > node.first_child; --k) {
      stack.emplace_back(k - 1, depth + 1);
    }
  }

  return kept;
}

std::vector<SimilarWord> IndexedSimilarWordSearch::to_similar(std::span<const Kept> kept, std::uint8_t max_distance,
                                                              std::size_t max_count) {
  std::vector<SimilarWord> out;
  for (const auto& [entry, d] : kept) {
    if (out.size() == max_count || d > max_distance) break;
    out.push_back(SimilarWord{entry->metadata, entry->spelling, d});
  }
  return out;
}

std::vector<SimilarWord> IndexedSimilarWordSearch::similar_words(CharSlice word, std::uint8_t max_distance,
                                                                 std::size_t max_count) const {
  if (max_count == 0) return {};
  return to_similar(walk(word, max_distance), max_distance, max_count);
}

std::vector<SimilarWord> IndexedSimilarWordSearch::search(CharSlice word, std::span<const std::uint8_t> distances,
                                                          std::size_t max_count, const CandidateFilter& accept) const {
  if (distances.empty() || max_count == 0) return {};
  // Each distance is walked on its own, the nearest first: a walk's cost
  // grows steeply with its distance, and most misspellings are answered
  // before the widest. A walk keeps every word within its distance with
  // its exact distance, closest first and then by spelling, so its list is
  // the one a wider walk would give up to that distance.
  // A word with no stored word at all within a walked distance is mostly
  // noise (a paste of gibberish), which no nearer distance answers either:
  // then the widest distance is walked at once and the nearer ones are read
  // from its list, sparing the walks between.
  std::vector<Kept> kept;
  std::uint8_t walked = 0;
  for (std::size_t k = 0; k < distances.size(); ++k) {
    const std::uint8_t distance = distances[k];
    if (walked == 0 || distance > walked) {
      std::uint8_t reach = distance;
      if (walked != 0 && kept.empty()) reach = *std::max_element(distances.begin() + k, distances.end());
      kept = walk(word, reach);
      walked = reach;
    }
    std::vector<SimilarWord> found = to_similar(kept, distance, max_count);
    if (std::any_of(found.begin(), found.end(), accept)) return found;
  }
  return {};
}

namespace {

// An index with the dictionary it borrows from, which it keeps alive.
struct HeldIndex {
  std::shared_ptr<const Dictionary> dictionary;
  IndexedSimilarWordSearch index;
  explicit HeldIndex(std::shared_ptr<const Dictionary> d) : dictionary(std::move(d)), index(*dictionary) {}
};

}  // namespace

std::shared_ptr<const SimilarWordSearch> shared_similar_word_index(std::shared_ptr<const Dictionary> dictionary) {
  // A live entry keeps its dictionary alive, so an address found here with
  // a live index is still that dictionary; expired entries are dropped as
  // they are met.
  static std::mutex mutex;
  static std::map<const Dictionary*, std::weak_ptr<const HeldIndex>> indexes;
  std::lock_guard lock(mutex);
  for (auto it = indexes.begin(); it != indexes.end();) {
    it = it->second.expired() ? indexes.erase(it) : std::next(it);
  }
  const Dictionary* key = dictionary.get();
  if (auto held = indexes[key].lock()) return std::shared_ptr<const SimilarWordSearch>(held, &held->index);
  auto held = std::make_shared<const HeldIndex>(std::move(dictionary));
  // Building the trie freed as much as it keeps; those pages need not
  // stay resident.
  release_free_memory();
  indexes[key] = held;
  return std::shared_ptr<const SimilarWordSearch>(held, &held->index);
}

}  // namespace corvel
