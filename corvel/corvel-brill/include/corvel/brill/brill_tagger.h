#pragma once
// The transformation-based part-of-speech tagger.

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

private:
  FlatStringIndex lexicon_index_;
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
