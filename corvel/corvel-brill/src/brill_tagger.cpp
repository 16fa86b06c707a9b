#include "corvel/brill/brill_tagger.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>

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
  tagger.index_patches();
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
  if (!indexed() || words.size() != tags.size()) {
    for (const auto& patch : patches) apply_patch(patch, words, tags);
    return;
  }
  thread_local std::vector<std::uint32_t> classes;
  thread_local std::vector<std::string_view> views;
  classes.clear();
  views.clear();
  for (const std::string& w : words) {
    classes.push_back(word_class(w));
    views.push_back(w);
  }
  apply_patches(views, classes, tags);
}

namespace {

unsigned char fold_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}

// What one thread's tagging keeps between sentences: `word_at` is all
// zeros outside `apply_patches`.
struct Scratch {
  std::vector<std::uint64_t> word_at;  // by test word: where it is agreed with
  std::vector<std::uint32_t> seen;     // the test words agreed with somewhere
  std::vector<std::uint64_t> possible;
};

}  // namespace

void BrillTagger::apply_patches(std::span<const std::string_view> words, std::span<const std::uint32_t> classes,
                                std::span<OptionalUpos> tags) const {
  const std::size_t n = tags.size();
  const PatchIndex& x = index_;
  // Where the conditions are asked word by word, they read strings.
  thread_local std::vector<std::string> owned;
  const auto strings = [&]() -> std::span<const std::string> {
    owned.assign(words.begin(), words.end());
    return owned;
  };
  if (!indexed() || words.size() != n || classes.size() != n) {
    const std::span<const std::string> w = strings();
    for (const auto& patch : patches) apply_patch(patch, w, tags);
    return;
  }
  thread_local Scratch scratch;
  if (scratch.word_at.size() < x.word_count) scratch.word_at.resize(x.word_count, 0);
  struct Clear {
    Scratch& s;
    ~Clear() {
      for (std::uint32_t w : s.seen) s.word_at[w] = 0;
      s.seen.clear();
    }
  } clear{scratch};
  std::uint64_t* word_at = scratch.word_at.data();
  // The test words the sentence's words agree with, and (in a sentence of
  // at most 64 words) at which positions: the words never change while
  // tagging, so a word test holds exactly at the positions read from these.
  const bool short_sentence = n <= 64;
  const std::size_t class_count = x.class_begin.size() - 1;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t c = classes[i];
    if (c >= class_count) {
      const std::span<const std::string> w = strings();
      for (const auto& patch : patches) apply_patch(patch, w, tags);
      return;
    }
    const std::uint64_t bit = short_sentence ? std::uint64_t{1} << i : 1;
    for (std::uint32_t k = x.class_begin[c]; k < x.class_begin[c + 1]; ++k) {
      const std::uint32_t w = x.class_words[k];
      if (word_at[w] == 0) scratch.seen.push_back(w);
      word_at[w] |= bit;
    }
  }
  // A patch one of whose word tests agrees with no word of the sentence
  // holds nowhere in it: only the others are visited, in their order.
  std::vector<std::uint64_t>& possible = scratch.possible;
  possible.assign(x.always.begin(), x.always.end());
  for (std::uint32_t w : scratch.seen) {
    const std::uint64_t* set = x.by_word.data() + std::size_t{w} * x.set_words;
    for (std::size_t k = 0; k < x.set_words; ++k) possible[k] |= set[k];
  }
  const auto for_each_possible = [&](auto&& visit) {
    for (std::size_t k = 0; k < x.set_words; ++k)
      for (std::uint64_t bits = possible[k]; bits != 0; bits &= bits - 1)
        visit(k * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
  };
  if (!short_sentence) {
    const std::span<const std::string> w = strings();
    for_each_possible([&](std::size_t p) { apply_patch(patches[p], w, tags); });
    return;
  }
  // Most of those find no word with their `from` tag in the sentence, or a
  // few: keep the positions of each tag as a bit set and visit only those.
  // A patch visits its positions left to right; the tag at a position
  // changes only when the patch itself visits it, so the positions holding
  // `from` when the patch starts are exactly those it would find holding
  // `from` on its way, and every rewrite is seen at once by the conditions
  // after it.
  std::uint64_t at[kUposCount] = {};
  for (std::size_t i = 0; i < n; ++i)
    if (tags[i].has_value()) at[tags[i].byte()] |= std::uint64_t{1} << i;
  // The tags the sentence holds (bit t when some word is tagged t): a
  // patch whose tag tests need a tag the sentence lacks holds nowhere, and
  // that costs one mask test to see.
  std::uint32_t present = 0;
  for (std::size_t t = 0; t < kUposCount; ++t)
    if (at[t] != 0) present |= std::uint32_t{1} << t;
  const std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  // Most of the rest fail their condition everywhere: the tests are
  // answered for all positions at once from the bit sets, the word tests
  // exactly from `word_at`, and a patch with no position left is passed by.
  // The tags change only where the patch rewrites one, so until it does, a
  // position outside the candidates of the state it started from fails
  // there as it would in turn; after a rewrite the candidates past it are
  // worked out again from the new state. So only candidates are rewritten,
  // left to right.
  for_each_possible([&](std::size_t p) {
    const Patch& patch = patches[p];
    const auto from = static_cast<std::size_t>(patch.from);
    const auto to = static_cast<std::size_t>(patch.to);
    if (at[from] == 0 || (patch.criteria.needed_tags() & ~present) != 0) return;
    std::uint64_t word_can = ~std::uint64_t{0};
    for (std::uint32_t k = x.test_begin[p]; k < x.test_begin[p + 1]; ++k) {
      const PatchIndex::Test& test = x.tests[k];
      word_can &= positions_at_offset(test.word == PatchIndex::kAnyWord ? all : word_at[test.word], test.relative);
    }
    if ((at[from] & word_can) == 0) return;
    std::uint64_t can = at[from] & word_can & patch.criteria.tagging_candidates(at, n);
    // The candidates answer every test exactly for the tags they were read
    // from, which are the current ones.
    while (can != 0) {
      const auto i = static_cast<std::size_t>(std::countr_zero(can));
      const std::uint64_t bit = std::uint64_t{1} << i;
      // The positions after i (none past the last bit).
      const std::uint64_t past = ~(bit | (bit - 1));
      tags[i] = patch.to;
      at[from] &= ~bit;
      at[to] |= bit;
      present |= std::uint32_t{1} << to;
      if (at[from] == 0) present &= ~(std::uint32_t{1} << from);
      can = at[from] & word_can & patch.criteria.tagging_candidates(at, n) & past;
    }
  });
}

