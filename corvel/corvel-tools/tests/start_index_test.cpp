// The start index runs each expression rule only at the cursors its start
// set lets through. Over real prose and the coverage corpus, with every
// rule of the curated group on, it must find exactly what trying every
// cursor finds, and no rule may match at a cursor its start set keeps out.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "brown_text.h"
#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/expr/combinators.h"
#include "corvel/core/expr/needs_search.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/prepositions.h"
#include "corvel/core/linting/regionalisms.h"
#include "corvel/core/linting/rule_start_index.h"
#include "corvel/core/spell/metadata_predicates.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/tools/new_document.h"

namespace corvel {
namespace {

std::vector<std::string> texts() {
  std::vector<std::string> out;
  // Long enough to meet most rules' start words many times over.
  out.push_back(testing::brown_text(CORVEL_BROWN_DIR, 60000));
  std::ifstream in(CORVEL_COVERAGE_CORPUS);
  for (const auto& row : nlohmann::json::parse(in)) out.push_back(row.at("text").get<std::string>());
  return out;
}

LintGroup every_rule_on(ExprSearch search) {
  LintGroup group = LintGroup::build_curated(MutableDictionary::shared_curated(), Dialect::American);
  LintGroupSettings::set_all(group, RuleState::On);
  group.expr_search = search;
  return group;
}

// Regionalisms is found from the group's one walk over the tokens, and
// by its own index when run alone: the places of the whole text are cut
// back into its clauses. Words of the table in the first, a middle and the
// last clause, at a clause's first and last token, twice in one clause,
// and a clause of none between them.
TEST(StartIndex, RegionalismsFromTheWholeTextsStartsFindWhatTheirOwnIndexFinds) {
  Regionalisms rule(Dialect::American);
  const Document document = new_document(
      "Aubergine and coriander, no more, then crisps. We ate chips; a coolbox held crisps, aubergine\n\nburgle",
      *MutableDictionary::shared_curated());
  const std::vector<Lint> own = rule.lint(document);
  std::vector<std::string> flagged;
  for (const Lint& lint : own) flagged.push_back(chars_to_string(document.span_content(lint.span)));
  const std::vector<std::string> expected = {"Aubergine", "coriander", "crisps",   "coolbox",
                                             "crisps",    "aubergine", "burgle"};
  EXPECT_EQ(flagged, expected);
  const std::array<StartSet, 1> sets = {rule.start_set()};
  ASSERT_TRUE(sets[0].is_selective());
  std::vector<std::vector<std::uint32_t>> cursors;
  RuleStartIndex::of_start_sets(sets).collect(document.tokens(), document.source(), cursors);
  EXPECT_EQ(rule.lint_from(document, cursors[0]), own);
  // Every token given as a start: the cursors the set keeps out match
  // nothing, so the findings stay the same.
  std::vector<std::uint32_t> every(document.tokens().size());
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<std::uint32_t>(i);
  EXPECT_EQ(rule.lint_from(document, every), own);
  // And through a group, indexed and at every cursor.
  LintGroup indexed = every_rule_on(ExprSearch::Indexed);
  LintGroup scanned = every_rule_on(ExprSearch::EveryCursor);
  EXPECT_EQ(indexed.lints_by_rule(document).at("Regionalisms"), own);
  EXPECT_EQ(scanned.lints_by_rule(document).at("Regionalisms"), own);
}

TEST(StartIndex, FindsWhatEveryCursorFinds) {
  const std::vector<std::string> all = texts();
  ASSERT_FALSE(all.front().empty()) << "no corpus at " << CORVEL_BROWN_DIR << " (run npm ci)";
  LintGroup indexed = every_rule_on(ExprSearch::Indexed);
  LintGroup scanned = every_rule_on(ExprSearch::EveryCursor);
  // The index must leave some rule out somewhere, or it would prove nothing.
  ASSERT_GT(indexed.start_index().selective_count(), indexed.expr_linters.size() / 2);
  std::size_t findings = 0;
  for (const std::string& text : all) {
    const Document document = new_document(text, *MutableDictionary::shared_curated());
    const RuleResults a = indexed.lints_by_rule(document);
    const RuleResults b = scanned.lints_by_rule(document);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, lints] : b) {
      const auto found = a.find(name);
      ASSERT_NE(found, a.end()) << name;
      // Spans, kinds, suggestions in order, messages and priorities.
      EXPECT_EQ(found->second, lints) << name << " in: " << text.substr(0, 80);
      findings += lints.size();
    }
  }
  EXPECT_GT(findings, 0u);
}

