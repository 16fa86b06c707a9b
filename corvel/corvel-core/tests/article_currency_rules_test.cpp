// The indefinite-article, currency-placement, rubbish and phrasal-verb
// rules through the lint group, on hand-tagged documents (the phrasal-verb
// rule also on a fixture dictionary it looks stems up in): exact spans,
// kinds, priorities, messages and suggestions. Also the two routines only
// these rules use: the case classes of a word's chars and the currency
// formatter.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvel/core/document/currency.h"
#include "corvel/core/linting/an_a.h"
#include "corvel/core/linting/curated_group.h"
#include "corvel/core/linting/currency_placement.h"
#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/phrasal_verb_as_compound_noun.h"
#include "corvel/core/linting/throw_rubbish.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/core/spell/word_metadata_json.h"
#include "corvel/core/unicode/case_classes.h"
#include "lint_rows.h"
#include "fixture_dictionary.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

constexpr const char* kNoun = R"({"noun": {}})";
constexpr const char* kPluralNoun = R"({"noun": {"is_plural": true}})";
constexpr const char* kVerb = R"({"verb": {}})";
constexpr const char* kPronoun = R"({"pronoun": {}})";

// The words of the phrasal-verb rows, as the rule's own examples assume the
// dictionary to have them: the closed compounds are nouns without verb
// data, their stems verbs, and their open forms verb entries (all but
// "check in").
const std::vector<std::pair<std::string, std::string>> kPhrasalWords = {
    {"setup", kNoun}, {"login", kNoun}, {"checkout", kNoun}, {"checkin", kNoun}, {"backup", kNoun},
    {"shutdown", kNoun}, {"gallon", kNoun}, {"dragon", kNoun}, {"wagon", kNoun}, {"system", kNoun},
    {"server", kNoun}, {"file", kNoun}, {"Jones", R"({"noun": {"is_proper": true}})"},
    {"breakdown", R"({"noun": {}, "verb": {}})"}, {"Kickoff", R"({"noun": {"is_proper": true}})"},
    {"set", kVerb}, {"log", kVerb}, {"check", kVerb}, {"back", kVerb}, {"shut", kVerb}, {"break", kVerb},
    {"gall", kVerb}, {"drag", kVerb}, {"wag", kVerb}, {"kick", kVerb}, {"will", kVerb}, {"is", kVerb},
    {"please", R"({"verb": {}, "adverb": {}})"}, {"set up", kVerb}, {"log in", kVerb}, {"check out", kVerb},
    {"back up", kVerb}, {"I", kPronoun}, {"You", kPronoun}, {"it", kPronoun}, {"that", kPronoun},
    {"which", kPronoun}, {"now", R"({"adverb": {}})"}, {"the", R"({"determiner": {}})"},
    {"a", R"({"determiner": {}})"}, {"new", R"({"adjective": {}})"}, {"fine", R"({"adjective": {}})"},
    {"to", R"({"preposition": true})"}, {"of", R"({"preposition": true})"}, {"settings", kPluralNoun},
    {"cables", kPluralNoun}, {"files", kPluralNoun}, {"and", R"({"conjunction": {}})"},
};

std::shared_ptr<MutableDictionary> phrasal_dictionary() {
  auto dict = std::make_shared<MutableDictionary>();
  for (const auto& [word, json] : kPhrasalWords) dict->add_word(word, read_word_metadata_json(json).value());
  return dict;
}

// What the other rows assume the dictionary and the tagger say of their
// words.
const std::vector<std::pair<std::string, std::string>> kMetadata = {
    {"throw", kVerb}, {"Throw", kVerb}, {"THROW", kVerb}, {"threw", kVerb}, {"throws", kVerb},
    {"throwing", kVerb}, {"bins", kPluralNoun}, {"bin", kNoun}, {"street", kNoun},
    {"collecting", R"({"noun": {}, "verb": {"verb_form": "PROGRESSIVE"}})"},
    {"of", R"({"preposition": true})"}, {"or", R"({"conjunction": {}})"}, {"and", R"({"conjunction": {}})"},
    {"in", R"({"preposition": true, "adverb": {}})"},
};

using testing::Expected;
using testing::replace;

using testing::Row;

