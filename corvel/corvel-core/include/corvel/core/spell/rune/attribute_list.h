#pragma once
// The compiled annotation text and the expansion of word-list entries into
// dictionary words: property flags give the listed word its metadata,
// affix flags derive further words with the metadata their targets name.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvel/core/base/inline_chars.h"
#include "corvel/core/base/result.h"
#include "corvel/core/spell/annotation_form.h"
#include "corvel/core/spell/rune/matcher.h"
#include "corvel/core/spell/word_list.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel {

/// One dictionary entry: the word's metadata and its stored spelling.
struct WordEntry {
  DictWordMetadata metadata;
  InlineChars spelling;
};

/// A fixed mixing of the 64-bit word identity; the identity is already a
/// well-spread hash, so no seed is needed and the table's order is the same
/// in every run.
struct WordIdHasher {
  std::size_t operator()(std::uint64_t id) const {
    id ^= id >> 33;
    id *= 0xff51afd7ed558ccdull;
    id ^= id >> 33;
    return static_cast<std::size_t>(id);
  }
};

/// The word table keyed by `WordId::hash`. Entries sit side by side in
/// insertion order, so scans over every word (similar words, prefixes) read
/// memory in sequence; the index maps each identity to its entry.
class WordTable {
public:
  WordEntry* find(std::uint64_t id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &entries_[it->second];
  }
  const WordEntry* find(std::uint64_t id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &entries_[it->second];
  }
  /// Sets the entry of an identity, replacing one that is there.
  WordEntry& put(std::uint64_t id, WordEntry entry) {
    auto [it, added] = index_.try_emplace(id, entries_.size());
    if (added) return entries_.emplace_back(std::move(entry));
    return entries_[it->second] = std::move(entry);
  }
  /// Makes room for n entries, growing geometrically so that many small
  /// reservations stay linear overall.
  void reserve(std::size_t n) {
    if (n <= entries_.capacity()) return;
    const std::size_t room = std::max(n, 2 * entries_.capacity());
    entries_.reserve(room);
    index_.reserve(room);
  }
  std::size_t size() const { return entries_.size(); }
  const std::vector<WordEntry>& entries() const { return entries_; }

private:
  std::vector<WordEntry> entries_;
  std::unordered_map<std::uint64_t, std::size_t, WordIdHasher> index_;
};

struct AffixReplacement {
  CharVec remove;
  CharVec add;
  RuneMatcher condition;
};

struct Expansion {
  AffixKind kind = AffixKind::Suffix;
  bool cross_product = false;
  std::vector<AffixReplacement> replacements;
  std::vector<MetadataExpansion> target;
  DictWordMetadata base_metadata;
};

class AttributeList {
public:
  /// Reads and compiles an annotation text. Errors: "Received malformed
  /// JSON at line L, column C: ..." and "An error occurred with a
  /// condition: ...".
  static Result<AttributeList> parse(std::string_view annotation_text);

  /// Expands one entry into the table: the listed word and every word its
  /// affix flags derive. Unknown flags are ignored; nothing can fail.
  void expand(CharSlice word, CharSlice flags, WordTable& dest) const;

  const Expansion* affix(Char flag) const;
  const Property* property(Char flag) const;
  std::size_t affix_count() const { return affixes_.size(); }
  std::size_t property_count() const { return properties_.size(); }

private:
  std::unordered_map<Char, Expansion> affixes_;
  std::unordered_map<Char, Property> properties_;
};

}  // namespace corvel
