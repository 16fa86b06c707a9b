/*
 * Turns lists of wrong phrases and their corrections into lint rules. The embedded text is cut
 * into rows once, each row becomes one PhraseCorrectionLinter, and add_all gathers them in a group
 * with the rules switched on. A linter's expression tries its phrases at a cursor and returns the
 * longest match; lint_from_match then compares the matched text with the same pairs and sets to
 * find the suggestions. The linters borrow those lists, so the rows have to outlive them, which
 * the function-local static sees to.
 */
#include "corvel/core/linting/phrase_pair_corrections.h"

#include <memory>
#include <vector>

#include "corvel/core/base/invariant.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/expr/start_set.h"
#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/linter.h"
#include "match_lint.h"
#include "phrase_map_rows.h"

namespace corvel {

namespace {

// Pairs come first, then the sets, in list order. That order decides ties in WrongPhrases::run,
// where the later of two equally long matches is kept.
std::vector<ExprBox> wrong_phrases(std::span<const PhrasePair> pairs,
                                   std::span<const PhraseSet> sets) {
  std::vector<ExprBox> out;
  for (const auto& pair : pairs) out.push_back(box(FixedPhrase::of_text(pair.wrong)));
  for (const auto& set : sets) {
    for (const std::string& wrong : set.wrong) out.push_back(box(FixedPhrase::of_text(wrong)));
  }
  return out;
}

struct Row {
  std::string name;
  std::optional<LintKind> kind;
  std::string message;
  std::string description;
  std::vector<PhrasePair> pairs;
  std::vector<PhraseSet> sets;
};

// A `rule` line opens a row and the lines below it fill that row through rows.back(), so a `rule`
// line has to come first. The fixed fields are read with at(), which throws when one is missing; a
// line with an unknown first field is passed over.
std::vector<Row> read_rows(std::string_view text) {
  std::vector<Row> rows;
  for (const auto& line : phrase_map_rows::read(text)) {
    const std::string_view field = line[0];
    if (field == "rule") {
      rows.push_back(Row{.name = std::string(line.at(1))});
      continue;
    }
    Row& row = rows.back();
    if (field == "kind") {
      row.kind = lint_kind_from_name(line.at(1));
    } else if (field == "message") {
      row.message = line.at(1);
    } else if (field == "description") {
      row.description = line.at(1);
    } else if (field == "pair") {
      row.pairs.push_back({std::string(line.at(1)), std::string(line.at(2))});
    } else if (field == "set") {
      PhraseSet set;
      // Fields before `>` are wrong phrases, those after it right ones: `set`, `a`, `b`, `>`, `c`
      // gives wrong {a, b} and right {c}.
      bool right = false;
      for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == ">") {
          right = true;
        } else {
          (right ? set.right : set.wrong).emplace_back(line[i]);
        }
      }
      row.sets.push_back(std::move(set));
    }
  }
  return rows;
}

// Read once per process; the rules borrow their phrase lists from here.
const std::vector<Row>& built_in_rows() {
  static const std::vector<Row> rows = read_rows(embedded::phrase_pairs);
  return rows;
}

}  // namespace

// Sorts the phrases by how they can be found: one whose start set names only words goes under each
// of those words, any other goes into everywhere_ and is tried at every cursor. Indices are added
// in ascending order, which run relies on when it merges the two lists.
PhraseCorrectionLinter::WrongPhrases::WrongPhrases(std::vector<ExprBox> alternatives)
    : alternatives_(std::move(alternatives)) {
  for (std::size_t n = 0; n < alternatives_.size(); ++n) {
    const auto index = static_cast<std::uint32_t>(n);
    const StartSet set = alternatives_[n]->start_set();
    // A phrase may be filed by words alone only if nothing else can start it; with a tag, kind,
    // record or opening condition as well, a lookup by first word could miss a match.
    if (!set.is_selective() || set.tags || set.kinds || !set.records.empty() || set.at_opening || set.words.empty()) {
      everywhere_.push_back(index);
      continue;
    }
    for (const std::u32string& key : set.words) {
      std::vector<std::uint32_t>& list = by_first_word_[key];
      // Indices arrive in ascending order, so comparing with the last entry is enough to keep a
      // phrase from being listed twice under one key.
      if (list.empty() || list.back() != index) list.push_back(index);
    }
  }
}