const std::string kArticle = "Incorrect indefinite article.";
const std::string kCurrency = "The position of the currency symbol matters.";
const std::string kRubbish = "To dispose of rubbish we don't just throw it, we throw it away";
const std::string kPhrasal = "This word should be a phrasal verb, not a compound noun.";
const std::string kMaybePhrasal = "This word might be a phrasal verb rather than a compound noun.";

Expected article(std::size_t s, std::size_t e, const char* replacement) {
  return {s, e, LintKind::Miscellaneous, 31, kArticle, {replace(replacement)}};
}
Expected currency(std::size_t s, std::size_t e, const char* replacement) {
  return {s, e, LintKind::Formatting, 63, kCurrency, {replace(replacement)}};
}
// The four rewrites: V away R, V R away, V out R, V R out.
Expected rubbish(std::size_t s, std::size_t e, const std::string& verb, const std::string& rest) {
  return {s, e, LintKind::Miscellaneous, 63, kRubbish,
          {replace(verb + " away" + rest), replace(verb + rest + " away"), replace(verb + " out" + rest),
           replace(verb + rest + " out")}};
}
Expected phrasal(std::size_t s, std::size_t e, const char* replacement, const std::string& message = kPhrasal) {
  return {s, e, LintKind::WordChoice, 63, message, {replace(replacement)}};
}

LintGroup group_with_only(const std::string& rule, Dialect dialect,
                          const std::shared_ptr<const Dictionary>& dictionary) {
  LintGroup group = LintGroup::new_empty();
  group.insert_linter("AnA", std::make_unique<AnA>(dialect));
  group.insert_linter("CurrencyPlacement", std::make_unique<CurrencyPlacement>());
  group.insert_linter("PhrasalVerbAsCompoundNoun", std::make_unique<PhrasalVerbAsCompoundNoun>(dictionary));
  group.insert_linter("ThrowRubbish", std::make_unique<ThrowRubbish>());
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule(rule, true);
  return group;
}

class ArticleCurrencyRules : public ::testing::TestWithParam<Row> {};

TEST_P(ArticleCurrencyRules, LintsThroughTheGroup) {
  const Row& row = GetParam();
  const std::shared_ptr<MutableDictionary> dictionary = phrasal_dictionary();
  LintGroup group = group_with_only(row.rule, row.dialect, dictionary);
  if (std::string(row.rule) == "PhrasalVerbAsCompoundNoun") {
    const Document doc = testing::document_with(row.text, *dictionary);
    testing::expect_lints(group.lint(doc), row.lints, doc);
  } else {
    const testing::TaggedDocument tagged(row.text, kMetadata);
    testing::expect_lints(group.lint(tagged.doc), row.lints, tagged.doc);
  }
}

const std::string k400Digits(400, '9');

