#pragma once
// Which sentences of a document need their noun-phrase flags: those in
// which some rule that reads the flags could find something the flags
// change. A lint group makes it from its rules as they stand; a document's
// making asks it of each sentence, once the sentence's tags are final, and
// runs the chunker only where it answers yes.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "corvel/core/document/token.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

class RuleStartIndex;

/// Built once and then only read: several documents may be made through
/// one gate at once, each with a `Walk` of its own.
class NounPhraseGate {
public:
  /// A gate for expression rules run chunk by chunk over the runs of
  /// `ClauseIter` (as a lint group runs them), which read the flags where
  /// `reaches` say, one for each rule; `whole_text_reader` says that some
  /// rule reading them sees the whole document (then every sentence is let
  /// through, since its matches may cross sentences). A reach whose start
  /// and needs are both unknown lets every sentence through too.
  NounPhraseGate(std::span<const NounPhraseReach> reaches, bool whole_text_reader);
  NounPhraseGate(NounPhraseGate&&) noexcept;
  NounPhraseGate& operator=(NounPhraseGate&&) noexcept;
  ~NounPhraseGate();

  /// A digest of what the gate decides by (its rules' sets, in any order):
  /// two gates of one digest let the same sentences through. A document
  /// records the digest of the gate it was made through, and a group checks
  /// it against its own before linting it.
  std::uint64_t digest() const { return digest_; }

  /// One document's walk through the gate, keeping its lists of cursors
  /// from sentence to sentence.
  class Walk {
  public:
    explicit Walk(const NounPhraseGate& gate) : gate_(&gate) {}
    /// Whether some clause of `sentence` (one run of `SentenceIter`, its
    /// words' records and tags set as the rules will see them) holds a
    /// token where a reading rule can start and a token it needs; every
    /// clause of a sentence lies within it, so the flags a match there
    /// reads are the sentence's own.
    bool wants(TokenSlice sentence, CharSlice source);

  private:
    const NounPhraseGate* gate_;
    std::vector<std::vector<std::uint32_t>> cursors_;
    std::vector<std::uint32_t> touched_;
  };

private:
  bool every_sentence_ = false;
  std::size_t readers_ = 0;
  std::unique_ptr<RuleStartIndex> index_;  // reader n is rule n; none without readers
  std::uint64_t digest_ = 0;
};

}  // namespace corvel
