#pragma once
// Marks the words of a sentence that belong to a noun phrase.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvel/brill/upos.h"
#include "corvel/core/base/flat_string_index.h"
#include "corvel/pos_utils/np_model.h"

namespace corvel {

/// The vocabulary and the network, without a cache.
class NpChunker {
public:
  /// Words exactly as written (case kept) to word ids; an absent word is id 1.
  using Vocabulary = std::unordered_map<std::string, std::uint32_t>;

  /// Fails when a vocabulary id has no row in the model's word embedding.
  static Result<NpChunker> create(Vocabulary vocabulary, NpModel model);

  /// Builds a chunker from a vocabulary JSON text (one object of word -> id;
  /// a repeated word keeps its last id) and a network record. Fails with a
  /// sentence naming which of the two is broken and how.
  static Result<NpChunker> from_data(std::string_view vocabulary_json, std::span<const std::byte> record);

  /// One flag per word: true when the network's raw score is above 0.5
  /// (exactly 0.5 is false). `tags` holds one tag or none per word; empty
  /// input gives empty output without running the network.
  std::vector<bool> chunk_sentence(std::span<const std::string> words, std::span<const OptionalUpos> tags) const;

  /// The same flags from word ids (`word_id`) and tags: what document
  /// construction calls once it has looked each distinct word up.
  void chunk_ids(std::span<const std::uint32_t> word_ids, std::span<const OptionalUpos> tags,
                 std::vector<bool>& flags) const;

  /// The raw scores behind `chunk_sentence`, computed by the reference
  /// network (@internal, for tests).
  std::vector<float> scores(std::span<const std::string> words, std::span<const OptionalUpos> tags) const;
  /// The reference network's scores from word ids: the plain matrix
  /// products and the C library's exponential and hyperbolic tangent
  /// (@internal, for tests).
  std::vector<float> reference_scores(std::span<const std::uint32_t> word_ids, std::span<const OptionalUpos> tags) const;
  /// The fast network's scores: the same network with the tag part of the
  /// input products taken from a table, the products summed in another
  /// order and a polynomial exponential, so each score may differ from the
  /// reference in its last bits (@internal, for tests).
  std::vector<float> fast_scores(std::span<const std::uint32_t> word_ids, std::span<const OptionalUpos> tags) const;
  /// The fast network's scores with its x86-64 baseline kernel even where
  /// the processor has AVX2, so tests reach both kernels (@internal).
  std::vector<float> baseline_fast_scores(std::span<const std::uint32_t> word_ids,
                                          std::span<const OptionalUpos> tags) const;
  /// The reference network's flags, without the fast path (@internal, for
  /// the test that compares the two).
  std::vector<bool> reference_flags(std::span<const std::uint32_t> word_ids, std::span<const OptionalUpos> tags) const;

  /// The word id of `word`: its vocabulary entry, else 1.
  std::uint32_t word_id(std::string_view word) const;
  /// The tag id of a tag: 1 for none, t + 2 for tag t.
  static std::uint32_t tag_id(OptionalUpos tag) { return tag.has_value() ? tag.byte() + 2u : 1u; }

  /// How near to the threshold a fast score must lie for the sentence to
  /// be scored again by the reference network. The two differ by rounding
  /// only (well below a millionth on real prose), so outside this band the
  /// fast flag is the reference flag.
  static constexpr float kRecheckBand = 1e-3f;

private:
  NpChunker(Vocabulary vocabulary, NpModel model);
  void build_fast_tables();
  void fast_scores_into(std::span<const std::uint32_t> word_ids, std::span<const OptionalUpos> tags,
                        std::vector<float>& out, bool wide_allowed = true) const;
  void sse_inputs_and_directions(std::span<const std::uint32_t> word_ids, std::span<const OptionalUpos> tags,
                                 std::vector<float>& xf, std::vector<float>& xr, std::vector<float>& hf,
                                 std::vector<float>& hr) const;

public:
  /// A row of the fast network's four gates side by side (@internal).
  static constexpr int kFastRow = 4 * kNpHidden;

private:
  // One direction of the fast network, gates side by side (input, forget,
  // output, cell), each row the weights one input feature adds to the gate
  // sums.
  struct alignas(32) FastDirection {
    float word_in[kNpWordFeatures][kFastRow];
    float tag_in[kNpTagRows][kFastRow];  // the tag embedding times its input rows
    float hidden[kNpHidden][kFastRow];
  };

  FlatStringIndex vocabulary_;
  NpModel model_;
  // The four gates of each direction side by side (input, forget, output,
  // cell), so that one product per step computes them all.
  Eigen::Matrix<float, kNpInput, 4 * kNpHidden> fwd_x_, rev_x_;
  Eigen::Matrix<float, kNpHidden, 4 * kNpHidden> fwd_h_, rev_h_;
  FastDirection fast_fwd_{}, fast_rev_{};
};

}  // namespace corvel