TEST(StartIndex, NoRuleMatchesWhereItsStartSetKeepsOut) {
  const auto dictionary = MutableDictionary::shared_curated();
  const LintGroup group = every_rule_on(ExprSearch::Indexed);
  for (const std::string& text : texts()) {
    const Document document = new_document(text, *dictionary);
    ClauseIter chunks(document.tokens());
    while (const auto chunk = chunks.next()) {
      for (const auto& [name, rule] : group.expr_linters) {
        const StartSet set = rule->expr().start_set();
        if (!set.is_selective()) continue;
        for (std::size_t c = 0; c < chunk->size(); ++c) {
          if (set.admits((*chunk)[c], document.source())) continue;
          EXPECT_FALSE(rule->expr().run(c, *chunk, document.source()))
              << name << " matched at a token its start set keeps out: \""
              << document.span_text((*chunk)[c].span) << "\"";
        }
      }
    }
  }
}

// A rule whose start is unknown (or is any word) but whose expression needs
// some token to be one it names is not searched in a chunk without one: it
// must match nowhere there.
TEST(StartIndex, NoRuleMatchesInAChunkWithoutATokenItNeeds) {
  const auto dictionary = MutableDictionary::shared_curated();
  LintGroup group = every_rule_on(ExprSearch::Indexed);
  const RuleStartIndex& index = group.start_index();
  std::size_t filtered = 0, gated = 0, skipped = 0;
  for (const std::string& text : texts()) {
    const Document document = new_document(text, *dictionary);
    ClauseIter chunks(document.tokens());
    while (const auto chunk = chunks.next()) {
      std::size_t n = 0;
      for (const auto& [name, rule] : group.expr_linters) {
        const std::size_t at = n++;
        if (index.filtered(at)) {
          ++filtered;
        } else if (index.gated(at)) {
          ++gated;
        } else {
          continue;
        }
        const StartSet needs = rule->expr().needs_set();
        if (std::any_of(chunk->begin(), chunk->end(),
                        [&](const Token& t) { return needs.admits(t, document.source()); })) {
          continue;
        }
        ++skipped;
        for (std::size_t c = 0; c < chunk->size(); ++c) {
          EXPECT_FALSE(rule->expr().run(c, *chunk, document.source()))
              << name << " matched in a chunk without a token it needs, at \""
              << document.span_text((*chunk)[c].span) << "\"";
        }
      }
    }
  }
  // Some rule is filtered, some gated, and some chunk is left out.
  EXPECT_GT(filtered, 0u);
  EXPECT_GT(gated, 0u);
  EXPECT_GT(skipped, 0u);
}

// The index turns most words away by their length and their first and last
// chars, folded, before it reads them whole: a word in another case, with a
// typographic apostrophe, or longer than the lengths it tells apart, must
// still be listed wherever the start set admits it, and nowhere else.
TEST(StartIndex, ListsEveryWordItsStartSetAdmits) {
  const std::vector<StartSet> starts = {
      StartSet::of_words({U"don't", U"a", U"internationalizations", U"x", U"\u00e9t\u00e9"}),
      StartSet::of_words({U"say", U"internationalisation"})};
  const RuleStartIndex index = RuleStartIndex::of_start_sets(starts);
  const std::string text =
      "Don\u2019t say A or a; DON'T dont SAY. Internationalizations, internationalisation and X x xx "
      "\u00c9t\u00e9 \u00e9t\u00e9 \u00e9t\u00e0 says.";
  const Document document = new_document(text, *MutableDictionary::shared_curated());
  std::vector<std::vector<std::uint32_t>> cursors;
  index.collect(document.tokens(), document.source(), cursors);
  ASSERT_EQ(cursors.size(), starts.size());
  const std::array<std::size_t, 2> admitted = {8, 3};
  for (std::size_t rule = 0; rule < starts.size(); ++rule) {
    std::vector<std::uint32_t> expected;
    for (std::size_t i = 0; i < document.tokens().size(); ++i) {
      if (starts[rule].admits(document.tokens()[i], document.source())) {
        expected.push_back(static_cast<std::uint32_t>(i));
      }
    }
    EXPECT_EQ(expected.size(), admitted[rule]) << "rule " << rule;
    EXPECT_EQ(cursors[rule], expected) << "rule " << rule;
  }
}

