#include "corvel/pos_utils/np_chunker.h"

#include <cmath>

#include "corvel/core/json/json_tree.h"

namespace corvel {
namespace {

template <typename Dir, typename X, typename H>
void stack_gates(const Dir& d, X& x, H& h) {
  const NpLstmDirection::Gate* gates[] = {&d.input_gate, &d.forget_gate, &d.output_gate, &d.cell_gate};
  for (int g = 0; g < 4; ++g) {
    x.template middleCols<kNpHidden>(g * kNpHidden) = gates[g]->input_transform;
    h.template middleCols<kNpHidden>(g * kNpHidden) = gates[g]->hidden_transform;
  }
}

float sigmoid(float v) { return 1.0f / (1.0f + std::exp(-v)); }

using Row = Eigen::Matrix<float, 1, kNpHidden>;
using Inputs = Eigen::Matrix<float, Eigen::Dynamic, kNpInput, Eigen::RowMajor>;
using States = Eigen::Matrix<float, Eigen::Dynamic, kNpHidden, Eigen::RowMajor>;

// Runs one direction over the inputs, writing the hidden state after each
// position into `out` at that position.
template <typename WX, typename WH>
void run_direction(const Inputs& x, const WX& wx, const WH& wh, bool backwards, States& out) {
  const Eigen::Index n = x.rows();
  Eigen::Matrix<float, Eigen::Dynamic, 4 * kNpHidden, Eigen::RowMajor> xs = x * wx;
  Row h = Row::Zero(), c = Row::Zero();
  for (Eigen::Index s = 0; s < n; ++s) {
    const Eigen::Index t = backwards ? n - 1 - s : s;
    Eigen::Matrix<float, 1, 4 * kNpHidden> z = xs.row(t) + h * wh;
    for (int k = 0; k < kNpHidden; ++k) {
      float i = sigmoid(z[k]);
      float f = sigmoid(z[kNpHidden + k]);
      float o = sigmoid(z[2 * kNpHidden + k]);
      float g = std::tanh(z[3 * kNpHidden + k]);
      c[k] = f * c[k] + i * g;
      h[k] = o * std::tanh(c[k]);
    }
    out.row(t) = h;
  }
}

}  // namespace

NpChunker::NpChunker(Vocabulary vocabulary, NpModel model) : vocabulary_(std::move(vocabulary)), model_(std::move(model)) {
  stack_gates(model_.forward, fwd_x_, fwd_h_);
  stack_gates(model_.reverse, rev_x_, rev_h_);
}

Result<NpChunker> NpChunker::create(Vocabulary vocabulary, NpModel model) {
  const auto rows = static_cast<std::uint64_t>(model.embedding_words.rows());
  if (rows < 2) return Error{"The chunker's word embedding has no row for the unknown word."};
  for (const auto& [word, id] : vocabulary)
    if (id >= rows)
      return Error{"The chunker's vocabulary gives \"" + word + "\" the id " + std::to_string(id) +
                   ", which has no row in the word embedding."};
  return NpChunker(std::move(vocabulary), std::move(model));
}

Result<NpChunker> NpChunker::from_data(std::string_view vocabulary_json, std::span<const std::byte> record) {
  auto tree = json::parse_json_tree(vocabulary_json, 128);
  if (!tree) return Error{"The chunker's vocabulary could not be read: " + tree.error()};
  if (tree.value().type != json::JsonValue::Type::Object) return Error{"The chunker's vocabulary is not a JSON object of words and ids."};
  Vocabulary vocab;
  for (const auto& [word, id] : tree.value().members) {
    auto n = json::as_uint64(id);
    if (!n || *n > UINT32_MAX)
      return Error{"The chunker's vocabulary gives \"" + word + "\" an id that is not an unsigned integer."};
    vocab.insert_or_assign(word, static_cast<std::uint32_t>(*n));  // a repeated word keeps its last id
  }
  auto model = read_np_model_record(record, vocab.size());
  if (!model) return Error{model.error()};
  return create(std::move(vocab), std::move(model).value());
}

std::uint32_t NpChunker::word_id(std::string_view word) const {
  auto it = vocabulary_.find(std::string(word));
  return it == vocabulary_.end() ? 1u : it->second;
}

std::vector<float> NpChunker::scores(std::span<const std::string> words, std::span<const OptionalUpos> tags) const {
  const auto n = static_cast<Eigen::Index>(words.size());
  if (n == 0) return {};
  Inputs x(n, kNpInput);
  for (Eigen::Index t = 0; t < n; ++t) {
    x.row(t).head<kNpWordFeatures>() = model_.embedding_words.row(word_id(words[t]));
    x.row(t).tail<kNpTagFeatures>() = model_.embedding_upos.row(tag_id(tags[t]));
  }
  States hf(n, kNpHidden), hr(n, kNpHidden);
  run_direction(x, fwd_x_, fwd_h_, false, hf);
  run_direction(x, rev_x_, rev_h_, true, hr);
  std::vector<float> out(static_cast<std::size_t>(n));
  for (Eigen::Index t = 0; t < n; ++t)
    out[t] = hf.row(t).dot(model_.linear_out.head<kNpHidden>().transpose()) +
             hr.row(t).dot(model_.linear_out.tail<kNpHidden>().transpose()) + model_.linear_bias;
  return out;
}

std::vector<bool> NpChunker::chunk_sentence(std::span<const std::string> words, std::span<const OptionalUpos> tags) const {
  std::vector<bool> flags;
  flags.reserve(words.size());
  // The raw score is compared: no logistic function is applied to it.
  for (float s : scores(words, tags)) flags.push_back(s > 0.5f);
  return flags;
}

}  // namespace corvel
