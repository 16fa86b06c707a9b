#include "corvel/core/linting/lint_group.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "corvel/core/base/invariant.h"
#include "corvel/core/document/sentence_iter.h"

namespace corvel {
namespace {

// Adds the time from its making to its end to `into`, when there is one.
class RuleClock {
public:
  RuleClock(RuleSeconds* into, const std::string& name) : into_(into), name_(&name) {
    if (into_) start_ = std::chrono::steady_clock::now();
  }
  ~RuleClock() {
    if (into_) (*into_)[*name_] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  RuleClock(const RuleClock&) = delete;
  RuleClock& operator=(const RuleClock&) = delete;

private:
  RuleSeconds* into_;
  const std::string* name_;
  std::chrono::steady_clock::time_point start_;
};

std::uint64_t fresh_seed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// FNV-1a over bytes, started from a seed.
struct Hasher {
  std::uint64_t state;
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      state ^= p[i];
      state *= 0x100000001b3ULL;
    }
  }
};

void shift(RuleResults& results, std::size_t by) {
  for (auto& [name, lints] : results) {
    for (Lint& lint : lints) {
      lint.span.start += by;
      lint.span.end += by;
    }
  }
}

}  // namespace

void LintGroupSettings::set_rule(const std::string& name, bool on) {
  states_[name] = on ? RuleState::On : RuleState::Off;
}

void LintGroupSettings::set_all(LintGroup& group, RuleState state) {
  std::vector<std::string> names;
  for (const auto& [name, rule] : group.linters) names.push_back(name);
  for (const auto& [name, rule] : group.expr_linters) names.push_back(name);
  for (const std::string& name : names) {
    if (state == RuleState::Unset) {
      group.settings.states_.erase(name);
    } else {
      group.settings.states_[name] = state;
    }
  }
}

bool LintGroupSettings::is_enabled(const std::string& name) const {
  auto it = states_.find(name);
  return it != states_.end() && it->second == RuleState::On;
}

void LintGroupSettings::merge_from(LintGroupSettings& other) {
  for (auto& [name, state] : other.states_) {
    if (state != RuleState::Unset) states_[name] = state;
    state = RuleState::Unset;
  }
}

std::uint64_t LintGroupSettings::digest(std::uint64_t seed) const {
  std::vector<const std::pair<const std::string, RuleState>*> entries;
  for (const auto& entry : states_) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
  Hasher h{seed ^ 0xcbf29ce484222325ULL};
  for (const auto* entry : entries) {
    const std::uint64_t len = entry->first.size();
    h.bytes(&len, sizeof len);
    h.bytes(entry->first.data(), entry->first.size());
    const auto state = static_cast<std::uint8_t>(entry->second);
    h.bytes(&state, 1);
  }
  return h.state;
}

