#include "corvel/pos_utils/np_chunker.h"

#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

constexpr int kGates = 4 * kNpHidden;
constexpr int kRow = NpChunker::kFastRow;  // the four gates side by side, 14 vectors
constexpr int kVectors = kRow / 4;
constexpr int kLane = 16;                  // a state of 14 units, padded to whole vectors

// e^x by Cody and Waite's reduction and a degree-6 polynomial (about one
// unit in the last place), four at a time. Inputs are clamped where e^x
// leaves the float range; the rounding to an integer multiple of ln 2 is
// done by the float adder itself.
#if defined(__SSE2__)
using F4 = __m128;
inline F4 f4_load(const float* p) { return _mm_load_ps(p); }
inline F4 f4_loadu(const float* p) { return _mm_loadu_ps(p); }
inline void f4_store(float* p, F4 v) { _mm_store_ps(p, v); }
inline F4 f4(float v) { return _mm_set1_ps(v); }
// GCC and Clang give the vector type its arithmetic operators.
inline F4 f4_clamp(F4 v, float lo, float hi) { return _mm_min_ps(_mm_max_ps(v, f4(lo)), f4(hi)); }
inline F4 f4_pow2(F4 n) {
  return _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(_mm_cvttps_epi32(n), _mm_set1_epi32(127)), 23));
}
#else
struct F4 {
  float v[4];
};
inline F4 f4_load(const float* p) { return F4{{p[0], p[1], p[2], p[3]}}; }
inline F4 f4_loadu(const float* p) { return f4_load(p); }
inline void f4_store(float* p, F4 a) { std::memcpy(p, a.v, sizeof a.v); }
inline F4 f4(float v) { return F4{{v, v, v, v}}; }
template <typename Op>
inline F4 f4_map(F4 a, F4 b, Op op) { return F4{{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}}; }
inline F4 operator+(F4 a, F4 b) { return f4_map(a, b, [](float x, float y) { return x + y; }); }
inline F4 operator-(F4 a, F4 b) { return f4_map(a, b, [](float x, float y) { return x - y; }); }
inline F4 operator*(F4 a, F4 b) { return f4_map(a, b, [](float x, float y) { return x * y; }); }
inline F4 operator/(F4 a, F4 b) { return f4_map(a, b, [](float x, float y) { return x / y; }); }
inline F4 f4_clamp(F4 a, float lo, float hi) {
  return f4_map(a, f4(0), [&](float x, float) { return x < lo ? lo : (x > hi ? hi : x); });
}
inline F4 f4_pow2(F4 n) {
  return f4_map(n, f4(0), [](float x, float) { return std::bit_cast<float>((static_cast<std::int32_t>(x) + 127) << 23); });
}
#endif

inline F4 exp4(F4 x) {
  x = f4_clamp(x, -87.0f, 87.0f);
  const F4 round = f4(12582912.0f);  // 1.5 * 2^23
  const F4 n = (x * f4(1.44269504088896341f) + round) - round;
  const F4 r = (x - n * f4(0.693359375f)) - n * f4(-2.12194440e-4f);
  F4 p = f4(1.9875691500e-4f);
  p = p * r + f4(1.3981999507e-3f);
  p = p * r + f4(8.3334519073e-3f);
  p = p * r + f4(4.1665795894e-2f);
  p = p * r + f4(1.6666665459e-1f);
  p = p * r + f4(5.0000001201e-1f);
  p = p * r * r + r + f4(1.0f);
  return p * f4_pow2(n);
}
inline F4 sigmoid4(F4 v) { return f4(1.0f) / (f4(1.0f) + exp4(f4(0.0f) - v)); }
inline F4 tanh4(F4 v) { return f4(2.0f) / (f4(1.0f) + exp4(v * f4(-2.0f))) - f4(1.0f); }

