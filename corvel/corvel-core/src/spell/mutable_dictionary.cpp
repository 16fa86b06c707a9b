/*
 * Holds words with their metadata in a hash-keyed store and answers exact, tolerant and fuzzy
 * lookups on it. Words come in one at a time or from a word list whose annotations are expanded
 * into a working table and then compacted. Most single-word queries first replace typographic
 * variants of characters, then hash the result and let the store choose an entry. Similarity,
 * prefix and iteration queries walk the entries instead. Many results are views or pointers into
 * the store, so the dictionary has to outlive them.
 */
#include "corvel/core/spell/mutable_dictionary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "corvel/core/base/free_memory.h"
#include "corvel/core/spell/edit_distance.h"
#include "corvel/core/spell/embedded_data.h"
#include "corvel/core/spell/word_hash.h"

namespace corvel {

namespace {

// Queries this long cannot be measured in byte rows, and no stored word
// is near them.
constexpr std::size_t max_query_len = 254;
// Cells set aside in each row before the scan, counting the extra column for the empty prefix. It
// is not a limit, since a longer query makes the rows grow.
constexpr std::size_t row_room = 53;

// Walks the store's entries in table order without copying them, so the store must stay alive and
// unchanged while the iterator is in use. The count left drops by one with each word handed out.
class TableIterator final : public WordIterator {
public:
  explicit TableIterator(const WordStore& table)
      : it_(table.entries().begin()), end_(table.entries().end()), left_(table.size()) {}
  std::optional<CharSlice> next() override {
    if (it_ == end_) return std::nullopt;
    CharSlice word = it_->spelling();
    ++it_;
    --left_;
    return word;
  }
  std::size_t remaining() const override { return left_; }

private:
  std::span<const WordStore::Entry>::iterator it_, end_;
  std::size_t left_;
};

}  // namespace

// The first input that fails to parse gives the error, and no dictionary is returned in that case.
Result<MutableDictionary> MutableDictionary::from_word_list(std::string_view word_list, std::string_view annotations) {
  auto entries = read_word_list(word_list);
  if (!entries) return Error{entries.error()};
  auto attributes = AttributeList::parse(annotations);
  if (!attributes) return Error{attributes.error()};
  MutableDictionary dict;
  {
    // Expansion merges into its entries many times over; what is kept is
    // the compact form of the finished table.
    WordTable built;
    attributes.value().expand_entries(std::move(entries).value(), built);
    dict.words_ = WordStore::from_table(built);
  }
  return dict;
}

std::shared_ptr<const MutableDictionary> MutableDictionary::shared_curated() {
  // Built on the first call and shared by later ones; a failure here stops the process, so callers
  // never get a null pointer.
  static const std::shared_ptr<const MutableDictionary> curated = [] {
    auto built = from_word_list(embedded::curated_words, embedded::annotations);
    if (!built) {
      std::fprintf(stderr, "Failed to load curated dictionary: %s\n", built.error().c_str());
      std::abort();
    }
    auto dictionary = std::make_shared<const MutableDictionary>(std::move(built).value());
    // The expansion's working table is gone; hand its pages back rather
    // than keep them for the life of the process.
    release_free_memory();
    return dictionary;
  }();
  return curated;
}

void MutableDictionary::insert(CharSlice word, const DictWordMetadata& metadata) {
  words_.put(word_hash(word), word, metadata);
}

void MutableDictionary::add_word(std::string_view word, const DictWordMetadata& metadata) {
  CharVec chars = chars_from_str(word);
  const std::uint64_t id = word_hash(chars);
  DictWordMetadata merged = metadata;
  // Only an entry with this same spelling is merged in. The old metadata is read before the put
  // below, which may replace it.
  if (const WordStore::Entry* old = words_.find_exact(id, chars)) merged.merge_entry_from(*old->metadata);
  words_.put(id, chars, merged);
}

// The folded copy lives only until this call returns, so the callback may return a flag or a
// pointer into the store but never a view of its argument.
template <typename Use>
auto MutableDictionary::with_folded(CharSlice word, Use&& use) const {
  // Most words hold no typographic variant and are used as they are.
  if (!std::any_of(word.begin(), word.end(), is_normalized_variant)) return use(word);
  const CharVec folded = normalize_word_chars(word);
  return use(CharSlice(folded));
}

const WordStore::Entry* MutableDictionary::find(CharSlice word) const {
  return with_folded(word, [&](CharSlice query) { return words_.best(word_hash(query), query); });
}

// Asks only whether the hash is present and compares no spelling; has_exact_word goes on to
// compare the characters.
bool MutableDictionary::has_word(CharSlice word) const { return words_.has_id(word_hash(word)); }

bool MutableDictionary::has_exact_word(CharSlice word) const {
  return with_folded(word, [&](CharSlice query) { return words_.find_exact(word_hash(query), query) != nullptr; });
}

std::vector<SimilarWord> MutableDictionary::similar_words(CharSlice word, std::uint8_t max_distance,
                                                          std::size_t max_count) const {
  std::vector<SimilarWord> out;
  if (max_count == 0 || word.size() > max_query_len) return out;
  const CharVec folded = normalize_word_chars(word);
  const CharVec lower = chars_to_lowercase(folded);
  const bool has_upper = lower != folded;
  const std::size_t n = folded.size();
  // Each character of length difference costs at least one edit, so words outside this range can
  // be skipped unmeasured. A query of 5 with distance 2 looks at lengths 3 to 7; a query of 2 with
  // distance 3 starts at 1, which also keeps the unsigned subtraction from wrapping.
  const std::size_t low = n > max_distance ? n - max_distance : 1;
  // Byte rows count at most 255 edits; a longer stored word is farther
  // from any representable query than such rows can say.
  const std::size_t high = std::min<std::size_t>(n + max_distance, 255);

  EditDistanceRows rows;
  rows.reserve(row_room - 1);
  std::vector<std::pair<const WordStore::Entry*, std::uint8_t>> kept;
  for (const WordStore::Entry& entry : words_.entries()) {
    CharSlice stored = entry.spelling();
    if (stored.size() < low || stored.size() > high) continue;
    std::uint8_t d = edit_distance_within(folded, stored, max_distance, rows);
    // A query with capitals is also tried in lower case and the better result counts. "Teh" is 2
    // edits from "the", a substitution and a swap, but "teh" is only 1. A distance of 0 cannot
    // improve, so the second pass is skipped.
    if (has_upper && d > 0) d = std::min(d, edit_distance_within(lower, stored, max_distance, rows));
    if (d <= max_distance) kept.emplace_back(&entry, d);
  }
  // Equal distances are ordered by spelling, so the answer never depends
  // on the table's layout.
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second < b.second;
    CharSlice x = a.first->spelling(), y = b.first->spelling();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
  });
  // Trimming comes after the sort, so the nearest words are the ones that stay.
  if (kept.size() > max_count) kept.resize(max_count);
  out.reserve(kept.size());
  for (const auto& [entry, d] : kept) out.push_back(SimilarWord{entry->metadata, entry->spelling(), d});
  return out;
}

