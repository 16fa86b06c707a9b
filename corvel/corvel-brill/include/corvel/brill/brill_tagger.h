#pragma once
// The transformation-based part-of-speech tagger.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/brill/freq_dict.h"
#include "corvel/brill/patch.h"
#include "corvel/core/base/flat_string_index.h"
#include "corvel/core/base/result.h"

namespace corvel {

/// A lexicon followed by patches applied in order, once each.
class BrillTagger {
public:
  FreqDict base;
  /// Applied in this order, each over the whole sentence from left to right.
  std::vector<Patch> patches;

  /// Reads the tagger built into the program. Broken built-in data stops the
  /// program with a message naming the fault.
  static BrillTagger load_builtin();

  /// Reads a tagger from its JSON form. Fails with a sentence naming the
  /// fault: malformed JSON, an unknown tag name, a missing or repeated field,
  /// a criteria that is not an object with exactly one variant, an offset
  /// that is not a 64-bit integer.
  static Result<BrillTagger> from_json(std::string_view text);

  /// One tag (or none) per word: the lexicon's tags rewritten by every patch
  /// in order. A change is seen at once by later positions and patches; a
  /// word without a lexicon tag never gets one. Empty input gives empty output.
  std::vector<OptionalUpos> tag_sentence(std::span<const std::string> words) const;
  /// `base.get(word)`, through a flat index of the lexicon that `from_json`
  /// builds (a tagger whose lexicon is changed afterwards calls
  /// `index_lexicon` again; without an index this is `base.get`).
  OptionalUpos lexicon_tag(std::string_view word) const;
  /// Builds the lexicon's flat index from `base.mapping`.
  void index_lexicon();

  /// Applies the patches to tags already looked up, in place (@internal:
  /// shared with the patch learner so that it learns under the same rules).
  void apply_patches(std::span<const std::string> words, std::span<OptionalUpos> tags) const;
  /// The same, with each word's class (`word_class`) already worked out,
  /// for words held elsewhere. Classes from another tagger, or from before
  /// its patches changed, are not allowed.
  void apply_patches(std::span<const std::string_view> words, std::span<const std::uint32_t> classes,
                     std::span<OptionalUpos> tags) const;
  /// The class of a word under the patches' word tests: two words of one
  /// class agree with exactly the same tests, so a caller that meets a word
  /// many times can work its class out once.
  std::uint32_t word_class(std::string_view word) const;
  /// Builds the index of the patches' word tests from `patches`
  /// (`from_json` does; a tagger whose patches change afterwards calls it
  /// again). Until a tagger's index matches its patches, every patch is
  /// tried at every position and every word is of class 0.
  void index_patches();

private:
  // Which word tests a word agrees with. The tests' words, A-Z folded, make
  // a trie; a word agrees with a test word exactly when one of the two
  // begins with the other, so what it agrees with follows from where its
  // walk down the trie ends: at a node (the words on the path and those
  // below), or by leaving it (the words on the path). Those are its class,
  // 2 * node + 1 and 2 * node.
  struct PatchIndex {
    bool built = false;
    std::size_t patch_count = 0;  // patches.size() when built
    // Node v's edges, by byte: edges[edge_begin[v]] up to edges[edge_begin[v + 1]].
    std::vector<std::uint32_t> edge_begin;
    std::vector<std::pair<unsigned char, std::uint32_t>> edges;
    // The root's child by byte, 0 for none: most bytes of the tests' words
    // begin one, so the first step looks its child up directly.
    std::array<std::uint32_t, 256> root_child{};
    // The test words (by number, 0 up to `word_count`) of class c:
    // class_words[class_begin[c]] up to class_words[class_begin[c + 1]].
    std::vector<std::uint32_t> class_begin;
    std::vector<std::uint32_t> class_words;
    std::size_t word_count = 0;
    // The word tests of patch p: tests[test_begin[p]] up to tests[test_begin[p + 1]];
    // an empty test word agrees with every word and is `kAnyWord`.
    static constexpr std::uint32_t kAnyWord = UINT32_MAX;
    struct Test {
      std::int64_t relative = 0;
      std::uint32_t word = kAnyWord;
    };
    std::vector<std::uint32_t> test_begin;
    std::vector<Test> tests;
    // Sets of patches, `set_words` 64-bit words each: those with no test
    // of a word that is not empty, and for each test word those whose first
    // such test is of it. A patch can hold in a sentence only when it is in
    // the first set or in the set of a word some word of the sentence
    // agrees with.
    std::size_t set_words = 0;
    std::vector<std::uint64_t> always;
    std::vector<std::uint64_t> by_word;
  };
  bool indexed() const { return index_.built && index_.patch_count == patches.size(); }

  FlatStringIndex lexicon_index_;
  PatchIndex index_;
};

/// Applies one patch over a sentence from left to right, each rewrite seen at
/// once by the later positions (@internal).
void apply_patch(const Patch& patch, std::span<const std::string> words, std::span<OptionalUpos> tags);

/// The process-wide tagger, built from the built-in data on the first call
/// (concurrent first callers wait for that one build) and then shared,
/// read-only, by every thread.
std::shared_ptr<const BrillTagger> shared_tagger();

/// The built-in tagger JSON text (@internal, for tests and tools).
std::string_view builtin_tagger_json();

}  // namespace corvel
