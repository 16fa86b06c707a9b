#pragma once
// The compiled annotation text and the expansion of word-list entries into
// dictionary words: property flags give the listed word its metadata,
// affix flags derive further words with the metadata their targets name.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "corvel/core/base/inline_chars.h"
#include "corvel/core/base/result.h"
#include "corvel/core/spell/annotation_form.h"
#include "corvel/core/spell/rune/matcher.h"
#include "corvel/core/spell/word_list.h"
#include "corvel/core/spell/word_metadata.h"
#include "corvel/core/unicode/char_props.h"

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

/// The word table: one entry per exact spelling, filed under its folded
/// identity (`WordId::hash`), so spellings that differ only in letter case
/// or typographic variants (Polish and polish, Numbers and numbers) are
/// stored side by side, each with its own metadata. Entries sit in
/// insertion order in blocks that never move, so scans over every word
/// (similar words, prefixes) read memory in sequence and a record a
/// document refers to stays where it is when words are added; the index
/// maps each identity to its first entry and each entry links to the next
/// one of the same identity.
class WordTable {
public:
  /// The entry stored with exactly these chars, or none.
  WordEntry* find_exact(std::uint64_t id, CharSlice spelling) {
    return const_cast<WordEntry*>(std::as_const(*this).find_exact(id, spelling));
  }
  const WordEntry* find_exact(std::uint64_t id, CharSlice spelling) const {
    for (std::uint32_t i = first_of(id); i != none; i = next_[i]) {
      CharSlice s = entries_[i].spelling.content();
      if (s.size() == spelling.size() && std::equal(s.begin(), s.end(), spelling.begin())) return &entries_[i];
    }
    return nullptr;
  }
  /// The entry that stands for an identity when no spelling is asked for:
  /// the first stored spelling without capitals (the common word: polish
  /// before Polish), else the first stored spelling; none when the identity
  /// has no entry.
  const WordEntry* preferred(std::uint64_t id) const {
    const std::uint32_t first = first_of(id);
    for (std::uint32_t i = first; i != none; i = next_[i]) {
      if (!has_capital(entries_[i].spelling.content())) return &entries_[i];
    }
    return first == none ? nullptr : &entries_[first];
  }
  /// The entry for a looked-up word: the one stored with exactly its chars,
  /// else the preferred entry of its identity.
  const WordEntry* best(std::uint64_t id, CharSlice spelling) const {
    if (const WordEntry* e = find_exact(id, spelling)) return e;
    return preferred(id);
  }
  bool has_id(std::uint64_t id) const { return first_of(id) != none; }
  /// Stores an entry: it replaces the entry of the same exact spelling, or
  /// joins the other spellings of its identity.
  WordEntry& put(std::uint64_t id, WordEntry entry) {
    if (WordEntry* same = find_exact(id, entry.spelling.content())) return *same = std::move(entry);
    const auto at = static_cast<std::uint32_t>(entries_.size());
    const std::uint32_t first = first_of(id);
    if (first == none) {
      add_identity(id, at);
    } else {
      std::uint32_t last = first;
      while (next_[last] != none) last = next_[last];
      next_[last] = at;
    }
    next_.push_back(none);
    return entries_.emplace_back(std::move(entry));
  }
  /// Makes room for n entries, growing geometrically so that many small
  /// reservations stay linear overall.
  void reserve(std::size_t n) {
    if (n <= next_.capacity()) return;
    const std::size_t room = std::max(n, 2 * next_.capacity());
    next_.reserve(room);
    if (2 * room > slots_.size()) rehash(2 * room);
  }
  /// The number of entries (stored spellings).
  std::size_t size() const { return entries_.size(); }
  /// Every entry in insertion order. An entry stays where it is when
  /// others are added (documents keep pointers to its metadata).
  const std::deque<WordEntry>& entries() const { return entries_; }

private:
  static constexpr std::uint32_t none = UINT32_MAX;
  // The index: identities to their first entry, open addressing over a
  // power-of-two array kept at most half full, so a look-up is one probe
  // into one array where a node-based map would walk a bucket and a node.
  struct Slot {
    std::uint64_t id = 0;
    std::uint32_t first = none;
  };
  std::size_t slot_of(std::uint64_t id) const { return WordIdHasher()(id) & (slots_.size() - 1); }
  std::uint32_t first_of(std::uint64_t id) const {
    if (slots_.empty()) return none;
    for (std::size_t i = slot_of(id);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].first == none) return none;
      if (slots_[i].id == id) return slots_[i].first;
    }
  }
  void add_identity(std::uint64_t id, std::uint32_t first) {
    if (2 * (identities_ + 1) > slots_.size()) rehash(std::max<std::size_t>(64, 2 * slots_.size()));
    std::size_t i = slot_of(id);
    while (slots_[i].first != none) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = Slot{id, first};
    ++identities_;
  }
  void rehash(std::size_t room) {
    std::size_t size = 64;
    while (size < room) size *= 2;
    if (size <= slots_.size()) return;
    std::vector<Slot> old(size);
    old.swap(slots_);
    for (const Slot& s : old) {
      if (s.first == none) continue;
      std::size_t i = slot_of(s.id);
      while (slots_[i].first != none) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = s;
    }
  }
  static bool has_capital(CharSlice s) {
    return std::any_of(s.begin(), s.end(), [](Char c) { return c < 0x80 ? (c >= 'A' && c <= 'Z') : unicode::is_uppercase(c); });
  }
  std::deque<WordEntry> entries_;
  std::vector<std::uint32_t> next_;
  std::vector<Slot> slots_;
  std::size_t identities_ = 0;
};

struct AffixReplacement {
  CharVec remove;
  CharVec add;
  RuneMatcher condition;
};

/// Compiles one replacement of an affix: its chars to remove and add, and
/// its condition. A condition that does not compile (a "[" without its
/// "]") fails with the condition's error, which gives the byte position of
/// that "["; nothing of the replacement is returned then.
Result<AffixReplacement> compile_affix_replacement(const HumanReadableAffixReplacement& replacement);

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
  /// `expand` for each entry in list order; the entries are used up.
  void expand_entries(std::vector<WordListEntry> entries, WordTable& dest) const;

  const Expansion* affix(Char flag) const;
  const Property* property(Char flag) const;
  std::size_t affix_count() const { return affixes_.size(); }
  std::size_t property_count() const { return properties_.size(); }

private:
  std::unordered_map<Char, Expansion> affixes_;
  std::unordered_map<Char, Property> properties_;
};

}  // namespace corvel
