#include "corvel/brill/brill_tagger.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>

#include "corvel/brill/try.h"
#include "corvel/core/json/json_tree.h"
#include <cstdlib>
#include <mutex>

extern "C" {
extern const char corvel_builtin_tagger_json_start[];
extern const char corvel_builtin_tagger_json_end[];
}

namespace corvel {
namespace {

using json::JsonValue;

Result<UPOS> read_tag(const JsonValue& v, std::string_view where) {
  if (v.type != JsonValue::Type::String) return Error{std::string(where) + " must be a tag name."};
  auto tag = upos_from_name(v.string);
  if (!tag) return Error{"\"" + v.string + "\" in " + std::string(where) + " is not a tag name."};
  return *tag;
}

Result<std::int64_t> read_offset(const JsonValue& v, std::string_view where) {
  auto n = json::as_int64(v);
  if (!n) return Error{std::string(where) + " must be an integer within the signed 64-bit range."};
  return *n;
}

Result<PatchCriteria> read_criteria(const JsonValue& v);

// Reads the fields of one variant, then builds it with `make`.
template <typename Make>
Result<PatchCriteria> read_variant(const JsonValue& v, std::string_view name, std::vector<std::string_view> fields,
                                   Make make) {
  auto f = json::record_fields(v, name, fields);
  if (!f) return Error{f.error()};
  return make(f.value());
}


Result<PatchCriteria> read_criteria(const JsonValue& v) {
  if (v.type != JsonValue::Type::Object || v.members.size() != 1)
    return Error{"A patch criteria must be an object with exactly one variant name as its key."};
  const auto& [name, body] = v.members.front();
  using F = std::vector<const JsonValue*>;
  if (name == "WordIsTaggedWith")
    return read_variant(body, name, {"relative", "is_tagged"}, [](const F& f) -> Result<PatchCriteria> {
      CORVEL_TRY(rel, read_offset(*f[0], "WordIsTaggedWith.relative"));
      CORVEL_TRY(tag, read_tag(*f[1], "WordIsTaggedWith.is_tagged"));
      return PatchCriteria(WordIsTaggedWith{rel, tag});
    });
  if (name == "AnyWordIsTaggedWith")
    return read_variant(body, name, {"max_relative", "is_tagged"}, [](const F& f) -> Result<PatchCriteria> {
      CORVEL_TRY(rel, read_offset(*f[0], "AnyWordIsTaggedWith.max_relative"));
      CORVEL_TRY(tag, read_tag(*f[1], "AnyWordIsTaggedWith.is_tagged"));
      return PatchCriteria(AnyWordIsTaggedWith{rel, tag});
    });
  if (name == "SandwichTaggedWith")
    return read_variant(body, name, {"prev_word_tagged", "post_word_tagged"}, [](const F& f) -> Result<PatchCriteria> {
      CORVEL_TRY(prev, read_tag(*f[0], "SandwichTaggedWith.prev_word_tagged"));
      CORVEL_TRY(post, read_tag(*f[1], "SandwichTaggedWith.post_word_tagged"));
      return PatchCriteria(SandwichTaggedWith{prev, post});
    });
  if (name == "WordIs")
    return read_variant(body, name, {"relative", "word"}, [](const F& f) -> Result<PatchCriteria> {
      CORVEL_TRY(rel, read_offset(*f[0], "WordIs.relative"));
      if (f[1]->type != JsonValue::Type::String) return Error{"WordIs.word must be a string."};
      return PatchCriteria(WordIs{rel, f[1]->string});
    });
  if (name == "NounPhraseAt")
    return read_variant(body, name, {"is_np", "relative"}, [](const F& f) -> Result<PatchCriteria> {
      const bool* np = f[0]->type == JsonValue::Type::Bool ? &f[0]->boolean : nullptr;
      if (!np) return Error{"NounPhraseAt.is_np must be true or false."};
      CORVEL_TRY(rel, read_offset(*f[1], "NounPhraseAt.relative"));
      return PatchCriteria(NounPhraseAt{*np, rel});
    });
  if (name == "Combined")
    return read_variant(body, name, {"a", "b"}, [](const F& f) -> Result<PatchCriteria> {
      CORVEL_TRY(a, read_criteria(*f[0]));
      CORVEL_TRY(b, read_criteria(*f[1]));
      return combine(std::move(a), std::move(b));
    });
  return Error{"\"" + name + "\" is not a patch criteria variant."};
}

Result<Patch> read_patch(const JsonValue& v) {
  CORVEL_TRY(f, json::record_fields(v, "Patch", {"from", "to", "criteria"}));
  CORVEL_TRY(from, read_tag(*f[0], "Patch.from"));
  CORVEL_TRY(to, read_tag(*f[1], "Patch.to"));
  CORVEL_TRY(criteria, read_criteria(*f[2]));
  return Patch{from, to, std::move(criteria)};
}

}  // namespace

Result<BrillTagger> BrillTagger::from_json(std::string_view text) {
  CORVEL_TRY(root, json::parse_json_tree(text, 128));
  CORVEL_TRY(top, json::record_fields(root, "BrillTagger", {"base", "patches"}));
  CORVEL_TRY(base, json::record_fields(*top[0], "FreqDict", {"mapping"}));
  if (base[0]->type != JsonValue::Type::Object) return Error{"FreqDict.mapping must be an object of words and tag names."};
  BrillTagger tagger;
  for (const auto& [word, tag_name] : base[0]->members) {
    CORVEL_TRY(tag, read_tag(tag_name, "FreqDict.mapping"));
    tagger.base.mapping.insert_or_assign(word, tag);  // a later entry replaces an earlier one
  }
  if (top[1]->type != JsonValue::Type::Array) return Error{"BrillTagger.patches must be an array."};
  for (const auto& p : top[1]->items) {
    CORVEL_TRY(patch, read_patch(p));
    tagger.patches.push_back(std::move(patch));
  }
  tagger.index_lexicon();
  return tagger;
}

std::string_view builtin_tagger_json() {
  return {corvel_builtin_tagger_json_start,
          static_cast<std::size_t>(corvel_builtin_tagger_json_end - corvel_builtin_tagger_json_start)};
}

BrillTagger BrillTagger::load_builtin() {
  auto tagger = from_json(builtin_tagger_json());
  if (!tagger) {
    // The data is part of the program: a fault here is a broken build.
    std::fprintf(stderr, "The built-in tagger data could not be read: %s\n", tagger.error().c_str());
    std::abort();
  }
  return std::move(tagger).value();
}

void apply_patch(const Patch& patch, std::span<const std::string> words, std::span<OptionalUpos> tags) {
  static const std::vector<bool> no_np_flags;
  for (std::size_t i = 0; i < tags.size(); ++i)
    if (tags[i].is(patch.from) && patch.criteria.eval(words, tags, no_np_flags, i)) tags[i] = patch.to;
}

void BrillTagger::apply_patches(std::span<const std::string> words, std::span<OptionalUpos> tags) const {
  const std::size_t n = tags.size();
  // The bit sets hold 64 words, and a word for every tag.
  if (n > 64 || words.size() != n) {
    for (const auto& patch : patches) apply_patch(patch, words, tags);
    return;
  }
  // Most patches find no word with their `from` tag in a sentence, or a few:
  // keep the positions of each tag as a bit set and visit only those. A
  // patch visits its positions left to right; the tag at a position changes
  // only when the patch itself visits it, so the positions holding `from`
  // when the patch starts are exactly those it would find holding `from`
  // on its way, and every rewrite is seen at once by the conditions after it.
  std::uint64_t at[kUposCount] = {};
  for (std::size_t i = 0; i < n; ++i)
    if (tags[i].has_value()) at[tags[i].byte()] |= std::uint64_t{1} << i;
  // The tags the sentence holds (bit t when some word is tagged t): a
  // patch whose tag tests need a tag the sentence lacks holds nowhere, and
  // that costs one mask test to see.
  std::uint32_t present = 0;
  for (std::size_t t = 0; t < kUposCount; ++t)
    if (at[t] != 0) present |= std::uint32_t{1} << t;
  // The words never change while tagging: the positions where a patch's
  // word tests can hold are read once from the words' first bytes, which
  // only this sentence's words set (and clear again on the way out).
  thread_local std::array<std::uint64_t, 256> by_first{};
  std::uint64_t empty = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (words[i].empty()) {
      empty |= std::uint64_t{1} << i;
    } else {
      by_first[folded_first_byte(words[i])] |= std::uint64_t{1} << i;
    }
  }
  struct Clear {
    std::span<const std::string> words;
    std::array<std::uint64_t, 256>& by_first;
    ~Clear() {
      for (const std::string& w : words)
        if (!w.empty()) by_first[folded_first_byte(w)] = 0;
    }
  } clear{words, by_first};
  // Most of the rest fail their condition everywhere: the tag tests are
  // answered for all positions at once from the same bit sets, and a patch
  // with no position left is passed by. The tags change only where the
  // patch rewrites one, so until it does, a position outside the candidates
  // of the state it started from fails there as it would in turn; after a
  // rewrite the candidates past it are worked out again from the new state.
  // So only candidates are tried, left to right.
  for (const auto& patch : patches) {
    const auto from = static_cast<std::size_t>(patch.from);
    const auto to = static_cast<std::size_t>(patch.to);
    if (at[from] == 0 || (patch.criteria.needed_tags() & ~present) != 0) continue;
    const bool word_tests = patch.criteria.has_word_tests();
    const std::uint64_t word_can = word_tests ? patch.criteria.word_candidates(by_first, empty) : ~std::uint64_t{0};
    if ((at[from] & word_can) == 0) continue;
    std::uint64_t can = at[from] & word_can & patch.criteria.tagging_candidates(at, n);
    // The candidates answer the tag tests exactly for the tags they were
    // read from, which are the current ones: only the word tests are left.
    while (can != 0) {
      const auto i = static_cast<std::size_t>(std::countr_zero(can));
      const std::uint64_t bit = std::uint64_t{1} << i;
      // The positions after i (none past the last bit).
      const std::uint64_t past = ~(bit | (bit - 1));
      if (word_tests && !patch.criteria.words_agree(words, i)) {
        can &= past;
        continue;
      }
      tags[i] = patch.to;
      at[from] &= ~bit;
      at[to] |= bit;
      present |= std::uint32_t{1} << to;
      if (at[from] == 0) present &= ~(std::uint32_t{1} << from);
      can = at[from] & word_can & patch.criteria.tagging_candidates(at, n) & past;
    }
  }
}

void BrillTagger::index_lexicon() {
  std::vector<std::pair<std::string_view, std::uint32_t>> pairs;
  pairs.reserve(base.mapping.size());
  for (const auto& [word, tag] : base.mapping) pairs.emplace_back(word, static_cast<std::uint32_t>(tag));
  lexicon_index_ = FlatStringIndex::from_pairs(pairs);
}

OptionalUpos BrillTagger::lexicon_tag(std::string_view word) const {
  if (lexicon_index_.size() != base.mapping.size()) return base.get(word);
  const auto tag = lexicon_index_.find(lower_case_word(word));
  if (!tag) return {};
  return static_cast<UPOS>(*tag);
}

std::vector<OptionalUpos> BrillTagger::tag_sentence(std::span<const std::string> words) const {
  auto tags = base.tag_words(words);
  apply_patches(words, tags);
  return tags;
}

std::shared_ptr<const BrillTagger> shared_tagger() {
  // A function-local static is built once; concurrent first callers wait.
  static const std::shared_ptr<const BrillTagger> tagger =
      std::make_shared<const BrillTagger>(BrillTagger::load_builtin());
  return tagger;
}

}  // namespace corvel