const std::vector<Row> kRows = {
    // AnA: the article against the sound of the next word.
    {"AnA", "This is an mule.", {article(8, 10, "a")}},
    {"AnA", "a apple", {article(0, 1, "an")}},
    {"AnA", "A apple", {article(0, 1, "AN")}},  // the article's case, its last letter's for the rest
    {"AnA", "An mule", {article(0, 2, "A")}},
    {"AnA", "AN apple", {}},  // no article
    {"AnA", "AN mule", {}},
    {"AnA", "a, apple", {}},  // the comma and the quotation mark end the clause
    {"AnA", "a \u201Capple", {}},
    {"AnA", "a (apple)", {article(0, 1, "an")}},
    {"AnA", "a - apple", {article(0, 1, "an")}},
    {"AnA", "a\napple", {article(0, 1, "an")}},
    {"AnA", "a 5 apples", {}},  // a number between keeps them apart
    {"AnA", "We saw a apple. An mule came.", {article(7, 8, "an"), article(16, 18, "A")}},
    // Letter names and acronyms.
    {"AnA", "an FBI agent", {}},
    {"AnA", "a NASA probe", {}},
    {"AnA", "an SOS", {}},
    {"AnA", "an SOSs", {}},
    {"AnA", "an iPhone", {}},
    {"AnA", "an x-ray", {}},
    {"AnA", "an MBA", {}},
    {"AnA", "an MBAs", {}},
    {"AnA", "a URL", {}},
    {"AnA", "a UI", {}},
    {"AnA", "an HR", {}},
    {"AnA", "a FBI agent", {article(0, 1, "an")}},
    {"AnA", "an NASA probe", {article(0, 2, "a")}},
    {"AnA", "a LASER", {}},
    {"AnA", "an HVAC", {}},
    {"AnA", "a VCR", {}},
    {"AnA", "a UNESCO", {}},
    {"AnA", "an EULA", {}},
    {"AnA", "an XBOX", {}},
    {"AnA", "an X11", {}},
    {"AnA", "an NG", {}},
    {"AnA", "a F", {article(0, 1, "an")}},
    {"AnA", "an U", {article(0, 2, "a")}},
    {"AnA", "a McDonald", {}},
    {"AnA", "an Xbox", {}},  // read whole, as a word of the exception table
    {"AnA", "a Xbox", {article(0, 1, "an")}},
    // The exception table.
    {"AnA", "a unicorn", {}},
    {"AnA", "an unicorn", {article(0, 2, "a")}},
    {"AnA", "an unimportant", {}},
    {"AnA", "an uninvited", {}},
    {"AnA", "an urban", {}},
    {"AnA", "a urine test", {}},
    {"AnA", "an utter", {}},
    {"AnA", "a utility", {}},
    {"AnA", "a usual", {}},
    {"AnA", "an usb", {}},
    {"AnA", "a eulogy", {}},
    {"AnA", "an Euler", {}},
    {"AnA", "a euro", {}},
    {"AnA", "an euro", {article(0, 2, "a")}},
    {"AnA", "a euphemism", {}},
    {"AnA", "a one", {}},
    {"AnA", "a once", {}},
    {"AnA", "an hour", {}},
    {"AnA", "a hour", {article(0, 1, "an")}},
    {"AnA", "an hour's", {}},
    {"AnA", "an heir", {}},
    {"AnA", "an honest", {}},
    {"AnA", "a honest", {article(0, 1, "an")}},
    {"AnA", "an honor", {}},
    {"AnA", "a honey", {}},
    {"AnA", "an honey", {article(0, 2, "a")}},
    {"AnA", "an ng", {}},
    {"AnA", "a unanimous vote", {}},
    {"AnA", "an unable", {}},
    // The dialect decides "herb" alone.
    {"AnA", "an herb", {}, Dialect::American},
    {"AnA", "an herb", {}, Dialect::Canadian},
    {"AnA", "a herb", {article(0, 1, "an")}, Dialect::American},
    {"AnA", "a herb", {article(0, 1, "an")}, Dialect::Canadian},
    {"AnA", "an herb", {article(0, 2, "a")}, Dialect::British},
    {"AnA", "an herb", {article(0, 2, "a")}, Dialect::Australian},
    {"AnA", "an herb", {article(0, 2, "a")}, Dialect::Indian},
    {"AnA", "a herb", {}, Dialect::British},
    {"AnA", "a herb", {}, Dialect::Australian},
    {"AnA", "a herb", {}, Dialect::Indian},
    // Either article is heard; what comes later is still judged.
    {"AnA", "an LED and a apple", {article(11, 12, "an")}},
    {"AnA", "a LED and a apple", {article(10, 11, "an")}},
    {"AnA", "an SQL and a apple", {article(11, 12, "an")}},
    {"AnA", "a SQL and a apple", {article(10, 11, "an")}},
    {"AnA", "an ubiquitous and a apple", {article(18, 19, "an")}},
    {"AnA", "a ubiquitous and a apple", {article(17, 18, "an")}},
    // The letters of a name, not articles.
    {"AnA", "Texas A & I College", {}},
    {"AnA", "vitamin A or B", {}},
    {"AnA", "Lane A of the road", {}},
    // Nothing to judge.
    {"AnA", "", {}},
    {"AnA", "a", {}},
    {"AnA", ". , ; -", {}},
    {"AnA", "a _", {}},
    {"AnA", "an \u05D0\u05D1\u05D2", {}},  // Hebrew letters are no English word
    // Only the ASCII vowels are vowel letters: "ÉLAN" is read letter by
    // letter, from a letter that is none of the vowel-named ones.
    {"AnA", "a \u00C9LAN", {}},
    {"AnA", "an \u00C9LAN", {article(0, 2, "a")}},

    // CurrencyPlacement.
    {"CurrencyPlacement", "It costs 5$.", {currency(9, 11, "$5")}},
    {"CurrencyPlacement", "It costs $5.", {}},
    {"CurrencyPlacement", "It costs 5 $.", {currency(9, 12, "$5")}},  // the run of four
    {"CurrencyPlacement", "It costs $ 5.", {currency(9, 12, "$5")}},
    {"CurrencyPlacement", "It costs ¥5.", {currency(9, 11, "¥ 5")}},
    {"CurrencyPlacement", "It costs ¥ 5.", {}},
    {"CurrencyPlacement", "It costs 5¢.", {}},
    {"CurrencyPlacement", "It costs ¢5.", {currency(9, 11, "5¢")}},
    {"CurrencyPlacement", "It costs 5.50$.", {currency(9, 14, "$5.50")}},
    {"CurrencyPlacement", "5$", {currency(0, 2, "$5")}},  // the first two tokens are examined
    {"CurrencyPlacement", "5 $", {}},                     // the first three of a clause are not
    {"CurrencyPlacement", "It costs $€ 5.", {}},          // nor a spaced sign right after another sign
    {"CurrencyPlacement", "a 5 $ 5", {currency(2, 5, "$5")}},  // the overlapping "$ 5" is dropped
    {"CurrencyPlacement", "5$ and 6$", {currency(0, 2, "$5"), currency(7, 9, "$6")}},
    {"CurrencyPlacement", "It costs $dear.", {}},
    {"CurrencyPlacement", "It costs 5 6.", {}},
    {"CurrencyPlacement", "It costs 5, $ 6.", {currency(12, 15, "$6")}},
    // Only clauses holding a sign, and in them only pairs holding one.
    {"CurrencyPlacement", "It cost 5, 6 and 7$.", {currency(17, 19, "$7")}},
    {"CurrencyPlacement", "It cost 7$, 6 and 5.", {currency(8, 10, "$7")}},
    {"CurrencyPlacement", "It costs 1e3$.", {currency(9, 13, "$1000")}},
    {"CurrencyPlacement", "It costs 0x1F$.", {currency(9, 14, "$0x1F")}},
    // Amounts with no written form, and signs alone.
    {"CurrencyPlacement", "It costs 1e400$.", {}},
    {"CurrencyPlacement", "It costs $1e400.", {}},
    {"CurrencyPlacement", "It costs " + k400Digits + "$.", {}},
    {"CurrencyPlacement", "It costs NaN$.", {}},
    {"CurrencyPlacement", "$$$ €€ ¥ ¢₽ ₺฿₩₭₹", {}},
    {"CurrencyPlacement", "", {}},

    // ThrowRubbish.
    {"ThrowRubbish", "Please throw the rubbish.", {rubbish(7, 24, "throw", " the rubbish")}},
    {"ThrowRubbish", "Throw the rubbish away.", {}},
    {"ThrowRubbish", "throw out the trash", {}},
    {"ThrowRubbish", "threw the junk in the bin", {}},
    {"ThrowRubbish", "throw garbage on the street", {}},
    {"ThrowRubbish", "We throw the rubbish, then leave", {rubbish(3, 20, "throw", " the rubbish")}},
    {"ThrowRubbish", "They throw trash and garbage", {rubbish(5, 28, "throw", " trash and garbage")}},
    {"ThrowRubbish", "throw rubbish bins", {}},
    {"ThrowRubbish", "throw rubbish collecting", {rubbish(0, 13, "throw", " rubbish")}},
    {"ThrowRubbish", "THROW THE TRASH", {rubbish(0, 15, "THROW", " THE TRASH")}},
    {"ThrowRubbish", "He tHrows the junk", {}},  // a form the dictionary does not mark as a verb
    {"ThrowRubbish", "threw and throw trash",
     {rubbish(0, 21, "threw", " and throw trash"), rubbish(10, 21, "throw", " trash")}},
    {"ThrowRubbish", "throwing junk, trash everywhere", {rubbish(0, 13, "throwing", " junk")}},
    {"ThrowRubbish", "throw it", {}},
    {"ThrowRubbish", "rubbish throw", {}},

    // PhrasalVerbAsCompoundNoun, on the fixture dictionary.
    {"PhrasalVerbAsCompoundNoun", "I will setup the server", {phrasal(7, 12, "set up")}},
    {"PhrasalVerbAsCompoundNoun", "please login now", {phrasal(7, 12, "log in")}},
    {"PhrasalVerbAsCompoundNoun", "to checkout", {phrasal(3, 11, "check out")}},
    {"PhrasalVerbAsCompoundNoun", "I checkin", {phrasal(2, 9, "check in", kMaybePhrasal)}},
    {"PhrasalVerbAsCompoundNoun", "I shutdown it", {phrasal(2, 10, "shut down", kMaybePhrasal)}},
    {"PhrasalVerbAsCompoundNoun", "the setup is fine", {}},
    {"PhrasalVerbAsCompoundNoun", "a new setup", {}},
    {"PhrasalVerbAsCompoundNoun", "of setup", {}},
    {"PhrasalVerbAsCompoundNoun", "settings setup", {}},
    {"PhrasalVerbAsCompoundNoun", "SETTINGS setup", {}},
    {"PhrasalVerbAsCompoundNoun", "cables and setup", {}},
    {"PhrasalVerbAsCompoundNoun", "cables, and setup", {}},
    {"PhrasalVerbAsCompoundNoun", "it, and setup", {}},
    {"PhrasalVerbAsCompoundNoun", "I and setup it", {phrasal(6, 11, "set up")}},
    {"PhrasalVerbAsCompoundNoun", "Setup of the system", {}},
    {"PhrasalVerbAsCompoundNoun", "Setup it now", {phrasal(0, 5, "Set up")}},
    {"PhrasalVerbAsCompoundNoun", "(setup)", {}},
    {"PhrasalVerbAsCompoundNoun", "setup", {}},
    {"PhrasalVerbAsCompoundNoun", "I backup file", {}},
    {"PhrasalVerbAsCompoundNoun", "You backup files", {phrasal(4, 10, "back up")}},
    {"PhrasalVerbAsCompoundNoun", "I setup that", {}},
    {"PhrasalVerbAsCompoundNoun", "I setup which", {}},
    {"PhrasalVerbAsCompoundNoun", "I Setup it", {phrasal(2, 7, "Set up")}},
    {"PhrasalVerbAsCompoundNoun", "I SETUP it", {}},  // the particle is not in lower case
    {"PhrasalVerbAsCompoundNoun", "I gallon it", {}},
    {"PhrasalVerbAsCompoundNoun", "I dragon it", {}},
    {"PhrasalVerbAsCompoundNoun", "I wagon it", {}},
    {"PhrasalVerbAsCompoundNoun", "I breakdown it", {}},  // a word with verb data is no candidate
    {"PhrasalVerbAsCompoundNoun", "I Kickoff it", {}},    // nor a proper noun
    {"PhrasalVerbAsCompoundNoun", "Jones setup it", {}},  // a singular noun before it
};

