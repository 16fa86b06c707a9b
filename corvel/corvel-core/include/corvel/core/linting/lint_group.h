#pragma once
// A named set of rules with their on/off states, run over a document with
// a cache of each chunk's expression-rule findings.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "corvel/core/base/inline_chars.h"
#include "corvel/core/linting/expr_linter.h"
#include "corvel/core/linting/linter.h"
#include "corvel/core/linting/noun_phrase_gate.h"
#include "corvel/core/linting/rule_start_index.h"

namespace corvel {

class Dictionary;
enum class Dialect : std::uint8_t;

enum class RuleState : std::uint8_t { Off, On, Unset };

class LintGroup;

class LintGroupSettings {
public:
  /// Records On (true) or Off (false) for any name, replacing its state.
  void set_rule(const std::string& name, bool on);
  /// Gives every rule name of the group one state; Unset removes the entry.
  /// Names that no rule bears keep their states.
  static void set_all(LintGroup& group, RuleState state);
  /// Only a name recorded as On runs.
  bool is_enabled(const std::string& name) const;
  /// Takes over the other table's On and Off states, then marks every
  /// entry of the other table Unset.
  void merge_from(LintGroupSettings& other);
  /// A digest of every name with its state, seeded; the same entries give
  /// the same digest whatever order they were recorded in.
  std::uint64_t digest(std::uint64_t seed) const;

  const std::unordered_map<std::string, RuleState>& states() const { return states_; }

private:
  std::unordered_map<std::string, RuleState> states_;
};

/// A chunk's chars and the digest of the settings it was linted under.
/// Chunks of up to 16 chars make their key without a heap allocation.
struct ChunkKey {
  InlineChars chars;
  std::uint64_t settings_digest = 0;
  bool operator==(const ChunkKey&) const = default;
};

using RuleResults = std::map<std::string, std::vector<Lint>>;

/// Least recently used cache of chunk results.
class ChunkCache {
public:
  static constexpr std::size_t kCapacity = 1000;
  ChunkCache() = default;
  // The index points into the list: a copy would point into the original.
  ChunkCache(const ChunkCache&) = delete;
  ChunkCache& operator=(const ChunkCache&) = delete;
  ChunkCache(ChunkCache&&) = default;
  ChunkCache& operator=(ChunkCache&&) = default;
  /// A key with its hash, worked out once for a chunk that is looked up
  /// and, when absent, stored: each chunk of a check is both.
  struct HashedKey {
    ChunkKey key;
    std::size_t hash;
  };
  static HashedKey hashed(ChunkKey key) {
    const std::size_t hash = hash_of(key);
    return HashedKey{std::move(key), hash};
  }
  /// The entry, made the most recent; null when absent.
  const RuleResults* get(const ChunkKey& key) { return get(Probe{&key, hash_of(key)}); }
  const RuleResults* get(const HashedKey& key) { return get(Probe{&key.key, key.hash}); }
  /// Stores (or replaces) an entry; past the capacity the least recently
  /// used one goes first.
  void put(ChunkKey key, RuleResults value) { put(hashed(std::move(key)), std::move(value)); }
  void put(HashedKey key, RuleResults value);
  std::size_t size() const { return index_.size(); }

private:
  // Each entry holds its key once, with the key's hash: the index finds an
  // entry through its place in the list, and a chunk's chars are hashed
  // once to look it up and once to store it, never again as it is pushed
  // out.
  struct Entry {
    ChunkKey key;
    std::size_t hash;
    RuleResults results;
  };
  using Place = std::list<Entry>::iterator;
  static std::size_t hash_of(const ChunkKey& key);
  // A key looked for, with its hash worked out once.
  struct Probe {
    const ChunkKey* key;
    std::size_t hash;
  };
  const RuleResults* get(const Probe& probe);
  struct PlaceHash {
    using is_transparent = void;
    std::size_t operator()(const Place& place) const { return place->hash; }
    std::size_t operator()(const Probe& probe) const { return probe.hash; }
  };
  struct PlaceEqual {
    using is_transparent = void;
    bool operator()(const Place& a, const Place& b) const { return a == b; }
    bool operator()(const Probe& probe, const Place& place) const { return same(probe, place); }
    bool operator()(const Place& place, const Probe& probe) const { return same(probe, place); }
    static bool same(const Probe& probe, const Place& place) {
      return place->hash == probe.hash && place->key == *probe.key;
    }
  };
  std::list<Entry> recency_;  // most recent first
  std::unordered_set<Place, PlaceHash, PlaceEqual> index_;
};

/// How expression rules are searched over a chunk: only at the cursors
/// where each can start (through the start index), or at every cursor.
/// Both give the same findings; the plain scan is kept to show it.
enum class ExprSearch : std::uint8_t { Indexed, EveryCursor };

/// Seconds each rule took in the runs it was given to, by name: a
/// whole-text rule's run, an expression rule's searches and findings over
/// every chunk it ran in (a chunk answered from the cache costs it
/// nothing).
using RuleSeconds = std::map<std::string, double>;

class LintGroup {
public:
  LintGroupSettings settings;
  ExprSearch expr_search = ExprSearch::Indexed;
  /// When set, every run adds each rule's time to it (for a benchmark that
  /// shows what each rule costs of the whole; the clock is read around
  /// every rule of every chunk, so it is left unset otherwise).
  RuleSeconds* rule_seconds = nullptr;
  ChunkCache chunk_cache;
  std::map<std::string, std::unique_ptr<Linter>> linters;
  std::map<std::string, std::unique_ptr<ExprLinter>> expr_linters;
  std::uint64_t digest_seed = 0;