// One direction over the gate inputs `xs` (n rows of kRow), writing the
// hidden state after each position into `out` (n rows of kLane). The 56
// gate sums stay in registers while the hidden state is multiplied in, half
// at a time.
void fast_direction(const float* xs, const float (&wh)[kNpHidden][kRow], std::size_t n, bool backwards, float* out) {
  alignas(16) float h[kLane] = {}, c[kLane] = {};
  alignas(16) float z[kRow + 4] = {};  // the cell gate's last vector reads past its 14 units
  constexpr int kHalf = kVectors / 2;
  for (std::size_t s = 0; s < n; ++s) {
    const std::size_t t = backwards ? n - 1 - s : s;
    const float* x = xs + t * kRow;
    for (int half = 0; half < 2; ++half) {
      const int base = half * kHalf * 4;
      F4 acc[kHalf];
      for (int v = 0; v < kHalf; ++v) acc[v] = f4_load(x + base + 4 * v);
      for (int k = 0; k < kNpHidden; ++k) {
        const F4 hk = f4(h[k]);
        for (int v = 0; v < kHalf; ++v) acc[v] = acc[v] + hk * f4_load(&wh[k][base + 4 * v]);
      }
      for (int v = 0; v < kHalf; ++v) f4_store(z + base + 4 * v, acc[v]);
    }
    for (int u = 0; u < kLane; u += 4) {
      const F4 i = sigmoid4(f4_loadu(z + u));
      const F4 f = sigmoid4(f4_loadu(z + kNpHidden + u));
      const F4 o = sigmoid4(f4_loadu(z + 2 * kNpHidden + u));
      const F4 g = tanh4(f4_loadu(z + 3 * kNpHidden + u));
      const F4 cu = f * f4_load(c + u) + i * g;
      f4_store(c + u, cu);
      f4_store(h + u, o * tanh4(cu));
    }
    // Units 14 and 15 read the next gate's sums: they are never used.
    std::memcpy(out + t * kLane, h, sizeof h);
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same network eight lanes at a time with fused multiply-adds, for
// processors that have AVX2 and FMA; the program stays built for the
// x86-64 baseline and takes this path only where the processor has them.
#define CORVEL_CHUNKER_AVX2 1
#define CORVEL_AVX2 __attribute__((target("avx2,fma")))

CORVEL_AVX2 inline __m256 exp8(__m256 x) {
  x = _mm256_min_ps(_mm256_max_ps(x, _mm256_set1_ps(-87.0f)), _mm256_set1_ps(87.0f));
  const __m256 round = _mm256_set1_ps(12582912.0f);  // 1.5 * 2^23
  const __m256 n = _mm256_sub_ps(_mm256_fmadd_ps(x, _mm256_set1_ps(1.44269504088896341f), round), round);
  __m256 r = _mm256_fnmadd_ps(n, _mm256_set1_ps(0.693359375f), x);
  r = _mm256_fnmadd_ps(n, _mm256_set1_ps(-2.12194440e-4f), r);
  __m256 p = _mm256_set1_ps(1.9875691500e-4f);
  p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.3981999507e-3f));
  p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(8.3334519073e-3f));
  p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(4.1665795894e-2f));
  p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.6666665459e-1f));
  p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(5.0000001201e-1f));
  p = _mm256_fmadd_ps(_mm256_mul_ps(p, r), r, _mm256_add_ps(r, _mm256_set1_ps(1.0f)));
  const __m256i scale =
      _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvttps_epi32(n), _mm256_set1_epi32(127)), 23);
  return _mm256_mul_ps(p, _mm256_castsi256_ps(scale));
}
CORVEL_AVX2 inline __m256 sigmoid8(__m256 v) {
  const __m256 one = _mm256_set1_ps(1.0f);
  return _mm256_div_ps(one, _mm256_add_ps(one, exp8(_mm256_sub_ps(_mm256_setzero_ps(), v))));
}
CORVEL_AVX2 inline __m256 tanh8(__m256 v) {
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 e = exp8(_mm256_mul_ps(v, _mm256_set1_ps(-2.0f)));
  return _mm256_sub_ps(_mm256_div_ps(_mm256_set1_ps(2.0f), _mm256_add_ps(one, e)), one);
}

