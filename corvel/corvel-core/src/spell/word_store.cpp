/*
 * Keeps spellings and their metadata in compact form, looked up by a 64-bit id. An open-addressed
 * slot table leads from an id to its first entry, and entries with the same id are chained through
 * `next` in insertion order. Characters and records live in blocks that copies of a store share,
 * while each copy adds new data only to blocks of its own. from_table loads a whole table and
 * stores equal records once; put adds or replaces a single spelling.
 */
#include "corvel/core/spell/word_store.h"

#include <algorithm>
#include <unordered_set>

#include "corvel/core/spell/rune/attribute_list.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel {

namespace {

// A spelling longer than this gets a block of exactly its own size.
constexpr std::size_t kCharBlock = std::size_t{1} << 15;
constexpr std::size_t kRecordBlock = 1024;

bool has_capital(CharSlice s) {
  return std::any_of(s.begin(), s.end(),
                     [](Char c) { return c < 0x80 ? (c >= 'A' && c <= 'Z') : unicode::is_uppercase(c); });
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

// Unset, false and true become 0, 1 and 2, so a flag takes two bits; that is why the shifts below
// advance by two per flag.
std::uint64_t opt(OptFlag f) { return f ? (*f ? 2 : 1) : 0; }

// Equal records hash alike; the set compares whole records, so fields left
// out here only make more records share a bucket.
struct RecordHash {
  std::size_t operator()(const DictWordMetadata* m) const {
    std::uint64_t h = m->derived_from ? m->derived_from->hash : 0;
    h = mix(h, std::uint64_t{m->dialects.bits} | std::uint64_t{m->orth_info.bits} << 8 |
                   std::uint64_t{m->common} << 24 | std::uint64_t{m->preposition} << 25 | opt(m->swear) << 26);
    std::uint64_t parts = 0;
    if (m->noun) {
      // Bit 0 marks the noun as present, which keeps a noun with no known flags apart from no
      // noun. With only is_proper true, the value is 1 | 2 << 1 = 5.
      parts |= 1 | opt(m->noun->is_proper) << 1 | opt(m->noun->is_singular) << 3 | opt(m->noun->is_plural) << 5 |
               opt(m->noun->is_countable) << 7 | opt(m->noun->is_mass) << 9 | opt(m->noun->is_possessive) << 11;
    }
    if (m->verb) {
      parts |= std::uint64_t{1} << 13 | opt(m->verb->is_linking) << 14 | opt(m->verb->is_auxiliary) << 16;
      if (m->verb->verb_form) parts |= std::uint64_t{1} << 18 | std::uint64_t{m->verb->verb_form->bits} << 19;
    }
    if (m->adjective) {
      // Adding 1 keeps an unset degree apart from the enumerator with value 0.
      const std::uint64_t degree = m->adjective->degree ? 1 + static_cast<std::uint64_t>(*m->adjective->degree) : 0;
      parts |= std::uint64_t{1} << 40 | degree << 41;
    }
    parts |= std::uint64_t{m->pronoun.has_value()} << 44 | std::uint64_t{m->adverb.has_value()} << 45 |
             std::uint64_t{m->conjunction.has_value()} << 46 | std::uint64_t{m->determiner.has_value()} << 47 |
             std::uint64_t{m->affix.has_value()} << 48;
    return static_cast<std::size_t>(mix(h, parts));
  }
};

struct RecordEqual {
  bool operator()(const DictWordMetadata* a, const DictWordMetadata* b) const { return *a == *b; }
};

// The mask works only when size is a power of two, which rehash ensures.
std::size_t id_slot(std::uint64_t id, std::size_t size) { return WordIdHasher()(id) & (size - 1); }

}  // namespace

// Entries hold raw pointers into these blocks, so a block must live as long as any store that
// refers to it; the shared pointers provide that.
struct WordStore::Blocks {
  std::vector<std::shared_ptr<Char[]>> chars;
  std::vector<std::shared_ptr<DictWordMetadata[]>> records;
  // Room left in the last block of each kind that this table may write;
  // none in blocks it shares.
  std::size_t char_used = 0, char_room = 0;
  std::size_t record_used = 0, record_room = 0;
};

WordStore::WordStore(const WordStore& other)
    : entries_(other.entries_),
      slot_ids_(other.slot_ids_),
      slot_firsts_(other.slot_firsts_),
      identities_(other.identities_) {
  if (other.blocks_) {
    blocks_ = std::make_shared<Blocks>(*other.blocks_);
    // With no room left, the copy's next write opens a new block. Otherwise both stores would
    // write to the same free tail.
    blocks_->char_room = blocks_->char_used = 0;
    blocks_->record_room = blocks_->record_used = 0;
  }
}

WordStore& WordStore::operator=(const WordStore& other) {
  // The copy is complete before anything here is replaced, so an exception while copying leaves
  // this store unchanged.
  if (this != &other) *this = WordStore(other);
  return *this;
}

WordStore::~WordStore() = default;

WordStore WordStore::from_table(const WordTable& table) {
  WordStore store;
  store.entries_.reserve(table.size());
  // Twice the entry count leaves the slots at most half full even if every id is distinct, so the
  // loop never has to rehash.
  store.rehash(2 * table.size());
  // The set holds the kept records, so each distinct one is stored once.
  std::unordered_set<const DictWordMetadata*, RecordHash, RecordEqual> kept;
  kept.reserve(table.size() / 4);
  for (const WordEntry& entry : table.entries()) {
    const CharSlice spelling = entry.spelling.content();
    const DictWordMetadata* record;
    // Probing with the table's own record works because hashing and equality look through the
    // pointer. Only the kept copy's address goes into the set and the entries.
    if (auto it = kept.find(&entry.metadata); it != kept.end()) {
      record = *it;
    } else {
      record = store.keep_record(entry.metadata);
      kept.insert(record);
    }
    const auto at = static_cast<std::uint32_t>(store.entries_.size());
    const std::uint64_t id = entry.spelling.normalized_hash();
    store.entries_.push_back(Entry{store.keep_chars(spelling), record, static_cast<std::uint32_t>(spelling.size())});
    store.link(id, at);
  }
  return store;
}

// Appends at the tail, since preferred falls back on the earliest entry of the chain.
void WordStore::link(std::uint64_t id, std::uint32_t at) {
  const std::uint32_t first = first_of(id);
  if (first == none) {
    add_identity(id, at);
    return;
  }
  std::uint32_t last = first;
  while (entries_[last].next != none) last = entries_[last].next;
  entries_[last].next = at;
}

const WordStore::Entry* WordStore::find_exact(std::uint64_t id, CharSlice spelling) const {
  for (std::uint32_t i = first_of(id); i != none; i = entries_[i].next) {
    const Entry& e = entries_[i];
    // Spellings that differ can share an id, so the characters have to be compared too.
    if (e.len == spelling.size() && std::equal(spelling.begin(), spelling.end(), e.chars)) return &e;
  }
  return nullptr;
}

// Picks the first spelling without capitals, or the first of all if each has one. A chain of
// "Polish" then "polish" gives "polish". An unknown id gives null.
const WordStore::Entry* WordStore::preferred(std::uint64_t id) const {
  const std::uint32_t first = first_of(id);
  for (std::uint32_t i = first; i != none; i = entries_[i].next) {
    if (!has_capital(entries_[i].spelling())) return &entries_[i];
  }
  return first == none ? nullptr : &entries_[first];
}

const WordStore::Entry* WordStore::best(std::uint64_t id, CharSlice spelling) const {
  if (const Entry* e = find_exact(id, spelling)) return e;
  return preferred(id);
}

void WordStore::put(std::uint64_t id, CharSlice spelling, const DictWordMetadata& metadata) {
  if (const Entry* same = find_exact(id, spelling)) {
    // Points the entry at a new record instead of editing the old one, which other entries and
    // copied stores may share.
    const_cast<Entry*>(same)->metadata = keep_record(metadata);
    return;
  }
  const auto at = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(Entry{keep_chars(spelling), keep_record(metadata), static_cast<std::uint32_t>(spelling.size())});
  link(id, at);
}

std::uint32_t WordStore::first_of(std::uint64_t id) const {
  if (slot_ids_.empty()) return none;
  const std::size_t mask = slot_ids_.size() - 1;
  // The probe ends because add_identity keeps at least half the slots free. A slot counts as empty
  // by its `none` index, so an id of 0 is still usable.
  for (std::size_t i = id_slot(id, slot_ids_.size());; i = (i + 1) & mask) {
    if (slot_firsts_[i] == none) return none;
    if (slot_ids_[i] == id) return slot_firsts_[i];
  }
}

void WordStore::add_identity(std::uint64_t id, std::uint32_t first) {
  // With 64 slots the 33rd identity needs 66 and doubles the table to 128. The id must not be in
  // the table yet, as no duplicate check is made.
  if (2 * (identities_ + 1) > slot_ids_.size()) rehash(std::max<std::size_t>(64, 2 * slot_ids_.size()));
  const std::size_t mask = slot_ids_.size() - 1;
  std::size_t i = id_slot(id, slot_ids_.size());
  while (slot_firsts_[i] != none) i = (i + 1) & mask;
  slot_ids_[i] = id;
  slot_firsts_[i] = first;
  ++identities_;
}

// Rounds up to a power of two, at least 64, so 100 becomes 128. It never shrinks the table.
void WordStore::rehash(std::size_t room) {
  std::size_t size = 64;
  while (size < room) size *= 2;
  if (size <= slot_ids_.size()) return;
  std::vector<std::uint64_t> ids(size, 0);
  std::vector<std::uint32_t> firsts(size, none);
  ids.swap(slot_ids_);
  firsts.swap(slot_firsts_);
  // After the swaps the locals hold the old slots. Each id must be placed again because its
  // position depends on the mask.
  for (std::size_t s = 0; s < ids.size(); ++s) {
    if (firsts[s] == none) continue;
    std::size_t i = id_slot(ids[s], size);
    while (slot_firsts_[i] != none) i = (i + 1) & (size - 1);
    slot_ids_[i] = ids[s];
    slot_firsts_[i] = firsts[s];
  }
}

const Char* WordStore::keep_chars(CharSlice chars) {
  if (!blocks_) blocks_ = std::make_shared<Blocks>();
  Blocks& b = *blocks_;
  // The second test matters for an empty spelling: 0 > 0 is false, yet there may be no block of
  // this store's own to point into.
  if (chars.size() > b.char_room - b.char_used || b.char_room == 0) {
    const std::size_t size = std::max(kCharBlock, chars.size());
    b.chars.push_back(std::shared_ptr<Char[]>(new Char[size]));
    b.char_used = 0;
    b.char_room = size;
  }
  Char* at = b.chars.back().get() + b.char_used;
  std::copy(chars.begin(), chars.end(), at);
  b.char_used += chars.size();
  return at;
}

const DictWordMetadata* WordStore::keep_record(const DictWordMetadata& record) {
  if (!blocks_) blocks_ = std::make_shared<Blocks>();
  Blocks& b = *blocks_;
  // Both counters are 0 in a new or copied store, so this also opens its first own block.
  if (b.record_used == b.record_room) {
    b.records.push_back(std::shared_ptr<DictWordMetadata[]>(new DictWordMetadata[kRecordBlock]));
    b.record_used = 0;
    b.record_room = kRecordBlock;
  }
  DictWordMetadata* at = b.records.back().get() + b.record_used++;
  *at = record;
  return at;
}

}  // namespace corvel
