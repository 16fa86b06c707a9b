/*
 * Decides whether a patch's condition holds at a word position, in three forms that must keep the
 * same meaning. eval walks the condition tree and can read noun-phrase flags. eval_tagging runs
 * through flat lists of tests that the constructor gathers from the tree, and has no flags.
 * tagging_candidates answers the tag tests for up to 64 positions at once from one bit set per
 * tag; it ignores word tests, so words_agree must still confirm its positions.
 */
#include "corvel/brill/patch_criteria.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace corvel {
namespace {

// i + offset, or nothing when it reaches before 0 or past the largest index.
std::optional<std::size_t> offset_position(std::size_t i, std::int64_t offset) {
  if (offset < 0) {
    // Negate in unsigned arithmetic so that the smallest int64 does not overflow.
    std::uint64_t back = 0 - static_cast<std::uint64_t>(offset);
    // Offset -2 gives index 3 at i = 5, but nothing at i = 1.
    if (back > i) return std::nullopt;
    return i - static_cast<std::size_t>(back);
  }
  auto ahead = static_cast<std::uint64_t>(offset);
  // Comparing with the room left above i keeps the sum from wrapping to a small index. The result
  // may still lie past the sentence, so callers check it against the size.
  if (ahead > std::numeric_limits<std::size_t>::max() - i) return std::nullopt;
  return i + static_cast<std::size_t>(ahead);
}

bool tagged_at(std::span<const OptionalUpos> tags, std::size_t j, UPOS tag) {
  return j < tags.size() && tags[j].is(tag);
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Byte-wise comparison over the shorter length is the same as comparing
// scalar values over the shorter number of chars, for UTF-8 text: the
// encoding is prefix-free and only ASCII bytes are folded.
bool agrees_over_shorter(std::string_view x, std::string_view y) {
  // Either text may begin the other: "to" agrees with "tomorrow" and with "t", but not with "ot".
  // An empty text agrees with every word.
  std::size_t n = std::min(x.size(), y.size());
  for (std::size_t k = 0; k < n; ++k)
    if (ascii_lower(x[k]) != ascii_lower(y[k])) return false;
  return true;
}

// The positions k whose window of `AnyTagUpTo` holds a word in `bits`: k up
// to k + relative (excluded) ahead, or the words from k + relative up to k
// (excluded) behind, where a window that would start before the first word
// holds for none.
std::uint64_t any_in_window(std::uint64_t bits, std::int64_t relative) {
  std::uint64_t m = 0;
  if (relative > 0) {
    // Offsets past 63 reach no word in a 64-bit set, and the cap keeps a huge window from looping
    // that long. With bits 0b0100 and relative 2, offsets 0 and 1 give 0b0110.
    const std::int64_t reach = std::min<std::int64_t>(relative, 64);
    for (std::int64_t s = 0; s < reach; ++s) m |= positions_at_offset(bits, s);
    return m;
  }
  // Such a window starts before the first word for all 64 positions. Returning here also keeps the
  // negation and the shift below in range.
  if (relative <= -64) return 0;
  for (std::int64_t s = 1; s <= -relative; ++s) m |= positions_at_offset(bits, -s);
  // Clears the positions whose window would start too early. With bits 0b0011 and relative -2 the
  // loop gives 0b1110, and dropping positions 0 and 1 leaves 0b1100. For relative 0 the loop does
  // not run and the result is 0.
  return m & ~((std::uint64_t{1} << -relative) - 1);
}

}  // namespace

PatchCriteria::PatchCriteria(Variant v) : v_(std::move(v)) { add_leaves(*this); }

// Appends the tests of c to this object's lists. Combined is the only way to join conditions and
// means "and", so the tree can be flattened without keeping its shape.
void PatchCriteria::add_leaves(const PatchCriteria& c) {
  struct Visitor {
    PatchCriteria& into;
    // A tag test fails when its tag is nowhere in the sentence, so the mask gathers tags that must
    // all be present for the condition to hold.
    void need(UPOS tag) const { into.needed_tags_ |= std::uint32_t{1} << static_cast<unsigned>(tag); }
    void operator()(const WordIsTaggedWith& w) const {
      // The third field is read only for Sandwich; NOUN merely fills it here.
      into.leaves_.push_back(Leaf{Leaf::Kind::TagAt, w.is_tagged, UPOS::NOUN, w.relative});
      need(w.is_tagged);
    }
    void operator()(const AnyWordIsTaggedWith& w) const {
      into.leaves_.push_back(Leaf{Leaf::Kind::AnyTagUpTo, w.is_tagged, UPOS::NOUN, w.max_relative});
      need(w.is_tagged);
    }
    void operator()(const SandwichTaggedWith& w) const {
      into.leaves_.push_back(Leaf{Leaf::Kind::Sandwich, w.prev_word_tagged, w.post_word_tagged, 0});
      need(w.prev_word_tagged);
      need(w.post_word_tagged);
    }
    void operator()(const WordIs& w) const {
      // Word tests go in a list of their own because tag bit sets cannot answer them.
      into.word_leaves_.push_back(WordTest{w.relative, w.word});
    }
    // No flags while tagging: the test never holds.
    void operator()(const NounPhraseAt&) const {
      into.leaves_.push_back(Leaf{});
      into.needed_tags_ |= kNeverPresent;
    }
    void operator()(const Combined& w) const {
      into.add_leaves(*w.a);
      into.add_leaves(*w.b);
    }
  };
  std::visit(Visitor{*this}, c.v_);
}

bool PatchCriteria::eval_tagging(std::span<const std::string> words, std::span<const OptionalUpos> tags,
                                 std::size_t i) const {
  for (const Leaf& leaf : leaves_) {
    switch (leaf.kind) {
      case Leaf::Kind::TagAt: {
        const auto j = offset_position(i, leaf.relative);
        if (!j || !tagged_at(tags, *j, leaf.tag)) return false;
        break;
      }
      case Leaf::Kind::AnyTagUpTo: {
        const auto e = offset_position(i, leaf.relative);
        if (!e) return false;
        // The range runs from the lower of i and e up to, but excluding, the higher: i = 1 with
        // offset 2 looks at words 1 and 2, and so does i = 3 with offset -2. Offset 0 looks at
        // none and fails. A window past the end is cut short, while one reaching before word 0 has
        // already failed.
        const std::size_t hi = std::min(std::max(i, *e), tags.size());
        bool any = false;
        for (std::size_t j = std::min(i, *e); j < hi && !any; ++j) any = tags[j].is(leaf.tag);
        if (!any) return false;
        break;
      }
      case Leaf::Kind::Sandwich:
        if (!(i >= 1 && i + 1 < tags.size() && tags[i - 1].is(leaf.tag) && tags[i + 1].is(leaf.after))) return false;
        break;
      case Leaf::Kind::Never:
        return false;
    }
  }
  return words_agree(words, i);
}

bool PatchCriteria::words_agree(std::span<const std::string> words, std::size_t i) const {
  for (const WordTest& leaf : word_leaves_) {
    const auto j = offset_position(i, leaf.relative);
    if (!j || *j >= words.size() || !agrees_over_shorter(words[*j], leaf.word)) return false;
  }
  return true;
}

// Bit k of at[tag] says that word k has that tag. The answer describes the tags as passed, so a
// later rewrite can make it stale.
std::uint64_t PatchCriteria::tagging_candidates(std::span<const std::uint64_t, kUposCount> at, std::size_t n) const {
  // Shifting a 64-bit value by 64 is undefined, so a full set is written out separately; n = 3
  // gives 0b111.
  std::uint64_t m = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  const auto bits = [&](UPOS tag) { return at[static_cast<std::size_t>(tag)]; };
  for (const Leaf& leaf : leaves_) {
    switch (leaf.kind) {
      case Leaf::Kind::TagAt:
        m &= positions_at_offset(bits(leaf.tag), leaf.relative);
        break;
      case Leaf::Kind::AnyTagUpTo:
        m &= any_in_window(bits(leaf.tag), leaf.relative);
        break;
      case Leaf::Kind::Sandwich:
        // With DET at words 0 and 2 (0b101), DET one back holds at 0b1010 and DET one ahead at
        // 0b0010, so only position 1 has it on both sides.
        m &= positions_at_offset(bits(leaf.tag), -1) & positions_at_offset(bits(leaf.after), 1);
        break;
      case Leaf::Kind::Never:
        return 0;
    }
    // Later tests can only remove positions, so an empty set is final.
    if (m == 0) return 0;
  }
  return m;
}

bool PatchCriteria::eval(std::span<const std::string> words, std::span<const OptionalUpos> tags,
                         const std::vector<bool>& np_flags, std::size_t i) const {
  struct Visitor {
    std::span<const std::string> words;
    std::span<const OptionalUpos> tags;
    const std::vector<bool>& np_flags;
    std::size_t i;

    bool operator()(const WordIsTaggedWith& c) const {
      auto j = offset_position(i, c.relative);
      return j && tagged_at(tags, *j, c.is_tagged);
    }
    bool operator()(const AnyWordIsTaggedWith& c) const {
      auto e = offset_position(i, c.max_relative);
      if (!e) return false;
      std::size_t lo = std::min(i, *e), hi = std::max(i, *e);
      for (std::size_t j = lo; j < hi && j < tags.size(); ++j)
        if (tags[j].is(c.is_tagged)) return true;
      return false;
    }
    bool operator()(const SandwichTaggedWith& c) const {
      return i >= 1 && i + 1 < tags.size() && tags[i - 1].is(c.prev_word_tagged) && tags[i + 1].is(c.post_word_tagged);
    }
    bool operator()(const WordIs& c) const {
      auto j = offset_position(i, c.relative);
      return j && *j < words.size() && agrees_over_shorter(words[*j], c.word);
    }
    bool operator()(const NounPhraseAt& c) const {
      auto j = offset_position(i, c.relative);
      // A position without a flag fails even when is_np is false, so empty flags make this test
      // fail everywhere.
      return j && *j < np_flags.size() && np_flags[*j] == c.is_np;
    }
    bool operator()(const Combined& c) const {
      return c.a->eval(words, tags, np_flags, i) && c.b->eval(words, tags, np_flags, i);
    }
  };
  return std::visit(Visitor{words, tags, np_flags, i}, v_);
}

// The new condition owns both parts through shared pointers to const, so copies of it can share
// them. Its constructor flattens both into its own lists.
PatchCriteria combine(PatchCriteria a, PatchCriteria b) {
  return PatchCriteria(Combined{std::make_shared<const PatchCriteria>(std::move(a)),
                                std::make_shared<const PatchCriteria>(std::move(b))});
}

}  // namespace corvel