CORVEL_AVX2 void avx2_inputs(const float* w, const float (&tag_in)[kRow], const float (&word_in)[kNpWordFeatures][kRow],
                             float* z) {
  for (int v = 0; v < kRow / 8; ++v) {
    __m256 acc = _mm256_loadu_ps(&tag_in[8 * v]);
    for (int k = 0; k < kNpWordFeatures; ++k)
      acc = _mm256_fmadd_ps(_mm256_set1_ps(w[k]), _mm256_loadu_ps(&word_in[k][8 * v]), acc);
    _mm256_storeu_ps(z + 8 * v, acc);
  }
}

// One direction's running state.
struct Avx2Lane {
  alignas(32) float h[kLane] = {};
  alignas(32) float c[kLane] = {};
  alignas(32) float z[kRow + 8] = {};  // the cell gate's last vector reads past its 14 units
};

// The hidden state multiplied into one position's gate inputs `x`.
CORVEL_AVX2 inline __attribute__((always_inline)) void avx2_gate_sums(const float* x,
                                                                     const float (&wh)[kNpHidden][kRow], Avx2Lane& d) {
  constexpr int kEights = kRow / 8;
  __m256 acc[kEights];
  for (int v = 0; v < kEights; ++v) acc[v] = _mm256_loadu_ps(x + 8 * v);
  for (int k = 0; k < kNpHidden; ++k) {
    const __m256 hk = _mm256_set1_ps(d.h[k]);
    for (int v = 0; v < kEights; ++v) acc[v] = _mm256_fmadd_ps(hk, _mm256_loadu_ps(&wh[k][8 * v]), acc[v]);
  }
  for (int v = 0; v < kEights; ++v) _mm256_store_ps(d.z + 8 * v, acc[v]);
}

// The gates over the sums, giving the new cell and hidden state; the
// hidden state is written to `out`.
CORVEL_AVX2 inline __attribute__((always_inline)) void avx2_gates(Avx2Lane& d, float* out) {
  for (int u = 0; u < kLane; u += 8) {
    const __m256 i = sigmoid8(_mm256_loadu_ps(d.z + u));
    const __m256 f = sigmoid8(_mm256_loadu_ps(d.z + kNpHidden + u));
    const __m256 o = sigmoid8(_mm256_loadu_ps(d.z + 2 * kNpHidden + u));
    const __m256 g = tanh8(_mm256_loadu_ps(d.z + 3 * kNpHidden + u));
    const __m256 cu = _mm256_fmadd_ps(f, _mm256_load_ps(d.c + u), _mm256_mul_ps(i, g));
    _mm256_store_ps(d.c + u, cu);
    _mm256_store_ps(d.h + u, _mm256_mul_ps(o, tanh8(cu)));
  }
  // Units 14 and 15 read the next gate's sums: they are never used.
  std::memcpy(out, d.h, sizeof d.h);
}

// Both directions over the gate inputs (n rows of kRow each), writing the
// hidden states after each position into `out_fwd` and `out_rev` (n rows of
// kLane). Each step of a direction waits on the one before it, so the
// forward step at s and the backward step at n - 1 - s are taken together:
// the processor overlaps the two chains. Each direction does the same
// operations in the same order as alone, so the sums are the same.
CORVEL_AVX2 void avx2_directions(const float* xf, const float* xr, const float (&wh_fwd)[kNpHidden][kRow],
                                 const float (&wh_rev)[kNpHidden][kRow], std::size_t n, float* out_fwd,
                                 float* out_rev) {
  Avx2Lane fwd, rev;
  for (std::size_t s = 0; s < n; ++s) {
    const std::size_t t = n - 1 - s;
    avx2_gate_sums(xf + s * kRow, wh_fwd, fwd);
    avx2_gate_sums(xr + t * kRow, wh_rev, rev);
    avx2_gates(fwd, out_fwd + s * kLane);
    avx2_gates(rev, out_rev + t * kLane);
  }
}

