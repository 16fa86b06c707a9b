#pragma once
// The noun-phrase network: word and tag embeddings, a bidirectional LSTM
// without gate biases, and one linear output.

#include <Eigen/Core>
#include <cstddef>
#include <span>
#include <string_view>

#include "corvel/core/base/result.h"

namespace corvel {

inline constexpr int kNpWordFeatures = 6;
inline constexpr int kNpTagFeatures = 8;
inline constexpr int kNpInput = kNpWordFeatures + kNpTagFeatures;  // 14
inline constexpr int kNpHidden = 14;
inline constexpr int kNpTagRows = 20;

/// One LSTM direction. Each gate's transforms are [in, out] weights: an input
/// row x maps to x * W.
struct NpLstmDirection {
  using Square = Eigen::Matrix<float, kNpInput, kNpHidden>;
  struct Gate {
    Square input_transform = Square::Zero();
    Square hidden_transform = Square::Zero();
  };
  Gate input_gate, forget_gate, output_gate, cell_gate;
};

/// The network's parameters, all 32-bit floats.
struct NpModel {
  /// Row k: the features of word id k (V x 6).
  Eigen::Matrix<float, Eigen::Dynamic, kNpWordFeatures, Eigen::RowMajor> embedding_words;
  /// Row k: the features of tag id k (20 x 8).
  Eigen::Matrix<float, kNpTagRows, kNpTagFeatures, Eigen::RowMajor> embedding_upos =
      Eigen::Matrix<float, kNpTagRows, kNpTagFeatures, Eigen::RowMajor>::Zero();
  NpLstmDirection forward, reverse;
  /// The output weight (28 x 1) and bias.
  Eigen::Matrix<float, 2 * kNpHidden, 1> linear_out = Eigen::Matrix<float, 2 * kNpHidden, 1>::Zero();
  float linear_bias = 0;
  /// Kept for the record's sake; dropout has no effect when chunking.
  float dropout = 0.3f;

  /// A model of `vocab_rows` word rows with every parameter zero.
  static NpModel zeros(std::size_t vocab_rows);
};

/// Reads the network record (MessagePack) for a vocabulary of `vocab_rows`
/// entries. Fails with a sentence naming the fault: data that ends early, is
/// not MessagePack, lacks a member, or holds a parameter of the wrong shape,
/// type or byte length.
Result<NpModel> read_np_model_record(std::span<const std::byte> record, std::size_t vocab_rows);

}  // namespace corvel