// A start set may name a test of a word's dictionary record (a pronoun,
// wherever it stands and however it is written): the index asks it of each
// word that has a record, a rule reached both by a word and by a record
// takes a cursor once, and two rules on one test each get its cursors.
TEST(StartIndex, ListsTheWordsWhoseRecordsPassTheTest) {
  const RecordTest subject = [](const DictWordMetadata& m) { return is_subject_pronoun(m); };
  const RecordTest object = [](const DictWordMetadata& m) { return is_object_pronoun(m); };
  StartSet subject_or_told = StartSet::of_records({subject});
  subject_or_told.unite(StartSet::of_words({U"told", U"they"}));
  const std::vector<StartSet> starts = {StartSet::of_records({subject}), subject_or_told,
                                        StartSet::of_records({object})};
  const RuleStartIndex index = RuleStartIndex::of_start_sets(starts);
  const Document document =
      new_document("He told her; THEY gave us 3 books, and we thanked them. Hedge.", *MutableDictionary::shared_curated());
  std::vector<std::vector<std::uint32_t>> cursors;
  index.collect(document.tokens(), document.source(), cursors);
  ASSERT_EQ(cursors.size(), starts.size());
  const std::vector<std::vector<std::string>> expected = {
      {"He", "THEY", "we"}, {"He", "told", "THEY", "we"}, {"her", "us", "them"}};
  for (std::size_t rule = 0; rule < starts.size(); ++rule) {
    std::vector<std::string> listed;
    for (std::uint32_t c : cursors[rule]) listed.push_back(document.span_text(document.tokens()[c].span));
    EXPECT_EQ(listed, expected[rule]) << "rule " << rule;
    for (std::size_t i = 0; i < document.tokens().size(); ++i) {
      const bool admitted = starts[rule].admits(document.tokens()[i], document.source());
      EXPECT_EQ(admitted, std::find(cursors[rule].begin(), cursors[rule].end(), i) != cursors[rule].end())
          << "rule " << rule << " at \"" << document.span_text(document.tokens()[i].span) << "\"";
    }
  }
}

// A match anchored at a slice's start stands at its first word-like token
// (a number is one; a quote is not). The rules' own index, whose slices are
// the ones searched, lists that token alone; an index over bare sets (a
// gate over a document whose rules search its parts) lists every
// word-like token, as any may open a part.
TEST(StartIndex, ListsASlicesOpeningWhereTheRulesSearchThatSlice) {
  const Document document = new_document("\u201c3 dogs were all happy; the cat and a hat were.",
                                         *MutableDictionary::shared_curated());
  auto listed = [&](const std::vector<std::uint32_t>& cursors) {
    std::vector<std::string> out;
    for (std::uint32_t c : cursors) out.push_back(document.span_text(document.tokens()[c].span));
    return out;
  };
  const MissingPreposition rule;
  const std::array<const ExprLinter*, 1> rules = {&rule};
  ASSERT_TRUE(rule.expr().start_set().is_selective());
  std::vector<std::vector<std::uint32_t>> cursors;
  RuleStartIndex(rules).collect(document.tokens(), document.source(), cursors);
  EXPECT_EQ(listed(cursors[0]), (std::vector<std::string>{"3", "the", "a"}));
  const std::array<StartSet, 1> sets = {rule.expr().start_set()};
  RuleStartIndex::of_start_sets(sets).collect(document.tokens(), document.source(), cursors);
  EXPECT_EQ(listed(cursors[0]),
            (std::vector<std::string>{"3", "dogs", "were", "all", "happy", "the", "cat", "and", "a", "hat", "were"}));
}