INSTANTIATE_TEST_SUITE_P(Table, ArticleCurrencyRules, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.rule) + "_" + testing::case_name(info.index, info.param.text);
                         });

TEST(ArticleCurrencyRules, Descriptions) {
  const std::map<std::string, std::string> expected = {
      {"AnA",
       "A rule that looks for incorrect indefinite articles. For example, `this is an mule` would be flagged as "
       "incorrect."},
      {"CurrencyPlacement",
       "The location of currency symbols varies by country. The rule looks for and corrects improper positioning."},
      {"PhrasalVerbAsCompoundNoun", "This rule looks for phrasal verbs written as compound nouns."},
      {"ThrowRubbish", "Checks for throwing rubbish rather than throwing it away."},
  };
  LintGroup group = group_with_only("AnA", Dialect::American, phrasal_dictionary());
  for (const auto& [name, text] : expected) EXPECT_EQ(group.linters.at(name)->description(), text) << name;
}

TEST(ArticleCurrencyRules, TheCuratedGroupHasThemOnAndHandsTheArticleRuleItsDialect) {
  const auto dictionary = MutableDictionary::shared_curated();
  const Document doc = testing::document_with("We grew an herb. It costs 5$.", *dictionary);
  for (Dialect dialect : {Dialect::American, Dialect::British}) {
    SCOPED_TRACE(std::string(dialect_display_name(dialect)));
    LintGroup group = LintGroup::build_curated(dictionary, dialect);
    for (const char* name : {"AnA", "CurrencyPlacement", "PhrasalVerbAsCompoundNoun", "ThrowRubbish"}) {
      EXPECT_TRUE(group.linters.contains(name)) << name;
      EXPECT_TRUE(group.settings.is_enabled(name)) << name;
    }
    const RuleResults results = group.lints_by_rule(doc);
    const auto article = results.find("AnA");
    const std::size_t articles = article == results.end() ? 0 : article->second.size();
    EXPECT_EQ(articles, dialect == Dialect::British ? 1u : 0u);
    ASSERT_TRUE(results.contains("CurrencyPlacement"));
    EXPECT_EQ(results.at("CurrencyPlacement").size(), 1u);
  }
}