bool has_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return yes;
}
#endif

}  // namespace

NpChunker::NpChunker(Vocabulary vocabulary, NpModel model)
    : vocabulary_(FlatStringIndex::from_pairs(vocabulary)), model_(std::move(model)) {
  stack_gates(model_.forward, fwd_x_, fwd_h_);
  stack_gates(model_.reverse, rev_x_, rev_h_);
  build_fast_tables();
}

void NpChunker::build_fast_tables() {
  auto build = [this](const Eigen::Matrix<float, kNpInput, kGates>& wx, const Eigen::Matrix<float, kNpHidden, kGates>& wh,
                      FastDirection& d) {
    auto at = [](int j) { return j; };
    for (int k = 0; k < kNpWordFeatures; ++k)
      for (int j = 0; j < kGates; ++j) d.word_in[k][at(j)] = wx(k, j);
    for (int r = 0; r < kNpTagRows; ++r)
      for (int j = 0; j < kGates; ++j) {
        float sum = 0;
        for (int k = 0; k < kNpTagFeatures; ++k) sum += model_.embedding_upos(r, k) * wx(kNpWordFeatures + k, j);
        d.tag_in[r][at(j)] = sum;
      }
    for (int k = 0; k < kNpHidden; ++k)
      for (int j = 0; j < kGates; ++j) d.hidden[k][at(j)] = wh(k, j);
  };
  build(fwd_x_, fwd_h_, fast_fwd_);
  build(rev_x_, rev_h_, fast_rev_);
}

void NpChunker::fast_scores_into(std::span<const std::uint32_t> word_ids, std::span<const OptionalUpos> tags,
                                 std::vector<float>& out, bool wide_allowed) const {
  const std::size_t n = word_ids.size();
  out.resize(n);
  if (n == 0) return;
  // Scratch kept by the thread: sentences come one after another. It only
  // grows: every row a sentence reads it writes first, so a shorter
  // sentence leaves the rows past its own as they were, and a longer one
  // after it clears none of them again.
  thread_local std::vector<float> xf, xr, hf, hr;
  auto at_least = [](std::vector<float>& scratch, std::size_t size) {
    if (scratch.size() < size) scratch.resize(size);
  };
  at_least(xf, n * kRow);
  at_least(xr, n * kRow);
  at_least(hf, n * kLane);
  at_least(hr, n * kLane);
#ifdef CORVEL_CHUNKER_AVX2
  if (wide_allowed && has_avx2()) {
    for (std::size_t t = 0; t < n; ++t) {
      const float* w = &model_.embedding_words(word_ids[t], 0);
      const std::uint32_t tag = tag_id(tags[t]);
      avx2_inputs(w, fast_fwd_.tag_in[tag], fast_fwd_.word_in, xf.data() + t * kRow);
      avx2_inputs(w, fast_rev_.tag_in[tag], fast_rev_.word_in, xr.data() + t * kRow);
    }
    avx2_directions(xf.data(), xr.data(), fast_fwd_.hidden, fast_rev_.hidden, n, hf.data(), hr.data());
  } else
#endif
  {
    sse_inputs_and_directions(word_ids, tags, xf, xr, hf, hr);
  }
  const float* lo = model_.linear_out.data();
  for (std::size_t t = 0; t < n; ++t) {
    float s = model_.linear_bias;
    for (int k = 0; k < kNpHidden; ++k) s += hf[t * kLane + k] * lo[k] + hr[t * kLane + k] * lo[kNpHidden + k];
    out[t] = s;
  }
}