std::optional<CharSlice> MutableDictionary::stored_spelling(CharSlice word) const {
  const WordStore::Entry* e = find(word);
  if (e == nullptr) return std::nullopt;
  return e->spelling();
}

const DictWordMetadata* MutableDictionary::word_metadata(CharSlice word) const {
  const WordStore::Entry* e = find(word);
  return e == nullptr ? nullptr : e->metadata;
}

std::unique_ptr<WordIterator> MutableDictionary::words_iter() const { return std::make_unique<TableIterator>(words_); }

// An id carries just the hash, with no spelling to compare, so the store's preferred entry for
// that hash is the answer.
std::optional<CharSlice> MutableDictionary::word_by_id(WordId id) const {
  const WordStore::Entry* e = words_.preferred(id.hash);
  if (e == nullptr) return std::nullopt;
  return e->spelling();
}

std::vector<CharSlice> MutableDictionary::words_starting_with(CharSlice prefix) const {
  std::vector<CharSlice> out;
  for (const WordStore::Entry& entry : words_.entries()) {
    CharSlice w = entry.spelling();
    // The length test must come first, because equal reads as many characters from the word as the
    // prefix has. An empty prefix matches every word, and a word counts as starting with itself.
    // Characters are compared as they are, with no folding.
    if (w.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), w.begin())) out.push_back(w);
  }
  return out;
}

std::vector<CharSlice> MutableDictionary::prefixes_of(CharSlice word) const {
  std::vector<CharSlice> out;
  for (const WordStore::Entry& entry : words_.entries()) {
    CharSlice w = entry.spelling();
    // The roles are reversed here: the stored word must be the shorter or equal one, and the query
    // itself is included if it is stored.
    if (w.size() <= word.size() && std::equal(w.begin(), w.end(), word.begin())) out.push_back(w);
  }
  return out;
}

}  // namespace corvel
