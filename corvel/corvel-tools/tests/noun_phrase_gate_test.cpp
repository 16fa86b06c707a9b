// A check chunks noun phrases only in the sentences where a rule that reads
// the flags could find something they change (`NounPhraseGate`). Over real
// prose and the coverage corpus, with every rule of the curated group on,
// it must find exactly what a document chunked throughout gives; and the
// gate must leave a sentence unchunked only where no such rule can reach.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "brown_text.h"
#include "corvel/core/base/invariant.h"
#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/missing_to.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/tools/new_document.h"

namespace corvel {
namespace {

const Dictionary& curated() { return *MutableDictionary::shared_curated(); }

// Texts in which the real chunker's flags decide a finding of one of the
// rules that read them (rows of their tagged tests): "cook" in a noun
// phrase after "to" or a determiner clears `MissingTo`, and "them" in one
// lets `PronounInflectionBe` look past it.
const char* const kFlagTexts[] = {"to want cook.", "the Kim's want cook.", "Both of them they is happy."};

std::vector<std::string> texts() {
  std::vector<std::string> out;
  out.push_back(testing::brown_text(CORVEL_BROWN_DIR, 60000));
  std::ifstream in(CORVEL_COVERAGE_CORPUS);
  for (const auto& row : nlohmann::json::parse(in)) out.push_back(row.at("text").get<std::string>());
  for (const char* text : kFlagTexts) out.emplace_back(text);
  return out;
}

// The same document with no noun-phrase flag anywhere (and no gate's
// digest, so any group lints it).
Document without_flags(const Document& document) {
  std::vector<Token> tokens(document.tokens().begin(), document.tokens().end());
  for (Token& token : tokens) {
    if (const DictWordMetadata* record = token.kind.word_metadata())
      token.kind.set_word_record(record, token.kind.pos_tag(), std::nullopt);
  }
  return Document(document.shared_source(), std::move(tokens));
}

LintGroup every_rule_on(ExprSearch search) {
  LintGroup group = LintGroup::build_curated(MutableDictionary::shared_curated(), Dialect::American);
  LintGroupSettings::set_all(group, RuleState::On);
  group.expr_search = search;
  return group;
}

// Whether each sentence was chunked: some known word of it has a flag. A
// sentence is chunked whole or not at all.
std::vector<bool> chunked_sentences(const Document& document) {
  std::vector<bool> out;
  SentenceIter sentences(document.tokens());
  while (const auto sentence = sentences.next()) {
    std::size_t known = 0, flagged = 0;
    for (const Token& token : *sentence) {
      if (token.kind.word_metadata() == nullptr) continue;
      ++known;
      if (token.kind.np_member()) ++flagged;
    }
    EXPECT_TRUE(flagged == 0 || flagged == known) << document.span_text(*tokens_span(*sentence));
    out.push_back(flagged > 0);
  }
  return out;
}

void expect_same_findings(const RuleResults& gated, const RuleResults& full, const std::string& text) {
  ASSERT_EQ(gated.size(), full.size());
  for (const auto& [name, lints] : full) {
    const auto found = gated.find(name);
    ASSERT_NE(found, gated.end()) << name;
    // Spans, kinds, suggestions in order, messages and priorities.
    EXPECT_EQ(found->second, lints) << name << " in: " << text.substr(0, 80);
  }
}

TEST(NounPhraseGate, FindsWhatAWholeChunkingFinds) {
  const std::vector<std::string> all = texts();
  ASSERT_FALSE(all.front().empty()) << "no corpus at " << CORVEL_BROWN_DIR << " (run npm ci)";
  // Each group its own chunk cache: none answers from the other's.
  LintGroup full = every_rule_on(ExprSearch::Indexed);
  LintGroup gated = every_rule_on(ExprSearch::Indexed);
  LintGroup scanned = every_rule_on(ExprSearch::EveryCursor);
  LintGroup flagless = every_rule_on(ExprSearch::Indexed);
  std::size_t findings = 0, left_out = 0, sentences = 0;
  std::map<std::string, std::size_t> flags_decide;  // texts where each rule's findings need the flags
  for (const std::string& text : all) {
    const Document whole = new_document(text, curated());
    const Document some = new_document_for(text, curated(), gated.noun_phrase_gate());
    const RuleResults expected = full.lints_by_rule(whole);
    expect_same_findings(gated.lints_by_rule(some), expected, text);
    // The gate knows nothing of how a group searches its chunks.
    expect_same_findings(scanned.lints_by_rule(some), expected, text);
    for (const auto& [name, lints] : expected) findings += lints.size();
    for (const bool chunked : chunked_sentences(some)) {
      ++sentences;
      if (!chunked) ++left_out;
    }
    for (const auto& [name, lints] : flagless.lints_by_rule(without_flags(whole))) {
      if (lints != expected.at(name)) ++flags_decide[name];
    }
  }
  EXPECT_GT(findings, 0u);
  // Without any flag, the findings of both rules that read them change
  // somewhere, and no other rule's: the comparison above sees both readers
  // at work, and a rule reading the flags without saying so, whose
  // findings they change in these texts, would show here.
  std::vector<std::string> deciding;
  for (const auto& [name, count] : flags_decide) deciding.push_back(name);
  EXPECT_EQ(deciding, std::vector<std::string>({"MissingTo", "PronounInflectionBe"}));
  // Most sentences are left out, some are not.
  EXPECT_GT(left_out, sentences / 2);
  EXPECT_LT(left_out, sentences);
}

// Reads the flag of the word after "need." (the finding says what it
// found): its match crosses a sentence's end, which a group's clause chunks
// never hold, but a whole-text search does.
class FlagAcrossAFullStop final : public ExprLinter {
public:
  FlagAcrossAFullStop() { expr_.then_word("need").then_token(token_pred::period).then_spaces().then_anything(); }
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice) const override {
    const OptFlag flag = matched.back().kind.np_member();
    Lint lint;
    lint.span = matched.back().span;
    lint.message = !flag ? "no flag" : *flag ? "in a noun phrase" : "outside noun phrases";
    return lint;
  }
  std::optional<NounPhraseReach> noun_phrase_reach() const override { return NounPhraseReach::of(expr_); }

private:
  ExprSequence expr_;
};

enum class Rules { Curated, ChunkedAcrossAFullStop, WholeTextAcrossAFullStop };

LintGroup group_of(Rules rules) {
  if (rules == Rules::Curated) return every_rule_on(ExprSearch::Indexed);
  LintGroup group = LintGroup::new_empty();
  if (rules == Rules::ChunkedAcrossAFullStop) {
    group.insert_expr_linter("Across", std::make_unique<FlagAcrossAFullStop>());
  } else {
    group.insert_linter("Across",
                        std::make_unique<ExprLinterAdapter>(std::make_unique<FlagAcrossAFullStop>(), ExprScope::WholeText));
  }
  LintGroupSettings::set_all(group, RuleState::On);
  return group;
}

TEST(NounPhraseGate, ChunksTheSentencesARuleReadingTheFlagsCanReach) {
  struct Case {
    const char* name;
    Rules rules;
    const char* text;
    std::vector<bool> chunked;  // each sentence
    std::vector<std::string> messages;  // of the findings of `FlagAcrossAFullStop`, if any
  };
  const Case cases[] = {
      {"no reading rule can start", Rules::Curated, "The dog ran home.", {false}, {}},
      {"the trigger of MissingTo", Rules::Curated, "I need talk to her.", {true}, {}},
      {"a pronoun, but not the verb the noun-phrase entry needs", Rules::Curated, "He was late.", {false}, {}},
      {"a pronoun and that verb", Rules::Curated, "They is late.", {true}, {}},
      {"the pronoun and the verb in two clauses", Rules::Curated, "They left, and the rain is late.", {false}, {}},
      {"both in one clause", Rules::Curated, "They left, and it is late.", {true}, {}},
      {"only the sentence of the trigger", Rules::Curated, "The dogs need. The cat sleeps.", {true, false}, {}},
      // A rule's chunk ends with its sentence: the word after "need." is
      // never read, and its sentence is left out.
      {"a clause rule cannot cross", Rules::ChunkedAcrossAFullStop, "The dogs need. The cat sleeps.",
       {true, false},
       {}},
      // A whole-text rule can: every sentence is chunked, and the word is
      // seen with its flag.
      {"a whole-text rule can cross", Rules::WholeTextAcrossAFullStop, "The dogs need. The cat sleeps.",
       {true, true},
       {"in a noun phrase"}},
  };
  for (const Case& c : cases) {
    LintGroup group = group_of(c.rules);
    LintGroup full_group = group_of(c.rules);
    const Document gated = new_document_for(c.text, curated(), group.noun_phrase_gate());
    const Document full = new_document(c.text, curated());
    EXPECT_EQ(chunked_sentences(gated), c.chunked) << c.name;
    const RuleResults found = group.lints_by_rule(gated);
    expect_same_findings(found, full_group.lints_by_rule(full), c.text);
    if (c.rules == Rules::Curated) continue;
    std::vector<std::string> messages;
    for (const Lint& lint : found.at("Across")) messages.push_back(lint.message);
    EXPECT_EQ(messages, c.messages) << c.name;
  }
}

// A document made through one group's gate, linted by a group whose gate
// decides otherwise, could show a rule no flag where it reads one: it is
// refused before anything is linted or cached. A document chunked
// throughout suits every group.
TEST(NounPhraseGate, AGroupRefusesADocumentGatedForOtherRules) {
  LintGroup reading = every_rule_on(ExprSearch::Indexed);
  LintGroup none = LintGroup::new_empty();
  const std::string text = "They is late. The dog ran home.";
  const Document for_none = new_document_for(text, curated(), none.noun_phrase_gate());
  EXPECT_EQ(chunked_sentences(for_none), std::vector<bool>({false, false}));
  EXPECT_THROW(reading.lints_by_rule(for_none), InvariantError);
  EXPECT_EQ(reading.chunk_cache.size(), 0u);
  // Switching the readers off makes its gate another.
  const Document for_reading = new_document_for(text, curated(), reading.noun_phrase_gate());
  reading.settings.set_rule("MissingTo", false);
  EXPECT_THROW(reading.lints_by_rule(for_reading), InvariantError);
  reading.settings.set_rule("MissingTo", true);
  EXPECT_FALSE(reading.lints_by_rule(for_reading)["PronounInflectionBe"].empty());
  // A rule that reads no flags leaves the gate as it was.
  reading.settings.set_rule("AWhile", false);
  EXPECT_NO_THROW(reading.lints_by_rule(for_reading));
  EXPECT_NO_THROW(none.lints_by_rule(new_document(text, curated())));
  EXPECT_NO_THROW(reading.lints_by_rule(new_document(text, curated())));
}

// Two groups of the same rules decide alike, whatever the order in which
// their rules stand: a document made through one's gate suits the other.
TEST(NounPhraseGate, SameRulesSameGate) {
  LintGroup first = LintGroup::new_empty();
  first.insert_expr_linter("A", std::make_unique<FlagAcrossAFullStop>());
  first.insert_expr_linter("B", std::make_unique<MissingTo>());
  LintGroup second = LintGroup::new_empty();
  second.insert_expr_linter("A", std::make_unique<MissingTo>());
  second.insert_expr_linter("B", std::make_unique<FlagAcrossAFullStop>());
  LintGroupSettings::set_all(first, RuleState::On);
  LintGroupSettings::set_all(second, RuleState::On);
  EXPECT_EQ(first.noun_phrase_gate().digest(), second.noun_phrase_gate().digest());
  second.settings.set_rule("B", false);
  EXPECT_NE(first.noun_phrase_gate().digest(), second.noun_phrase_gate().digest());
}

}  // namespace
}  // namespace corvel
