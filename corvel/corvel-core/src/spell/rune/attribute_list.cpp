/*
 * Turns affix annotations into compiled rules and uses them to fill a word table from a list of
 * root words and their flags. Parsing compiles each replacement's condition once; expansion then
 * looks every flag up as a property, which describes the word itself, and as an affix, which
 * derives new words. Cross-product affixes expand their derived words recursively with a reduced
 * set of flags. A word is stored only after its own affixes have been worked through, and metadata
 * that depends on the finished root is added last.
 */
#include "corvel/core/spell/rune/attribute_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "corvel/core/spell/orthography.h"
#include "corvel/core/spell/word_hash.h"

namespace corvel {

namespace {

// The record readers end their messages with " at line L column C"; the
// annotation error puts the place first.
std::string malformed_json_message(const std::string& reader_error) {
  const std::string marker = " at line ";
  std::size_t at = reader_error.rfind(marker);
  unsigned line = 0, column = 0;
  if (at != std::string::npos &&
      std::sscanf(reader_error.c_str() + at + marker.size(), "%u column %u", &line, &column) == 2) {
    return "Received malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
           reader_error.substr(0, at);
  }
  // The JSON parser's own syntax errors: "parse error at line L, column C: ...".
  const std::string parse_marker = "parse error at line ";
  at = reader_error.find(parse_marker);
  // The colon is looked for after the marker, so that one in an earlier prefix is not taken for
  // the end of the place.
  std::size_t colon = reader_error.find(": ", at == std::string::npos ? 0 : at);
  if (at != std::string::npos && colon != std::string::npos &&
      std::sscanf(reader_error.c_str() + at + parse_marker.size(), "%u, column %u", &line, &column) == 2) {
    return "Received malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
           reader_error.substr(colon + 2);
  }
  return "Received malformed JSON at line 0, column 0: " + reader_error;
}

bool ends_with(CharSlice word, CharSlice tail) {
  return word.size() >= tail.size() && std::equal(tail.begin(), tail.end(), word.end() - static_cast<std::ptrdiff_t>(tail.size()));
}
bool starts_with(CharSlice word, CharSlice head) {
  return word.size() >= head.size() && std::equal(head.begin(), head.end(), word.begin());
}

// The word a replacement derives, or none when its condition or its
// removed text does not fit.
std::optional<CharVec> apply(const AffixReplacement& r, AffixKind kind, CharSlice word) {
  // The condition covers exactly its own length at the end of the word for a suffix, or at the
  // beginning for a prefix. With condition "[^aeiou]y", remove "y" and add "ies", "berry" is
  // tested on "ry" and becomes "berries", while "day" fails on "ay".
  const std::size_t n = r.condition.len();
  if (word.size() < n) return std::nullopt;
  const bool suffix = kind == AffixKind::Suffix;
  if (!r.condition.matches(suffix ? word.last(n) : word.first(n))) return std::nullopt;
  // The condition need not mention the removed text, so that is checked separately. The size
  // arithmetic and iterator offsets below rely on the word being at least as long as what is
  // removed.
  if (suffix ? !ends_with(word, r.remove) : !starts_with(word, r.remove)) return std::nullopt;
  CharVec out;
  out.reserve(word.size() - r.remove.size() + r.add.size());
  if (suffix) {
    out.assign(word.begin(), word.end() - static_cast<std::ptrdiff_t>(r.remove.size()));
    out.insert(out.end(), r.add.begin(), r.add.end());
  } else {
    out.assign(r.add.begin(), r.add.end());
    out.insert(out.end(), word.begin() + static_cast<std::ptrdiff_t>(r.remove.size()), word.end());
  }
  return out;
}

WordEntry& existing_entry(WordTable& dest, CharSlice word) {
  WordEntry* entry = dest.find_exact(word_hash(word), word);
  if (entry == nullptr) {
    // The expansion itself inserted this word a moment ago.
    std::fputs("internal error: a derived word vanished from the word table\n", stderr);
    std::abort();
  }
  return *entry;
}

// Metadata for a derived word that applies only if the root meets `if_base`. It holds its own copy
// of the word because the list of derived words is gone by the time it is used.
struct Deferred {
  DictWordMetadata metadata;
  CharVec word;
  DictWordMetadata if_base;
};

}  // namespace

Result<AffixReplacement> compile_affix_replacement(const HumanReadableAffixReplacement& replacement) {
  auto condition = RuneMatcher::parse(replacement.condition);
  if (!condition) return condition.failure();
  return AffixReplacement{chars_from_str(replacement.remove), chars_from_str(replacement.add),
                          std::move(condition).value()};
}

// All or nothing: unreadable text or a single bad condition fails the whole list.
Result<AttributeList> AttributeList::parse(std::string_view annotation_text) {
  auto human = read_annotation_text(annotation_text);
  if (!human) return fail(malformed_json_message(human.error()));
  AttributeList list;
  for (auto& [flag, h] : human.value().affixes) {
    Expansion e;
    e.kind = h.kind;
    e.cross_product = h.cross_product;
    e.target = std::move(h.target);
    e.base_metadata = h.base_metadata;
    for (const auto& r : h.replacements) {
      auto compiled = compile_affix_replacement(r);
      if (!compiled) return fail("An error occurred with a condition: " + compiled.error());
      e.replacements.push_back(std::move(compiled).value());
    }
    list.affixes_.emplace(flag, std::move(e));
  }
  for (auto& [flag, p] : human.value().properties) list.properties_.emplace(flag, std::move(p));
  return list;
}

// Null means the flag is no affix, which callers treat as a flag to skip. The pointer leads into
// this list's own map, so it must not outlive the list.
const Expansion* AttributeList::affix(Char flag) const {
  auto it = affixes_.find(flag);
  return it == affixes_.end() ? nullptr : &it->second;
}

const Property* AttributeList::property(Char flag) const {
  auto it = properties_.find(flag);
  return it == properties_.end() ? nullptr : &it->second;
}

void AttributeList::expand_entries(std::vector<WordListEntry> entries, WordTable& dest) const {
  for (const WordListEntry& entry : entries) expand(entry.word.content(), entry.flags, dest);
}

void AttributeList::expand(CharSlice word, CharSlice flags, WordTable& dest) const {
  dest.reserve(dest.size() + flags.size() + 1);
  const WordId word_id{word_hash(word)};

  DictWordMetadata base;
  // The spelling flags come from this word itself, so a word expanded recursively gets flags for
  // its own spelling and not its root's.
  base.orth_info = orthography_flags(word);
  for (Char flag : flags) {
    if (const Property* p = property(flag)) base.fill_unset_from(p->metadata);
  }

  // Conditional targets wait here because `base` is still growing: a later flag, or an entry
  // already in the table, may decide whether the condition holds.
  std::vector<Deferred> deferred;
  for (Char flag : flags) {
    const Expansion* a = affix(flag);
    if (a == nullptr) continue;
    // Applies to the root even when none of the affix's replacements fits it.
    base.fill_unset_from(a->base_metadata);

    // Derived words of this affix, in the order the replacements made them.
    std::vector<std::pair<CharVec, DictWordMetadata>> derived;
    for (const auto& r : a->replacements) {
      auto d = apply(r, a->kind, word);
      if (!d) continue;
      // Two replacements can derive the same spelling; they then share one item, so their metadata
      // is gathered together and the word is expanded once for this affix.
      auto it = std::find_if(derived.begin(), derived.end(), [&](const auto& p) { return p.first == *d; });
      if (it == derived.end()) {
        derived.emplace_back(*d, DictWordMetadata{});
        // Taken afresh because growing the vector can invalidate the iterator.
        it = derived.end() - 1;
      }
      for (const auto& t : a->target) {
        if (t.if_base) {
          deferred.push_back({t.metadata, *d, *t.if_base});
        } else {
          it->second.fill_unset_from(t.metadata);
        }
      }
    }

    // Without the cross product, derived words go straight into the table and take no further
    // affixes or properties.
    if (!a->cross_product) {
      for (auto& [d, m] : derived) {
        m.derived_from = word_id;
        const std::uint64_t id = word_hash(d);
        if (WordEntry* found = dest.find_exact(id, d)) {
          found->metadata.merge_entry_from(m);
        } else {
          dest.put(id, WordEntry{m, InlineChars::from_chars(d)});
        }
      }
      continue;
    }

    // Derived words carry the propagating properties (all properties after
    // a prefix) and the affixes of the other kind, so a word gets at most
    // one prefix and one suffix.
    CharVec carried;
    for (Char f : flags) {
      const Property* p = property(f);
      if (p != nullptr && (a->kind == AffixKind::Prefix || p->propagate)) carried.push_back(f);
    }
    // Given a prefix flag and a different suffix flag, both cross-product, the suffixed word is
    // expanded with the prefix flag, and the word made from that has no affix flag left, which
    // ends the recursion.
    for (Char f : flags) {
      const Expansion* other = affix(f);
      if (other != nullptr && other->kind != a->kind) carried.push_back(f);
    }
    for (auto& [d, m] : derived) {
      // Must come before the lookup, as it is what inserts the word. Each level sets
      // `derived_from` after its recursive call, so the field names the word one step up, not the
      // first root.
      expand(d, carried, dest);
      WordEntry& entry = existing_entry(dest, d);
      entry.metadata.fill_unset_from(m);
      entry.metadata.derived_from = word_id;
    }
  }

  // An earlier entry or another derivation may have stored this word already, so its metadata is
  // merged in before the word is put again.
  if (const WordEntry* found = dest.find_exact(word_id.hash, word)) base.merge_entry_from(found->metadata);
  dest.put(word_id.hash, WordEntry{base, InlineChars::from_chars(word)});

  for (const auto& d : deferred) {
    // The condition is met when combining `base` with `if_base` gives back `base` unchanged. All
    // derived words are in the table by now, so the lookup finds them.
    if (base.fill_unset_into(d.if_base) == base) existing_entry(dest, d.word).metadata.fill_unset_from(d.metadata);
  }
}

}  // namespace corvel
