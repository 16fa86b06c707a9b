// A choice of alternatives tries only those whose start sets let the
// cursor's token through. Over real prose and the coverage corpus, the
// filter must let through exactly what the start sets admit, and the
// filtered choices must answer at every cursor what trying every
// alternative answers.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "brown_text.h"
#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/expr/alternative_filter.h"
#include "corvel/core/expr/combinators.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/expr/step.h"
#include "corvel/core/expr/word_set.h"
#include "corvel/core/rule_support/lookups.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/tools/new_document.h"

namespace corvel {
namespace {

std::vector<std::string> texts() {
  std::vector<std::string> out;
  out.push_back(testing::brown_text(CORVEL_BROWN_DIR, 30000));
  std::ifstream in(CORVEL_COVERAGE_CORPUS);
  for (const auto& row : nlohmann::json::parse(in)) out.push_back(row.at("text").get<std::string>());
  return out;
}

// The former place names, one of them opening with "The".
std::vector<ExprBox> place_names() {
  return rule_support::UpdatePlaceNames::former_name_phrases(rule_support::UpdatePlaceNames::place_name_table());
}

// Every kind of start set among the alternatives, in an order where the
// first and the longest match differ: words (typographic apostrophes and
// capitals too), word sets, tags, kinds, and alternatives that say nothing
// (any token) or may match empty.
std::vector<ExprBox> mixed() {
  std::vector<ExprBox> out;
  out.push_back(box(FixedPhrase::of_text("of the")));
  out.push_back(box(ExprSequence().then(PosTagSet{UPOS::NOUN, UPOS::PROPN}).then(WhitespaceStep())));
  out.push_back(box(FixedPhrase::of_text("don’t")));
  out.push_back(box(FixedPhrase::of_text("The")));
  out.push_back(box(ExprSequence().then(WordSet{"a", "an", "these"}).then(WhitespaceStep()).then(AnyToken())));
  out.push_back(box(PunctuationStep(Punctuation::of(PunctKind::Comma))));
  out.push_back(box(ExprSequence().then_maybe(box(WordStep("very"))).then(PosTagSet{UPOS::ADJ})));
  out.push_back(box(FixedPhrase::of_text("of the people")));
  out.push_back(box(WhitespaceStep()));
  out.push_back(box(ExprSequence().then(PosTagSet{UPOS::VERB}).then(WhitespaceStep()).then(AnyToken())));
  out.push_back(box(FixedPhrase::of_text("it's")));
  out.push_back(box(ExprSequence().then(AnyToken()).then(WhitespaceStep()).then_word("of")));
  return out;
}

struct Case {
  const char* name;
  std::function<std::vector<ExprBox>()> alternatives;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"former place names", place_names},
      {"mixed start sets", mixed},
  };
  return table;
}

TEST(AlternativeFilter, LetsThroughWhatTheStartSetsAdmit) {
  const auto dictionary = MutableDictionary::shared_curated();
  const std::vector<std::string> all = texts();
  ASSERT_FALSE(all.front().empty()) << "no corpus at " << CORVEL_BROWN_DIR << " (run npm ci)";
  for (const Case& c : cases()) {
    const std::vector<ExprBox> alternatives = c.alternatives();
    const AlternativeFilter filter(alternatives);
    ASSERT_TRUE(filter.active()) << c.name;
    std::vector<StartSet> sets;
    for (const ExprBox& a : alternatives) sets.push_back(a->start_set());
    std::size_t kept_out = 0;
    for (const std::string& text : all) {
      const Document document = new_document(text, *dictionary);
      const TokenSlice tokens = document.tokens();
      for (std::size_t cursor = 0; cursor < tokens.size(); ++cursor) {
        const AlternativeFilter::Probe probe = filter.probe(cursor, tokens, document.source());
        for (std::size_t n = 0; n < alternatives.size(); ++n) {
          const bool expected = !sets[n].is_selective() || sets[n].admits(tokens[cursor], document.source());
          ASSERT_EQ(filter.admits(n, probe), expected)
              << c.name << ", alternative " << n << " at \""
              << chars_to_string(span_content(tokens[cursor].span, document.source())) << "\"";
          kept_out += expected ? 0 : 1;
        }
      }
      // Past the last token nothing is known: every alternative is tried.
      const AlternativeFilter::Probe end = filter.probe(tokens.size(), tokens, document.source());
      for (std::size_t n = 0; n < alternatives.size(); ++n) EXPECT_TRUE(filter.admits(n, end)) << c.name;
    }
    EXPECT_GT(kept_out, 0u) << c.name;
  }
}

TEST(AlternativeFilter, ChoicesOfFewAlternativesTryThemAll) {
  std::vector<ExprBox> two;
  two.push_back(box(FixedPhrase::of_text("of")));
  two.push_back(box(FixedPhrase::of_text("the")));
  EXPECT_FALSE(AlternativeFilter(two).active());
  std::vector<ExprBox> unknown;
  for (int i = 0; i < 6; ++i) unknown.push_back(box(AnyToken()));
  EXPECT_FALSE(AlternativeFilter(unknown).active());
}

TEST(AlternativeFilter, FilteredChoicesAnswerAsTryingEveryAlternative) {
  const auto dictionary = MutableDictionary::shared_curated();
  for (const Case& c : cases()) {
    const FirstOf first(c.alternatives());
    const LongestOf longest(c.alternatives());
    std::size_t firsts = 0, longests = 0;
    for (const std::string& text : texts()) {
      const Document document = new_document(text, *dictionary);
      ClauseIter chunks(document.tokens());
      while (const auto chunk = chunks.next()) {
        for (std::size_t cursor = 0; cursor <= chunk->size(); ++cursor) {
          const auto f = first.run(cursor, *chunk, document.source());
          ASSERT_EQ(f, first.run_each_alternative(cursor, *chunk, document.source())) << c.name << " (first)";
          const auto l = longest.run(cursor, *chunk, document.source());
          ASSERT_EQ(l, longest.run_each_alternative(cursor, *chunk, document.source())) << c.name << " (longest)";
          firsts += f ? 1 : 0;
          longests += l ? 1 : 0;
        }
      }
    }
    EXPECT_GT(firsts, 0u) << c.name;
    EXPECT_GT(longests, 0u) << c.name;
  }
}

}  // namespace
}  // namespace corvel
