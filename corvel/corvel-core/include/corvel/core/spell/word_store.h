#pragma once
// The dictionary's word table once it is built: one small entry per stored
// spelling, the spellings' chars side by side in large blocks, and each
// distinct metadata record kept once however many words share it (most
// words share a handful of records: a plural noun, a past form).
//
// Blocks are written once and never move or change, so a spelling or a
// record handed out stays valid for as long as any table holding its block
// lives, and a copy shares every block with the table it was copied from:
// copying costs the entries and the index only, and the copy writes what
// is added to it into blocks of its own.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "corvel/core/base/chars.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel {

class WordTable;

class WordStore {
public:
  struct Entry {
    const Char* chars = nullptr;
    const DictWordMetadata* metadata = nullptr;
    std::uint32_t len = 0;
    std::uint32_t next = none;  // the next entry of the same identity
    CharSlice spelling() const { return CharSlice(chars, len); }
  };
  static constexpr std::uint32_t none = UINT32_MAX;

  WordStore() = default;
  WordStore(const WordStore& other);
  WordStore& operator=(const WordStore& other);
  WordStore(WordStore&&) noexcept = default;
  WordStore& operator=(WordStore&&) noexcept = default;
  ~WordStore();

  /// The entries of a build table, in its order, with the same identities
  /// and the same lookups.
  static WordStore from_table(const WordTable& table);

  /// The entry stored with exactly these chars, or none.
  const Entry* find_exact(std::uint64_t id, CharSlice spelling) const;
  /// The entry that stands for an identity when no spelling is asked for:
  /// the first stored spelling without capitals (polish before Polish),
  /// else the first stored spelling; none when the identity has no entry.
  const Entry* preferred(std::uint64_t id) const;
  /// The one stored with exactly these chars, else the preferred one.
  const Entry* best(std::uint64_t id, CharSlice spelling) const;
  bool has_id(std::uint64_t id) const { return first_of(id) != none; }

  /// Stores a spelling with its record: the entry of the same exact
  /// spelling takes the new record (the old record stays valid for whoever
  /// holds it), or a new entry joins the other spellings of its identity.
  void put(std::uint64_t id, CharSlice spelling, const DictWordMetadata& metadata);

  std::size_t size() const { return entries_.size(); }
  /// Every entry in insertion order.
  std::span<const Entry> entries() const { return entries_; }

private:
  struct Blocks;
  std::uint32_t first_of(std::uint64_t id) const;
  void link(std::uint64_t id, std::uint32_t at);
  void add_identity(std::uint64_t id, std::uint32_t first);
  void rehash(std::size_t room);
  const Char* keep_chars(CharSlice chars);
  const DictWordMetadata* keep_record(const DictWordMetadata& record);

  std::vector<Entry> entries_;
  // The index: identities to their first entry, open addressing over a
  // power-of-two array kept at most half full.
  std::vector<std::uint64_t> slot_ids_;
  std::vector<std::uint32_t> slot_firsts_;
  std::size_t identities_ = 0;
  std::shared_ptr<Blocks> blocks_;
};

}  // namespace corvel