TEST(CaseClasses, OneClassPerChar) {
  struct Case {
    const char* text;
    std::vector<int> classes;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"iPhone", {1, 0, 1, 1, 1, 1}},
      {"LEDs", {0, 0, 0, 1}},
      {"X11", {0, 2, 2}},
      {"a-Z", {1, 2, 0}},
      // Beyond ASCII by the Unicode properties: upper case from U+00C0 on,
      // lower case from U+00AA on.
      {"\u00C9cole", {0, 1, 1, 1, 1}},
      {"\u00AA\u00B5\u00DF", {1, 1, 1}},  // ª, µ, ß
      {"\u00D7\u00F7", {2, 2}},           // × and ÷ have no case
      {"\u03A9\u03C9", {0, 1}},           // Ω ω
      {"\u05D0\u0661", {2, 2}},           // a Hebrew letter, an Arabic digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CharVec chars = chars_from_str(c.text);
    const CaseClasses classes = char_case_classes(chars);
    ASSERT_EQ(classes.size(), c.classes.size());
    for (std::size_t i = 0; i < classes.size(); ++i) EXPECT_EQ(classes[i], c.classes[i]) << i;
  }
}

TEST(CaseClasses, LongWordsGoOnPastTheInlineRoom) {
  // 40 chars alternating upper and lower case: the classes past the
  // sixteenth come from the heap part in order.
  std::string text;
  for (int i = 0; i < 40; ++i) text += i % 2 == 0 ? 'Q' : 'q';
  const CaseClasses classes = char_case_classes(chars_from_str(text));
  ASSERT_EQ(classes.size(), 40u);
  for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(classes[i], i % 2) << i;
}