// A whole-text rule's pattern searched sentence by sentence only where a
// word it needs stands finds what the plain search finds, and passes over
// some sentences.
TEST(NeedsSearch, SameMatchesAsEveryCursor) {
  ExprSequence pattern;
  pattern.then_token(token_pred::nominal)
      .then_token(token_pred::comma)
      .then_spaces()
      .then_token(token_pred::nominal)
      .then_spaces()
      .then_any_word_of({"and", "or", "nor"})
      .then_spaces()
      .then_token(token_pred::nominal);
  const NeedsSearch search(pattern);
  std::size_t passed_over = 0, matches = 0;
  for (const std::string& text : texts()) {
    const Document document = new_document(text, *MutableDictionary::shared_curated());
    SentenceIter sentences(document.tokens());
    while (const auto sentence = sentences.next()) {
      std::vector<TokenSpan> plain, needed;
      auto all = pattern.iter_matches(*sentence, document.source());
      while (const auto m = all->next()) plain.push_back(*m);
      if (auto some = search.iter_matches(*sentence, document.source())) {
        while (const auto m = some->next()) needed.push_back(*m);
      } else {
        ++passed_over;
      }
      EXPECT_EQ(needed, plain) << document.span_text(tokens_span(*sentence).value());
      matches += plain.size();
    }
  }
  EXPECT_GT(matches, 0u);
  EXPECT_GT(passed_over, 0u);
}

// A sequence is searched only where its narrowest needed step can stand,
// and a short word counts as broader than a long one. Whichever step is
// taken, a slice passed over must hold no match: each pattern pairs a
// short word with a longer one that a match may lack (an optional step,
// one alternative of two), and each text is searched both ways.
TEST(NeedsSearch, ASequenceWaitsForItsLongerNeededWord) {
  const auto a_while = [] {
    return std::move(ExprSequence().then_word("a").then_spaces().then_word("while"));
  };
  const auto a_maybe_lengthy_cat = [] {
    return std::move(ExprSequence()
                         .then_word("a")
                         .then_spaces()
                         .then_maybe(box(std::move(ExprSequence().then_word("lengthy").then_spaces())))
                         .then_word("cat"));
  };
  const auto to_be_or_wait = [] {
    std::vector<ExprBox> either;
    either.push_back(box(std::move(ExprSequence().then_word("to").then_spaces().then_word("be"))));
    either.push_back(box(std::move(ExprSequence().then_word("to").then_spaces().then_word("wait"))));
    return std::move(ExprSequence().then(FirstOf(std::move(either))).then_spaces().then_word("here"));
  };
  struct Case {
    const char* name;
    std::function<ExprSequence()> pattern;
    const char* text;
    std::size_t matches;
    bool searched;
  };
  const Case cases[] = {
      {"the long word stands", a_while, "We waited a while.", 1, true},
      {"only the short word stands", a_while, "We waited a day.", 0, false},
      {"the optional word is missing", a_maybe_lengthy_cat, "It was a cat.", 1, true},
      {"the optional word is there", a_maybe_lengthy_cat, "It was a lengthy cat.", 1, true},
      {"only the optional word stands", a_maybe_lengthy_cat, "It was a lengthy dog.", 0, false},
      {"one alternative's word", to_be_or_wait, "Try to wait here.", 1, true},
      {"the other alternative's word", to_be_or_wait, "Try to be here.", 1, true},
      {"the shared short word only", to_be_or_wait, "Try to stay there.", 0, false},
  };
  for (const Case& c : cases) {
    const ExprSequence pattern = c.pattern();
    const NeedsSearch search(pattern);
    const Document document = new_document(c.text, *MutableDictionary::shared_curated());
    std::vector<TokenSpan> plain, needed;
    auto all = pattern.iter_matches(document.tokens(), document.source());
    while (const auto m = all->next()) plain.push_back(*m);
    auto some = search.iter_matches(document.tokens(), document.source());
    if (some) {
      while (const auto m = some->next()) needed.push_back(*m);
    }
    EXPECT_EQ(plain.size(), c.matches) << c.name;
    EXPECT_EQ(needed, plain) << c.name;
    EXPECT_EQ(some != nullptr, c.searched) << c.name;
  }
}

}  // namespace
}  // namespace corvel