std::optional<TokenSpan> PhraseCorrectionLinter::WrongPhrases::run(std::size_t cursor, TokenSlice tokens,
                                                                   CharSlice source) const {
  const std::vector<std::uint32_t>* keyed = nullptr;
  if (cursor < tokens.size() && tokens[cursor].kind.is_word()) {
    thread_local std::u32string key;
    start_key_of(span_content(tokens[cursor].span, source), key);
    if (auto found = by_first_word_.find(key); found != by_first_word_.end()) keyed = &found->second;
  }
  std::optional<TokenSpan> best;
  auto try_one = [&](std::uint32_t n) {
    auto m = alternatives_[n]->run(cursor, tokens, source);
    if (m && (!best || m->len() >= best->len())) best = m;
  };
  // Both lists ascend; walked together they keep the phrases' order, so
  // of equal matches the later phrase wins, as over the whole list.
  std::size_t k = 0, e = 0;
  // With keyed {1, 4} and everywhere {2} the calls are 1, 2, 4. No index is in both lists, since
  // the constructor files a phrase in just one of them.
  const std::size_t keyed_count = keyed ? keyed->size() : 0;
  while (k < keyed_count || e < everywhere_.size()) {
    if (e == everywhere_.size() || (k < keyed_count && (*keyed)[k] < everywhere_[e])) {
      try_one((*keyed)[k++]);
    } else {
      try_one(everywhere_[e++]);
    }
  }
  return best;
}

// The union over the phrases. Once a part makes it `any`, further parts cannot narrow it, so the
// loop stops.
StartSet PhraseCorrectionLinter::WrongPhrases::start_set() const {
  StartSet set = StartSet::none();
  for (const ExprBox& a : alternatives_) {
    set.unite(a->start_set());
    if (set.any) break;
  }
  return set;
}

StartSet PhraseCorrectionLinter::WrongPhrases::needs_set() const {
  StartSet set = StartSet::none();
  for (const ExprBox& a : alternatives_) {
    set.unite(a->needs_set());
    if (set.any) break;
  }
  return set;
}

PhraseCorrectionLinter::PhraseCorrectionLinter(std::span<const PhrasePair> pairs,
                                               std::span<const PhraseSet> sets, std::string message,
                                               std::string description, std::optional<LintKind> kind)
    : description_(std::move(description)),
      expr_(wrong_phrases(pairs, sets)),
      message_(std::move(message)),
      pairs_(pairs),
      sets_(sets),
      kind_(kind.value_or(LintKind::Miscellaneous)) {}

PhraseCorrectionLinter PhraseCorrectionLinter::from_pairs(std::span<const PhrasePair> pairs,
                                                          std::string message, std::string description,
                                                          std::optional<LintKind> kind) {
  return PhraseCorrectionLinter(pairs, {}, std::move(message), std::move(description), kind);
}

PhraseCorrectionLinter PhraseCorrectionLinter::from_sets(std::span<const PhraseSet> sets,
                                                         std::string message, std::string description,
                                                         std::optional<LintKind> kind) {
  return PhraseCorrectionLinter({}, sets, std::move(message), std::move(description), kind);
}

std::optional<Lint> PhraseCorrectionLinter::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.empty()) return std::nullopt;
  const Span span = match_lint::span_of(matched);
  const CharSlice text = span_content(span, source);
  // The pattern lets any white space through; the written phrase must be
  // exactly the wrong one, so two spaces or a line break give nothing.
  std::vector<Suggestion> suggestions = rule_support::PhrasePairCorrections::pair_suggestions(pairs_, text);
  for (Suggestion& s : rule_support::PhrasePairCorrections::set_suggestions(sets_, text)) suggestions.push_back(std::move(s));
  if (suggestions.empty()) return std::nullopt;
  return match_lint::make(span, kind_, 31, message_, std::move(suggestions));
}

namespace PhrasePairCorrections {
LintGroup add_all() {
  LintGroup group = LintGroup::new_empty();
  for (const Row& row : built_in_rows()) {
    // A row holding any set is built from its sets alone; its pairs are used only when it has
    // none.
    auto rule = row.sets.empty()
                    ? PhraseCorrectionLinter::from_pairs(row.pairs, row.message, row.description, row.kind)
                    : PhraseCorrectionLinter::from_sets(row.sets, row.message, row.description, row.kind);
    group.insert_expr_linter(row.name, std::make_unique<PhraseCorrectionLinter>(std::move(rule)));
  }
  LintGroupSettings::set_all(group, RuleState::On);
  return group;
}
}  // namespace PhrasePairCorrections

}  // namespace corvel
