#pragma once
// Marks the words of a sentence that belong to a noun phrase.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvel/brill/upos.h"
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

  /// The raw scores behind `chunk_sentence` (@internal, for tests).
  std::vector<float> scores(std::span<const std::string> words, std::span<const OptionalUpos> tags) const;

  /// The word id of `word`: its vocabulary entry, else 1.
  std::uint32_t word_id(std::string_view word) const;
  /// The tag id of a tag: 1 for none, t + 2 for tag t.
  static std::uint32_t tag_id(OptionalUpos tag) { return tag.has_value() ? tag.byte() + 2u : 1u; }

private:
  NpChunker(Vocabulary vocabulary, NpModel model);

  Vocabulary vocabulary_;
  NpModel model_;
  // The four gates of each direction side by side (input, forget, output,
  // cell), so that one product per step computes them all.
  Eigen::Matrix<float, kNpInput, 4 * kNpHidden> fwd_x_, rev_x_;
  Eigen::Matrix<float, kNpHidden, 4 * kNpHidden> fwd_h_, rev_h_;
};

}  // namespace corvel
