#include "corvel/core/linting/pronoun_inflection_be.h"

#include <utility>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/rule_support/rule_predicates.h"
#include "corvel/core/span/span.h"

namespace corvel {

namespace {

namespace be = rule_support::PronounInflectionBe;

// Tries the entries in table order; the first that matches wins. Holds the
// table the rule also holds, so both read one copy.
class FirstCorrection final : public Expr {
public:
  explicit FirstCorrection(std::shared_ptr<const std::vector<BeCorrection>> table) : table_(std::move(table)) {}
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override {
    for (const BeCorrection& entry : *table_) {
      if (auto m = entry.expr->run(cursor, tokens, source)) return m;
    }
    return std::nullopt;
  }

private:
  std::shared_ptr<const std::vector<BeCorrection>> table_;
};

struct Entry {
  bool at_chunk_start;
  bool after_noun_phrase_word;
  TokenPredicate pronoun;
  std::string_view verb;
  bool no_noun_ahead;
  std::string_view replacement;
};

// Subject, then perhaps one adjective or adverb (*he really are*), the verb
// and the two tokens after it.
BeCorrection correction(const Entry& e, const std::shared_ptr<const ExprSequence>& tail) {
  ExprSequence s;
  if (e.at_chunk_start) std::move(s).then(AnchorStart());
  if (e.after_noun_phrase_word) std::move(s).then_token(be::np_member).then_spaces();
  std::move(s).then_token(e.pronoun).then(Optional(box(SharedSequence(tail)))).then_spaces().then_word(e.verb);
  std::move(s).then_anything();
  if (e.no_noun_ahead) {
    std::move(s).then(be::NoNounPhraseAhead());
  } else {
    std::move(s).then_anything();
  }
  return BeCorrection{box(std::move(s)), std::string(e.replacement), e.after_noun_phrase_word};
}

std::shared_ptr<const std::vector<BeCorrection>> build_table() {
  auto tail = std::make_shared<const ExprSequence>(ExprSequence().then_spaces().then(PosTagSet{UPOS::ADJ, UPOS::ADV}));
  const Entry entries[] = {
      {false, false, be::third_person_singular, "are", true, "is"},
      {true, false, be::third_person_singular, "are", false, "is"},
      {false, false, be::third_person_singular, "aren't", false, "isn't"},
      {false, true, be::third_person_plural, "is", false, "are"},
      {true, false, be::third_person_plural, "is", false, "are"},
      {false, false, be::third_person_plural, "isn't", false, "aren't"},
      {false, false, be::first_person_plural, "was", false, "were"},
      {true, false, be::pronoun_taking_are, "was", false, "were"},
      {true, false, be::pronoun_taking_is_or_am, "were", false, "was"},
  };
  auto table = std::make_shared<std::vector<BeCorrection>>();
  for (const Entry& e : entries) table->push_back(correction(e, tail));
  return table;
}

}  // namespace

PronounInflectionBe::PronounInflectionBe() : table_(build_table()) {
  std::vector<ExprBox> both;
  both.push_back(box(FirstCorrection(table_)));
  both.push_back(box(PosTagSet{UPOS::PRON}));
  expr_ = box(AllMatch(std::move(both)));
}

std::optional<Lint> PronounInflectionBe::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.size() < 3) return std::nullopt;
  const BeCorrection* chosen = nullptr;
  for (const BeCorrection& entry : *table_) {
    if (entry.expr->run(0, matched, source)) {
      chosen = &entry;
      break;
    }
  }
  if (chosen == nullptr) return std::nullopt;
  const Token& verb = matched[matched.size() - 3];
  Lint lint;
  lint.span = verb.span;
  lint.lint_kind = LintKind::Agreement;
  lint.priority = 30;
  const CharSlice verb_text = span_content(verb.span, source);
  lint.suggestions.push_back(Suggestion::replacement_matching_case_str(chosen->replacement, verb_text));
  lint.message = "Make the verb agree with its subject.";
  return lint;
}

std::optional<NounPhraseReach> PronounInflectionBe::noun_phrase_reach() const {
  // The entries are tried in order, both to match and to choose the
  // replacement, so flags can change the findings only where an entry
  // that reads them could match: an entry that cannot match (nothing it
  // needs in the chunk) fails whatever the flags, and the others do not
  // read them. Every match starts where the rule's expression does.
  StartSet needs = StartSet::none();
  bool any_reads = false;
  for (const BeCorrection& entry : *table_) {
    if (!entry.reads_noun_phrases) continue;
    any_reads = true;
    needs.unite(entry.expr->needs_set());
  }
  if (!any_reads) return std::nullopt;
  return NounPhraseReach{expr_->start_set(), std::move(needs)};
}

std::string PronounInflectionBe::description() const {
  return "Checks subject–verb agreement for the verb `be`. Third-person singular pronouns (`he`, `she`, `it`) "
         "require the singular form `is`, while the plural pronoun `they` takes `are`. The linter flags mismatches "
         "such as `He are` or `They is` and offers the correct concord.";
}

}  // namespace corvel
