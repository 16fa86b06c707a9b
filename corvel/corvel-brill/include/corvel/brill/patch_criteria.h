#pragma once
// The condition under which a transformation patch rewrites a tag.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "corvel/brill/upos.h"

static_assert(corvel::kUposCount < 31, "the needed-tags mask keeps bit 31 for a condition that never holds");

namespace corvel {

class PatchCriteria;

/// Bit k of the result is bit k + offset of `bits`, for bit sets of the
/// positions of a sentence of at most 64 words: the positions whose word at
/// that offset is in `bits`. Offsets that reach outside 64 words give none.
inline std::uint64_t positions_at_offset(std::uint64_t bits, std::int64_t offset) {
  if (offset <= -64 || offset >= 64) return 0;
  return offset >= 0 ? bits >> offset : bits << -offset;
}

/// The word at `relative` from the position carries the tag `is_tagged`.
struct WordIsTaggedWith {
  std::int64_t relative = 0;
  UPOS is_tagged = UPOS::NOUN;
};

/// Some word of the window from the position to `max_relative` (the far end
/// excluded, the position itself included only when `max_relative` > 0)
/// carries the tag `is_tagged`.
struct AnyWordIsTaggedWith {
  std::int64_t max_relative = 0;
  UPOS is_tagged = UPOS::NOUN;
};

/// The word before carries `prev_word_tagged` and the word after carries
/// `post_word_tagged`.
struct SandwichTaggedWith {
  UPOS prev_word_tagged = UPOS::NOUN;
  UPOS post_word_tagged = UPOS::NOUN;
};

/// The word at `relative` agrees with `word` over the length of the shorter
/// of the two, folding only ASCII A-Z.
struct WordIs {
  std::int64_t relative = 0;
  std::string word;
};

/// The noun-phrase flag at `relative` equals `is_np`.
struct NounPhraseAt {
  bool is_np = false;
  std::int64_t relative = 0;
};

/// Both conditions hold; `b` is not evaluated when `a` fails.
struct Combined {
  std::shared_ptr<const PatchCriteria> a;
  std::shared_ptr<const PatchCriteria> b;
};

/// A condition on the neighbourhood of one word of a sentence.
class PatchCriteria {
public:
  using Variant = std::variant<WordIsTaggedWith, AnyWordIsTaggedWith, SandwichTaggedWith, WordIs, NounPhraseAt, Combined>;

  /// A condition of one variant.
  PatchCriteria(Variant v);

  /// The variant with its fields.
  const Variant& variant() const { return v_; }

  /// Whether the condition holds at word `i` of a sentence given as its
  /// words, current tags and noun-phrase flags (empty while tagging).
  /// Positions that fall before the start or past the end, or whose offset
  /// would overflow, make the condition false; it never fails.
  bool eval(std::span<const std::string> words, std::span<const OptionalUpos> tags, const std::vector<bool>& np_flags,
            std::size_t i) const;

  /// `eval` with no noun-phrase flags (as while tagging), through the
  /// condition's tests laid out flat: a combination is the conjunction of
  /// its leaves, and each leaf is a pure test, so their order does not
  /// change the answer.
  bool eval_tagging(std::span<const std::string> words, std::span<const OptionalUpos> tags, std::size_t i) const;
  /// The positions of a sentence of at most 64 words where `eval_tagging`
  /// can hold, as a bit set, read from the positions of each tag (`at[t]`
  /// has bit k set when word k is tagged t): the tag tests are answered for
  /// every position at once by shifting those sets, a word test lets every
  /// position through. Every position where the condition holds is in it.
  std::uint64_t tagging_candidates(std::span<const std::uint64_t, kUposCount> at, std::size_t n) const;
  /// The tags a sentence must hold somewhere for `eval_tagging` to hold at
  /// any of its words, as a mask (bit t for tag t): a tag test needs its
  /// tag. A condition that never holds while tagging needs a bit no tag
  /// has, `kNeverPresent`.
  std::uint32_t needed_tags() const { return needed_tags_; }
  static constexpr std::uint32_t kNeverPresent = std::uint32_t{1} << 31;
  /// A word test: the word at `relative` agrees with `word`.
  struct WordTest {
    std::int64_t relative = 0;
    std::string word;
  };
  /// The condition's word tests, the combinations taken apart; the
  /// condition holds only where every one of them does.
  std::span<const WordTest> word_tests() const { return word_leaves_; }
  /// Whether the condition has word tests.
  bool has_word_tests() const { return !word_leaves_.empty(); }
  /// The word tests alone at word `i`. Where `tagging_candidates` of a
  /// sentence of at most 64 words holds the position, the tag tests hold
  /// there (the bit sets answer them exactly), so this answers as
  /// `eval_tagging` does.
  bool words_agree(std::span<const std::string> words, std::size_t i) const;

private:
  // The tag tests of the condition, the combinations taken apart; the word
  // tests are kept apart, since the tagger asks them alone.
  struct Leaf {
    enum class Kind : std::uint8_t { TagAt, AnyTagUpTo, Sandwich, Never };
    Kind kind = Kind::Never;
    UPOS tag = UPOS::NOUN;    // TagAt, AnyTagUpTo; Sandwich: the word before
    UPOS after = UPOS::NOUN;  // Sandwich: the word after
    std::int64_t relative = 0;
  };
  void add_leaves(const PatchCriteria& c);

  Variant v_;
  std::vector<Leaf> leaves_;
  std::vector<WordTest> word_leaves_;
  std::uint32_t needed_tags_ = 0;
};

/// Combines two conditions into one that needs both.
PatchCriteria combine(PatchCriteria a, PatchCriteria b);

}  // namespace corvel