TEST(CurrencyFormatter, EverySignOnItsSideWithItsSpace) {
  struct Case {
    Currency currency;
    const char* five;  // the amount 5
  };
  const std::vector<Case> cases = {
      {Currency::Dollar, "$5"},     {Currency::Euro, "€5"},     {Currency::Pound, "£5"},
      {Currency::Kip, "₭5"},        {Currency::Rupee, "₹5"},    {Currency::Yen, "¥ 5"},
      {Currency::Won, "₩ 5"},       {Currency::Cent, "5¢"},     {Currency::Ruble, "5 ₽"},
      {Currency::Lira, "5 ₺"},      {Currency::Baht, "5 ฿"},
  };
  for (const Case& c : cases) {
    Number five;
    five.value = 5;
    const Result<std::string> text = format_currency_amount(c.currency, five);
    ASSERT_TRUE(text) << c.five;
    EXPECT_EQ(text.value(), c.five);
  }
  // The sign goes where the number's own text does not: decimals and the
  // hexadecimal form are kept.
  Number decimals;
  decimals.value = 5.5;
  decimals.precision = 2;
  EXPECT_EQ(format_currency_amount(Currency::Ruble, decimals).value(), "5.50 ₽");
  Number hex;
  hex.value = 31;
  hex.radix = 16;
  EXPECT_EQ(format_currency_amount(Currency::Dollar, hex).value(), "$0x1F");
}

TEST(CurrencyFormatter, AnAmountWithNoWrittenFormFailsWithASentence) {
  for (double value : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    Number n;
    n.value = value;
    const Result<std::string> text = format_currency_amount(Currency::Dollar, n);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), "The amount is not a finite number.");
  }
  Number wide;
  wide.value = 1;
  wide.precision = 70000;
  EXPECT_FALSE(format_currency_amount(Currency::Euro, wide));
  // The largest finite amount is written out whole.
  Number largest;
  largest.value = std::numeric_limits<double>::max();
  const Result<std::string> text = format_currency_amount(Currency::Cent, largest);
  ASSERT_TRUE(text);
  EXPECT_EQ(text.value().size(), 309u + 2u);  // 309 digits and "¢" (two bytes)
  EXPECT_TRUE(text.value().starts_with("17976931348623157"));
}

}  // namespace
}  // namespace corvel