std::size_t ChunkCache::hash_of(const ChunkKey& key) {
  // A char at a time, not a byte: every chunk of a check is hashed as it
  // is looked up and stored.
  std::uint64_t h = 0xcbf29ce484222325ULL ^ key.settings_digest;
  for (Char c : key.chars.content()) h = (((h << 5) | (h >> 59)) ^ c) * 0x9e3779b97f4a7c15ULL;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

const RuleResults* ChunkCache::get(const Probe& probe) {
  auto it = index_.find(probe);
  if (it == index_.end()) return nullptr;
  recency_.splice(recency_.begin(), recency_, *it);
  return &(*it)->results;
}

void ChunkCache::put(HashedKey key, RuleResults value) {
  if (auto it = index_.find(Probe{&key.key, key.hash}); it != index_.end()) {
    (*it)->results = std::move(value);
    recency_.splice(recency_.begin(), recency_, *it);
    return;
  }
  if (index_.size() >= kCapacity) {
    index_.erase(std::prev(recency_.end()));
    recency_.pop_back();
  }
  recency_.push_front(Entry{std::move(key.key), key.hash, std::move(value)});
  index_.insert(recency_.begin());
}

LintGroup LintGroup::new_empty() {
  LintGroup group;
  group.digest_seed = fresh_seed();
  return group;
}

bool LintGroup::insert_linter(const std::string& name, std::unique_ptr<Linter> rule) {
  if (linters.contains(name) || expr_linters.contains(name)) return false;
  linters.emplace(name, std::move(rule));
  return true;
}

bool LintGroup::insert_expr_linter(const std::string& name, std::unique_ptr<ExprLinter> rule) {
  if (linters.contains(name) || expr_linters.contains(name)) return false;
  expr_linters.emplace(name, std::move(rule));
  start_index_.reset();
  return true;
}

void LintGroup::merge_from(LintGroup& other) {
  settings.merge_from(other.settings);
  auto taken = std::move(other.linters);
  other.linters.clear();
  for (auto& [name, rule] : taken) linters[name] = std::move(rule);
  auto taken_expr = std::move(other.expr_linters);
  other.expr_linters.clear();
  for (auto& [name, rule] : taken_expr) expr_linters[name] = std::move(rule);
  start_index_.reset();
}

const RuleStartIndex& LintGroup::start_index() {
  std::vector<const ExprLinter*> rules;
  rules.reserve(expr_linters.size());
  for (const auto& [name, rule] : expr_linters) {
    if (settings.is_enabled(name)) rules.push_back(rule.get());
  }
  return index_over(std::move(rules));
}

const RuleStartIndex& LintGroup::index_over(std::vector<const ExprLinter*> rules) {
  if (!start_index_ || rules != start_index_rules_) {
    start_index_ = std::make_unique<RuleStartIndex>(rules);
    start_index_rules_ = std::move(rules);
  }
  return *start_index_;
}

const RuleStartIndex& LintGroup::linter_gate(std::vector<const Linter*> rules) {
  if (!linter_gate_ || rules != linter_gate_rules_) {
    std::vector<StartSet> starts;
    starts.reserve(rules.size());
    for (const Linter* rule : rules) starts.push_back(rule->start_set());
    linter_gate_ = std::make_unique<RuleStartIndex>(RuleStartIndex::of_start_sets(starts));
    linter_gate_rules_ = std::move(rules);
  }
  return *linter_gate_;
}

const NounPhraseGate& LintGroup::noun_phrase_gate() {
  std::vector<const ExprLinter*> expr_rules;
  std::vector<const Linter*> rules;
  for (const auto& [name, rule] : expr_linters) {
    if (settings.is_enabled(name)) expr_rules.push_back(rule.get());
  }
  for (const auto& [name, rule] : linters) {
    if (settings.is_enabled(name)) rules.push_back(rule.get());
  }
  if (!noun_phrase_gate_ || expr_rules != noun_phrase_expr_rules_ || rules != noun_phrase_rules_) {
    std::vector<NounPhraseReach> reaches;
    for (const ExprLinter* rule : expr_rules) {
      if (std::optional<NounPhraseReach> reach = rule->noun_phrase_reach()) reaches.push_back(std::move(*reach));
    }
    const bool whole_text_reader =
        std::any_of(rules.begin(), rules.end(), [](const Linter* rule) { return rule->reads_noun_phrases(); });
    noun_phrase_gate_ = std::make_unique<NounPhraseGate>(reaches, whole_text_reader);
    noun_phrase_expr_rules_ = std::move(expr_rules);
    noun_phrase_rules_ = std::move(rules);
  }
  return *noun_phrase_gate_;
}

RuleResults LintGroup::lints_by_rule(const Document& document) {
  // A cached chunk's findings are taken for any chunk of the same chars:
  // none may have been found with flags missing where a rule read them.
  if (const std::optional<std::uint64_t> gate = document.noun_phrase_gate();
      gate && *gate != noun_phrase_gate().digest()) {
    invariant_failure(
        "A document whose noun phrases were chunked for other rules was linted: make it through this group's "
        "gate.");
  }
  RuleResults results;
  std::vector<std::pair<const std::string*, Linter*>> whole;
  for (const auto& [name, rule] : linters) {
    if (settings.is_enabled(name)) whole.emplace_back(&name, rule.get());
  }
  // Whole-text rules that say where their matches start (the closed
  // compounds, one rule per rare phrase) run only over a document holding
  // such a token: one walk over the tokens finds which do, instead of a
  // walk of each rule's own.
  const RuleStartIndex* gate = nullptr;
  if (expr_search == ExprSearch::Indexed && !whole.empty()) {
    std::vector<const Linter*> rules;
    rules.reserve(whole.size());
    for (const auto& [name, rule] : whole) rules.push_back(rule);
    gate = &linter_gate(std::move(rules));
    for (auto& list : gate_cursors_) list.clear();
    gate_touched_.clear();
    gate->collect(document.tokens(), document.source(), gate_cursors_, gate_touched_);
  }
  for (std::size_t n = 0; n < whole.size(); ++n) {
    const auto& [name, rule] = whole[n];
    const RuleClock clock(rule_seconds, *name);
    if (gate && gate->selective(n)) {
      // No token it can start at: nothing to find.
      results[*name] = gate_cursors_[n].empty() ? std::vector<Lint>{} : rule->lint_from(document, gate_cursors_[n]);
      continue;
    }
    results[*name] = rule->lint(document);
  }
  // The settings cannot change during a run: one digest serves every chunk,
  // and the enabled expression rules are found once, not once per chunk.
  const std::uint64_t digest = settings.digest(digest_seed);
  struct Enabled {
    const std::string* name;
    const ExprLinter* rule;
    std::size_t position;  // in the start index
  };
  std::vector<Enabled> enabled;
  std::vector<const ExprLinter*> enabled_rules;
  for (const auto& [name, rule] : expr_linters) {
    if (!settings.is_enabled(name)) continue;
    enabled.push_back({&name, rule.get(), enabled.size()});
    enabled_rules.push_back(rule.get());
  }
  const RuleStartIndex* index =
      expr_search == ExprSearch::Indexed && !enabled.empty() ? &index_over(std::move(enabled_rules)) : nullptr;
  std::vector<const Enabled*> every, unindexed, chosen;
  for (const Enabled& e : enabled) {
    every.push_back(&e);
    if (!index || (!index->selective(e.position) && !index->filtered(e.position))) unindexed.push_back(&e);
  }
  // The lists are kept from chunk to chunk and run to run; a run starts
  // with all of them empty, whatever index the last one used.
  for (auto& list : cursors_) list.clear();
  touched_.clear();
  bool any_chunk = false;
  ClauseIter chunks(document.tokens());
  while (auto chunk = chunks.next()) {
    any_chunk = true;
    const Span span = *tokens_span(*chunk);
    const CharSlice chars = document.span_content(span);
    ChunkCache::HashedKey key = ChunkCache::hashed(ChunkKey{InlineChars::from_chars(chars), digest});
    // A chunk's results hold only the rules that found something there:
    // most rules find nothing in most chunks, and an empty list per rule
    // per chunk, stored and copied, would cost more than the rules.
    RuleResults found;
    if (const RuleResults* cached = chunk_cache.get(key)) {
      // The stored lists stay relative to their chunk; only the copy moves.
      found = *cached;
    } else {
      // Only the rules some token of the chunk can start (or, for a rule
      // whose start cannot be known, that the chunk holds a token it
      // needs) and those the index knows nothing of are run.
      const std::vector<const Enabled*>* to_run = &every;
      if (index) {
        index->collect(*chunk, document.source(), cursors_, touched_);
        std::sort(touched_.begin(), touched_.end());
        chosen.clear();
        std::size_t t = 0;
        for (const Enabled* e : unindexed) {
          for (; t < touched_.size() && touched_[t] < e->position; ++t) chosen.push_back(&enabled[touched_[t]]);
          chosen.push_back(e);
        }
        // The lists past the rules' own are the needs of gated rules.
        for (; t < touched_.size() && touched_[t] < enabled.size(); ++t) chosen.push_back(&enabled[touched_[t]]);
        to_run = &chosen;
      }
      for (const Enabled* ep : *to_run) {
        const Enabled& e = *ep;
        const RuleClock clock(rule_seconds, *e.name);
        std::vector<Lint> lints;
        if (index && index->selective(e.position)) {
          const std::vector<std::uint32_t>& cursors = cursors_[e.position];
          if (cursors.empty()) continue;  // no place it can start
          if (index->gated(e.position) && cursors_[index->needs_list(e.position)].empty()) {
            continue;  // none of the words it needs is here
          }
          // The list is only read: it keeps its room for the next chunk.
          MatchIter matches(e.rule->expr(), *chunk, document.source(), cursors);
          lints = e.rule->lint_chunk(*chunk, document.source(), span.start, matches);
        } else if (index && index->filtered(e.position) && cursors_[e.position].empty()) {
          continue;  // none of the tokens it needs is here
        } else {
          lints = e.rule->lint_chunk(*chunk, document.source(), span.start,
                                     e.rule->expr().iter_matches(*chunk, document.source()));
        }
        if (!lints.empty()) found.emplace(*e.name, std::move(lints));
      }
      chunk_cache.put(std::move(key), found);
    }
    shift(found, span.start);
    for (auto& [name, lints] : found) {
      auto& into = results[name];
      into.insert(into.end(), std::make_move_iterator(lints.begin()), std::make_move_iterator(lints.end()));
    }
  }
  // Every enabled expression rule answers once a chunk was linted, with an
  // empty list where it found nothing.
  if (any_chunk) {
    for (const Enabled& e : enabled) results.try_emplace(*e.name);
  }
  return results;
}

std::vector<Lint> LintGroup::lint(const Document& document) {
  std::vector<Lint> out;
  for (auto& [name, lints] : lints_by_rule(document)) {
    out.insert(out.end(), std::make_move_iterator(lints.begin()), std::make_move_iterator(lints.end()));
  }
  return out;
}

}  // namespace corvel