void NpChunker::sse_inputs_and_directions(std::span<const std::uint32_t> word_ids, std::span<const OptionalUpos> tags,
                                          std::vector<float>& xf, std::vector<float>& xr, std::vector<float>& hf,
                                          std::vector<float>& hr) const {
  const std::size_t n = word_ids.size();
  for (std::size_t t = 0; t < n; ++t) {
    const float* w = &model_.embedding_words(word_ids[t], 0);
    const std::uint32_t tag = tag_id(tags[t]);
    for (auto [d, xs] : {std::pair{&fast_fwd_, &xf}, std::pair{&fast_rev_, &xr}}) {
      float* z = xs->data() + t * kRow;
      for (int v = 0; v < kVectors; ++v) {
        F4 acc = f4_load(&d->tag_in[tag][4 * v]);
        for (int k = 0; k < kNpWordFeatures; ++k) acc = acc + f4(w[k]) * f4_load(&d->word_in[k][4 * v]);
        f4_store(z + 4 * v, acc);
      }
    }
  }
  fast_direction(xf.data(), fast_fwd_.hidden, n, false, hf.data());
  fast_direction(xr.data(), fast_rev_.hidden, n, true, hr.data());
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
  return vocabulary_.find(word).value_or(1u);
}

std::vector<float> NpChunker::scores(std::span<const std::string> words, std::span<const OptionalUpos> tags) const {
  std::vector<std::uint32_t> ids(words.size());
  for (std::size_t t = 0; t < words.size(); ++t) ids[t] = word_id(words[t]);
  return reference_scores(ids, tags);
}

std::vector<float> NpChunker::reference_scores(std::span<const std::uint32_t> word_ids,
                                               std::span<const OptionalUpos> tags) const {
  const auto n = static_cast<Eigen::Index>(word_ids.size());
  if (n == 0) return {};
  Inputs x(n, kNpInput);
  for (Eigen::Index t = 0; t < n; ++t) {
    x.row(t).head<kNpWordFeatures>() = model_.embedding_words.row(word_ids[t]);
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

std::vector<float> NpChunker::fast_scores(std::span<const std::uint32_t> word_ids, std::span<const OptionalUpos> tags) const {
  std::vector<float> out;
  fast_scores_into(word_ids, tags, out);
  return out;
}

std::vector<float> NpChunker::baseline_fast_scores(std::span<const std::uint32_t> word_ids,
                                                  std::span<const OptionalUpos> tags) const {
  std::vector<float> out;
  fast_scores_into(word_ids, tags, out, false);
  return out;
}

std::vector<bool> NpChunker::reference_flags(std::span<const std::uint32_t> word_ids,
                                             std::span<const OptionalUpos> tags) const {
  std::vector<bool> flags;
  flags.reserve(word_ids.size());
  // The raw score is compared: no logistic function is applied to it.
  for (float s : reference_scores(word_ids, tags)) flags.push_back(s > 0.5f);
  return flags;
}

void NpChunker::chunk_ids(std::span<const std::uint32_t> word_ids, std::span<const OptionalUpos> tags,
                          std::vector<bool>& flags) const {
  thread_local std::vector<float> scores;
  fast_scores_into(word_ids, tags, scores);
  // A score within rounding of the threshold could fall on the other side
  // in the reference network: such a sentence is scored again by it.
  for (float s : scores) {
    if (std::fabs(s - 0.5f) <= kRecheckBand) {
      flags = reference_flags(word_ids, tags);
      return;
    }
  }
  flags.assign(scores.size(), false);
  for (std::size_t t = 0; t < scores.size(); ++t) flags[t] = scores[t] > 0.5f;
}

std::vector<bool> NpChunker::chunk_sentence(std::span<const std::string> words, std::span<const OptionalUpos> tags) const {
  std::vector<std::uint32_t> ids(words.size());
  for (std::size_t t = 0; t < words.size(); ++t) ids[t] = word_id(words[t]);
  std::vector<bool> flags;
  chunk_ids(ids, tags, flags);
  return flags;
}

}  // namespace corvel
