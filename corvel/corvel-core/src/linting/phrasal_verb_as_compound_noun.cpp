#include "corvel/core/linting/phrasal_verb_as_compound_noun.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "corvel/core/spell/word_hash.h"

namespace corvel {

namespace {

struct Particle {
  std::u32string_view text;
  std::size_t shortest_word;  // a shorter word ending in it is no compound ("on", "up")
};

// In the order they are tried.
constexpr std::array<Particle, 9> kParticles = {{
    {U"around", 6}, {U"back", 4}, {U"down", 4}, {U"in", 2}, {U"on", 2},
    {U"off", 3}, {U"out", 3}, {U"over", 4}, {U"up", 2},
}};

// Nouns that only look like a verb and "on": "gall", "drag" and "wag" are
// verbs, but these words were never built from them.
constexpr std::array<std::u32string_view, 3> kNeverCompounds = {U"gallon", U"dragon", U"wagon"};

struct CompoundUse {
  std::u32string_view compound;
  std::vector<std::u32string_view> nouns;
};

// Compounds before the nouns they qualify, as the noun they are.
const std::array<CompoundUse, 12>& compound_uses() {
  static const std::array<CompoundUse, 12> table = {{
      {U"backup", {U"file", U"images", U"link", U"links", U"location", U"plan", U"sites", U"snapshots"}},
      {U"callback", {U"function", U"handlers"}},
      {U"layout", {U"estimation"}},
      {U"markup", {U"language", U"languages"}},
      {U"mouseover", {U"hints"}},
      {U"playback", {U"latency", U"speed"}},
      {U"plugin", {U"architecture", U"classes", U"development", U"developer", U"docs", U"ecosystem", U"files",
                   U"interface", U"name", U"packages", U"suite", U"support"}},
      {U"popup", {U"window"}},
      {U"rollout", {U"logic", U"status"}},
      {U"startup", {U"environments"}},
      {U"throwback", {U"machine"}},
      {U"workout", {U"constraints", U"preference"}},
  }};
  return table;
}

std::u32string_view view(CharSlice chars) { return {chars.data(), chars.size()}; }

bool ascii_lower_is(CharSlice word, std::u32string_view lower) {
  return word.size() == lower.size() && std::equal(word.begin(), word.end(), lower.begin(), [](Char a, Char b) {
           return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b;
         });
}

// The word on one side of token `i`: one white-space token away, no more.
std::optional<std::size_t> neighbour(TokenSlice tokens, std::size_t i, bool before) {
  if (before) {
    if (i < 2 || !tokens[i - 1].kind.is_whitespace() || !tokens[i - 2].kind.is_word()) return std::nullopt;
    return i - 2;
  }
  if (i + 2 >= tokens.size() || !tokens[i + 1].kind.is_whitespace() || !tokens[i + 2].kind.is_word())
    return std::nullopt;
  return i + 2;
}

bool is_plural_noun(const DictWordMetadata& m) { return m.noun && holds(m.noun->is_plural); }

// Whether what stands before the word leaves room for a verb.
bool previous_allows_verb(TokenSlice tokens, std::size_t p, const Document& document) {
  const DictWordMetadata* m = tokens[p].kind.word_metadata();
  if (m == nullptr || m->adjective || m->determiner || (m->noun && !is_plural_noun(*m))) return false;
  const CharSlice text = document.token_chars(tokens[p]);
  if (ascii_lower_is(text, U"settings")) return false;
  if (m->preposition && !ascii_lower_is(text, U"to")) return false;
  // "cables and setup", "a, b and setup": an item of a list of nouns.
  if (m->conjunction && p > 0) {
    const Token& before = tokens[p - 1];
    if (before.kind.is_punct(PunctKind::Comma)) return false;
    if (before.kind.is_whitespace() && p > 1) {
      const Token& item = tokens[p - 2];
      if (item.kind.is_punct(PunctKind::Comma)) return false;
      const DictWordMetadata* im = item.kind.word_metadata();
      if (im != nullptr && im->noun) return false;
    }
  }
  return true;
}

bool next_allows_verb(const Token& next, std::u32string_view compound_lower, const Document& document) {
  const DictWordMetadata* m = next.kind.word_metadata();
  if (m == nullptr) return true;
  const CharSlice text = document.token_chars(next);
  if (m->pronoun && (ascii_lower_is(text, U"that") || ascii_lower_is(text, U"which"))) return false;
  if (m->noun) {
    const CharVec lower = chars_to_lowercase(text);
    for (const CompoundUse& use : compound_uses()) {
      if (use.compound != compound_lower) continue;
      if (std::find(use.nouns.begin(), use.nouns.end(), view(lower)) != use.nouns.end()) return false;
    }
  }
  return true;
}

}  // namespace

std::string PhrasalVerbAsCompoundNoun::description() const {
  return "This rule looks for phrasal verbs written as compound nouns.";
}

std::vector<Lint> PhrasalVerbAsCompoundNoun::lint(const Document& document) {
  std::vector<Lint> out;
  const TokenSlice tokens = document.tokens();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const DictWordMetadata* m = tokens[i].kind.word_metadata();
    if (m == nullptr || !m->noun || holds(m->noun->is_proper) || m->verb) continue;
    const CharSlice word = document.token_chars(tokens[i]);
    const std::u32string_view text = view(word);
    const Particle* particle = nullptr;
    for (const Particle& p : kParticles) {
      if (text.size() >= p.shortest_word && text.ends_with(p.text)) {
        particle = &p;
        break;
      }
    }
    if (particle == nullptr) continue;
    if (std::any_of(word.begin(), word.end(), [](Char c) { return c == ' ' || c == '-' || c == '\'' || c == 0x2019; }))
      continue;
    const CharVec lower = chars_to_lowercase(word);
    if (std::find(kNeverCompounds.begin(), kNeverCompounds.end(), view(lower)) != kNeverCompounds.end()) continue;

    // The neighbours' tests come before the dictionary's: they are cheap,
    // and turn away most nouns (after a determiner, an adjective or a
    // preposition). Each test only turns a word away.
    const std::optional<std::size_t> previous = neighbour(tokens, i, true);
    const std::optional<std::size_t> next = neighbour(tokens, i, false);
    if (!previous && !next) continue;
    if (previous) {
      if (!previous_allows_verb(tokens, *previous, document)) continue;
    } else if (const DictWordMetadata* nm = tokens[*next].kind.word_metadata(); nm != nullptr && nm->preposition) {
      continue;  // "Setup of the system" opens a sentence as a noun
    }
    if (next && !next_allows_verb(tokens[*next], view(lower), document)) continue;
    const CharSlice stem = word.first(word.size() - particle->text.size());
    const CharSlice particle_chars = word.last(particle->text.size());
    CharVec open(stem.begin(), stem.end());
    open.push_back(' ');
    open.insert(open.end(), particle_chars.begin(), particle_chars.end());
    const DictWordMetadata* stem_entry = stem.empty() ? nullptr : dictionary_->word_metadata(stem);
    const DictWordMetadata* open_entry = dictionary_->word_metadata(open);
    const bool open_is_verb = open_entry != nullptr && open_entry->verb.has_value();
    if (!open_is_verb && (stem_entry == nullptr || !stem_entry->verb)) continue;
    Lint lint;
    lint.span = tokens[i].span;
    lint.lint_kind = LintKind::WordChoice;
    lint.priority = 63;
    lint.suggestions.push_back(Suggestion::replace_with(std::move(open)));
    lint.message = open_is_verb ? "This word should be a phrasal verb, not a compound noun."
                                : "This word might be a phrasal verb rather than a compound noun.";
    out.push_back(std::move(lint));
  }
  return out;
}

}  // namespace corvel