  /// No rules, no states, an empty cache and a fresh digest seed.
  static LintGroup new_empty();

  /// The curated group: every rule of the engine under its name with its
  /// default state. Whole sources come first, in a fixed order, merged with
  /// their rules on (the stored rule-language rules, the phrase-pair
  /// corrections, the proper-noun rules of the place-name table, the
  /// closed compounds, the initialisms);
  /// then the named rules, registered one by one (`register_named_rule`),
  /// the spelling rule last. Each rule that looks words up keeps its own
  /// reference to `dictionary`; the build keeps none once it returns. The
  /// dialect-taking rules get `dialect` (today `SpellCheck`). No error
  /// result: built-in data that does not read is a broken invariant and
  /// throws, and no half-built group is handed out.
  static LintGroup build_curated(std::shared_ptr<const Dictionary> dictionary, Dialect dialect);

  /// Refused (false) when either map already holds the name.
  bool insert_linter(const std::string& name, std::unique_ptr<Linter> rule);
  bool insert_expr_linter(const std::string& name, std::unique_ptr<ExprLinter> rule);
  /// Moves every rule and set state of `other` here; a rule of the same
  /// name here gives way. `other` is left without rules.
  void merge_from(LintGroup& other);

  /// Each enabled rule's findings by name: whole-document rules first under
  /// a name, then expression rules chunk by chunk (from the cache when the
  /// chunk's chars and the settings are unchanged). A document whose
  /// sentences were chunked for noun phrases only through a gate
  /// (`Document::noun_phrase_gate`) is linted only when that gate decides
  /// as this group's `noun_phrase_gate` does now; otherwise a rule could
  /// look for flags where none were set, and nothing is linted or cached
  /// (an `InvariantError`).
  RuleResults lints_by_rule(const Document& document);
  /// The lists of `lints_by_rule` joined in rule-name order, unsorted.
  std::vector<Lint> lint(const Document& document);

  /// The index over the enabled expression rules as they stand (rule n of
  /// the index is the nth of them in name order), remade when a rule was
  /// added, taken, replaced, switched on or off since it was last made: a
  /// check looks its tokens up among the rules that run, and no others.
  const RuleStartIndex& start_index();

  /// The gate over the enabled rules that read noun-phrase flags (the
  /// expression rules' `noun_phrase_reach`, the whole-text rules'
  /// `reads_noun_phrases`), remade like the start index when the rules that
  /// run change: a document made through it (`new_document_for`) has its
  /// sentences chunked where these rules can need the flags, and gives the
  /// findings of a document chunked throughout.
  const NounPhraseGate& noun_phrase_gate();

private:
  const RuleStartIndex& index_over(std::vector<const ExprLinter*> rules);

  std::unique_ptr<RuleStartIndex> start_index_;
  std::vector<const ExprLinter*> start_index_rules_;
  std::vector<std::vector<std::uint32_t>> cursors_;
  std::vector<std::uint32_t> touched_;
  // Which enabled whole-text rules can find anything in a document.
  const RuleStartIndex& linter_gate(std::vector<const Linter*> rules);
  std::unique_ptr<RuleStartIndex> linter_gate_;
  std::vector<const Linter*> linter_gate_rules_;
  std::vector<std::vector<std::uint32_t>> gate_cursors_;
  std::vector<std::uint32_t> gate_touched_;
  // The noun-phrase gate and the enabled rules it was made over.
  std::unique_ptr<NounPhraseGate> noun_phrase_gate_;
  std::vector<const ExprLinter*> noun_phrase_expr_rules_;
  std::vector<const Linter*> noun_phrase_rules_;
};

}  // namespace corvel