std::uint32_t BrillTagger::word_class(std::string_view word) const {
  if (!indexed()) return 0;
  const PatchIndex& x = index_;
  if (word.empty()) return 1;  // ends at the root
  std::uint32_t node = x.root_child[fold_byte(word.front())];
  if (node == 0) return 0;  // leaves the root
  for (char ch : word.substr(1)) {
    const unsigned char b = fold_byte(ch);
    std::uint32_t next = 0;
    for (std::uint32_t e = x.edge_begin[node]; e < x.edge_begin[node + 1]; ++e) {
      if (x.edges[e].first == b) {
        next = x.edges[e].second;
        break;
      }
    }
    if (next == 0) return 2 * node;  // the root is no node's child
    node = next;
  }
  return 2 * node + 1;
}

void BrillTagger::index_patches() {
  PatchIndex x;
  // The trie, each node's children by byte.
  std::vector<std::map<unsigned char, std::uint32_t>> children(1);
  std::vector<std::uint32_t> parent(1, 0);
  std::vector<std::int64_t> ends_here(1, -1);  // the test word ending at a node
  const auto word_number = [&](std::string_view word) {
    std::uint32_t node = 0;
    for (char ch : word) {
      const unsigned char b = fold_byte(ch);
      auto it = children[node].find(b);
      if (it == children[node].end()) {
        const auto added = static_cast<std::uint32_t>(children.size());
        children[node].emplace(b, added);
        children.emplace_back();
        parent.push_back(node);
        ends_here.push_back(-1);
        node = added;
      } else {
        node = it->second;
      }
    }
    if (ends_here[node] < 0) ends_here[node] = static_cast<std::int64_t>(x.word_count++);
    return static_cast<std::uint32_t>(ends_here[node]);
  };
  std::vector<std::int64_t> first_word(patches.size(), -1);
  x.test_begin.push_back(0);
  for (std::size_t p = 0; p < patches.size(); ++p) {
    for (const PatchCriteria::WordTest& test : patches[p].criteria.word_tests()) {
      PatchIndex::Test t{test.relative, PatchIndex::kAnyWord};
      if (!test.word.empty()) {
        t.word = word_number(test.word);
        if (first_word[p] < 0) first_word[p] = t.word;
      }
      x.tests.push_back(t);
    }
    x.test_begin.push_back(static_cast<std::uint32_t>(x.tests.size()));
  }
  const std::size_t nodes = children.size();
  x.edge_begin.push_back(0);
  for (const auto& c : children) {
    for (const auto& [b, child] : c) x.edges.emplace_back(b, child);
    x.edge_begin.push_back(static_cast<std::uint32_t>(x.edges.size()));
  }
  for (const auto& [b, child] : children[0]) x.root_child[b] = child;
  // A child is added after its parent, so going down the numbers sees
  // every node after its children and going up before them.
  std::vector<std::vector<std::uint32_t>> on_path(nodes), below(nodes);
  for (std::size_t v = 0; v < nodes; ++v) {
    if (v > 0) on_path[v] = on_path[parent[v]];
    if (ends_here[v] >= 0) on_path[v].push_back(static_cast<std::uint32_t>(ends_here[v]));
  }
  for (std::size_t v = nodes; v-- > 0;) {
    if (ends_here[v] >= 0) below[v].push_back(static_cast<std::uint32_t>(ends_here[v]));
    if (v > 0) below[parent[v]].insert(below[parent[v]].end(), below[v].begin(), below[v].end());
  }
  x.class_begin.push_back(0);
  for (std::size_t v = 0; v < nodes; ++v) {
    // Leaving the node: the words on the path. Ending at it: those and the
    // words below it (its own word is both).
    std::vector<std::uint32_t> left = on_path[v];
    std::vector<std::uint32_t> ended = on_path[v];
    ended.insert(ended.end(), below[v].begin(), below[v].end());
    for (auto* set : {&left, &ended}) {
      std::sort(set->begin(), set->end());
      set->erase(std::unique(set->begin(), set->end()), set->end());
      x.class_words.insert(x.class_words.end(), set->begin(), set->end());
      x.class_begin.push_back(static_cast<std::uint32_t>(x.class_words.size()));
    }
  }
  x.set_words = (patches.size() + 63) / 64;
  x.always.assign(x.set_words, 0);
  x.by_word.assign(x.word_count * x.set_words, 0);
  for (std::size_t p = 0; p < patches.size(); ++p) {
    std::uint64_t* set = first_word[p] < 0 ? x.always.data()
                                           : x.by_word.data() + static_cast<std::size_t>(first_word[p]) * x.set_words;
    set[p / 64] |= std::uint64_t{1} << (p % 64);
  }
  x.patch_count = patches.size();
  x.built = true;
  index_ = std::move(x);
}

void BrillTagger::index_lexicon() {
  std::vector<std::pair<std::string_view, std::uint32_t>> pairs;
  pairs.reserve(base.mapping.size());
  for (const auto& [word, tag] : base.mapping) pairs.emplace_back(word, static_cast<std::uint32_t>(tag));
  lexicon_index_ = FlatStringIndex::from_pairs(pairs);
}

OptionalUpos BrillTagger::lexicon_tag(std::string_view word) const {
  if (lexicon_index_.size() != base.mapping.size()) return base.get(word);
  // A short ASCII word is lower-cased on the stack, as `lower_case_word`
  // would (A-Z alone change), with no string made.
  char folded[32];
  if (word.size() <= sizeof folded) {
    bool ascii = true;
    for (std::size_t k = 0; k < word.size(); ++k) {
      const auto b = static_cast<unsigned char>(word[k]);
      ascii = ascii && b < 0x80;
      folded[k] = b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b);
    }
    if (ascii) {
      const auto tag = lexicon_index_.find(std::string_view(folded, word.size()));
      if (!tag) return {};
      return static_cast<UPOS>(*tag);
    }
  }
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
