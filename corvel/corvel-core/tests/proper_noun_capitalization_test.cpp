/*
 * Checks the proper-noun capitalization rules from table text to finding. The first tests build
 * the built-in rule group, lint short phrases and compare what each rule reports, position by
 * position. The next ones feed small JSON texts to the table reader, in its object and array forms
 * and in broken ones, where the group builder must refuse the same text too. The last test guards
 * the lookup shortcut: it runs the indexed phrase list beside a plain loop over the same phrases
 * and demands equal answers at each cursor.
 */
#include "corvel/core/linting/proper_noun_capitalization_linters.h"

#include <gtest/gtest.h>

#include <random>

namespace corvel {
namespace {

// Holds only what differs from case to case. Kind, priority and message follow from the rule, so
// found() checks them itself. The defaulted equality lets whole vectors of findings be compared at
// once.
struct Found {
  std::string rule;
  std::string text;
  std::string suggestion;
  bool operator==(const Found&) const = default;
};

// Gives a failed comparison readable output, such as "Holidays: new year's day -> New Year's Day".
std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << f.rule << ": " << f.text << " -> " << f.suggestion;
}

// Every finding of the built-in group, with the rule that made it.
std::vector<Found> found(std::string_view text) {
  LintGroup group = ProperNounCapitalizationLinter::group_from_table();
  const Document doc = Document::from_phrase(text);
  std::vector<Found> out;
  // Findings are gathered rule by rule, not by place in the text. Expected lists must follow that
  // order: for "george town", Malaysia comes before NationalCapitals.
  for (const auto& [rule, lints] : group.lints_by_rule(doc)) {
    for (const Lint& lint : lints) {
      EXPECT_EQ(lint.lint_kind, LintKind::Capitalization);
      EXPECT_EQ(lint.priority, 31);
      // A rule missing from expr_linters makes at() throw, which fails the test instead of passing
      // over the finding.
      EXPECT_EQ(lint.message, group.expr_linters.at(rule)->description());
      // The flagged text is read back through the span, so a wrong span shows up as wrong text.
      // Only the first suggestion is compared, and a lint with none throws here.
      out.push_back(Found{rule, doc.span_text(lint.span), chars_to_string(lint.suggestions.at(0).chars)});
    }
  }
  return out;
}

// An empty `expected` is a real expectation: the text must give no finding.
struct PlaceCase {
  const char* name;
  const char* text;
  std::vector<Found> expected;
};

// Cases print by name, not as raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class ProperNounCases : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ProperNounCases, Lints) { EXPECT_EQ(found(GetParam().text), GetParam().expected) << GetParam().text; }

// A phrase already written as in the table still counts as the match at its place. In "New York
// city" the shorter "New York" matches first and is correct, so nothing is reported and the small
// "city" goes unflagged. Changing the order of phrases in the table can therefore change these
// results.
INSTANTIATE_TEST_SUITE_P(
    Table, ProperNounCases,
    ::testing::Values(
        // "New York" stands before "New York City" and hides it.
        PlaceCase{"NewYorkCity", "we met in new york city today",
                  {{"NotablePlaces", "new york", "New York"}}},
        PlaceCase{"NewYorkThenSmallCity", "New York city", {}},
        PlaceCase{"WrittenAsInTheTable", "the Pacific Ocean and the Red Sea", {}},
        PlaceCase{"OneWordWrong", "the Pacific ocean", {{"OceansAndSeas", "Pacific ocean", "Pacific Ocean"}}},
        // One phrase in two groups: two rules flag it.
        PlaceCase{"GeorgeTownInTwoGroups", "george town",
                  {{"Malaysia", "george town", "George Town"}, {"NationalCapitals", "george town", "George Town"}}},
        // "Year's Day" inside "New Year's Day" is not flagged again.
        PlaceCase{"NestedHoliday", "on new year's day", {{"Holidays", "new year's day", "New Year's Day"}}},
        // Letters beyond ASCII are compared exactly; the capital, a country's
        // first words, is a rule of its own.
        PlaceCase{"NonAsciiPhrase", "são tomé and príncipe",
                  {{"Countries", "são tomé and príncipe", "São Tomé and Príncipe"},
                   {"NationalCapitals", "são tomé", "São Tomé"}}},
        PlaceCase{"Hyphenated", "guinea-Bissau", {{"Countries", "guinea-Bissau", "Guinea-Bissau"}}},
        PlaceCase{"Ampersand", "texas a&m university",
                  {{"USUniversities", "texas a&m university", "Texas A&M University"}}},
        // Words only: a phrase inside a longer word is no match.
        PlaceCase{"NoSubstring", "southamerica bigsur", {}},
        // The airline of the organisations group is not carried.
        PlaceCase{"UnitedOrganizations", "the united nations and united kingdom",
                  {{"UnitedOrganizations", "united nations", "United Nations"},
                   {"UnitedOrganizations", "united kingdom", "United Kingdom"}}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(ProperNounCapitalization, EveryGroupIsARuleThatIsOn) {
  LintGroup group = ProperNounCapitalizationLinter::group_from_table();
  for (const char* name : {"Americas", "Australia", "OceansAndSeas", "Canada", "Laos", "Malaysia", "Countries",
                           "NationalCapitals", "ChineseCommunistParty", "UnitedOrganizations", "Holidays", "Koreas",
                           "USUniversities", "NotablePlaces", "ProperNouns"}) {
    // Lookup is by exact name, so renaming a group in the table breaks this test. Groups beyond
    // the listed names would not be noticed.
    ASSERT_TRUE(group.expr_linters.count(name)) << name;
    EXPECT_TRUE(group.settings.is_enabled(name)) << name;
  }
  EXPECT_EQ(group.expr_linters.at("Koreas")->description(),
            "When referring to the nations, make sure to treat them as a proper noun.");
}

TEST(PlaceNameTable, ArrayFormReadsLikeObjectForm) {
  // The object form takes its fields in either order, here with the description first, and skips
  // an unknown field together with its nested value.
  const auto object = read_place_name_table(
      "{\"A\": {\"description\": \"d\", \"extra\": [1, {\"x\": null}], \"canonical\": [\"Big Sur\", \"El Paso\"]}}");
  // The array form goes by position: phrases first, then the description. White space after the
  // closing brace is accepted, while other trailing text is an error, as the TrailingText case
  // shows.
  const auto array = read_place_name_table("{\"A\": [[\"Big Sur\", \"El Paso\"], \"d\"]}\n \t");
  ASSERT_TRUE(object.ok()) << object.error();
  ASSERT_TRUE(array.ok()) << array.error();
  // The sizes are asserted, not just expected, because the loop below reads element 0.
  ASSERT_EQ(object.value().size(), 1u);
  ASSERT_EQ(array.value().size(), 1u);
  for (const auto* groups : {&object.value(), &array.value()}) {
    EXPECT_EQ((*groups)[0].name, "A");
    EXPECT_EQ((*groups)[0].entry.canonical, (std::vector<std::string>{"Big Sur", "El Paso"}));
    EXPECT_EQ((*groups)[0].entry.description, "d");
  }
}

// The second "A" replaces the first as a whole. Its empty phrase list wins over "X", so nothing is
// merged, and it may use the other form. A repeated field inside one group is an error instead.
TEST(PlaceNameTable, LaterGroupOfTheSameNameReplacesTheEarlier) {
  const auto groups = read_place_name_table(
      "{\"A\": {\"canonical\": [\"X\"], \"description\": \"one\"}, \"A\": [[], \"two\"]}");
  ASSERT_TRUE(groups.ok()) << groups.error();
  ASSERT_EQ(groups.value().size(), 1u);
  EXPECT_TRUE(groups.value()[0].entry.canonical.empty());
  EXPECT_EQ(groups.value()[0].entry.description, "two");
}

struct BadTable {
  const char* name;
  const char* text;
  const char* error_part;
};

// Cases print by name, not as raw bytes.
void PrintTo(const BadTable& c, std::ostream* out) { *out << c.name; }

class PlaceNameTableErrors : public ::testing::TestWithParam<BadTable> {};

// Both ways in are tried with the same text: the reader must fail with a message holding
// `error_part`, and building a group from it must fail as well.
TEST_P(PlaceNameTableErrors, Fails) {
  const auto result = read_place_name_table(GetParam().text);
  // The error text is read only once failure is certain.
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find(GetParam().error_part), std::string::npos) << result.error();
  // The same text never becomes a group.
  EXPECT_FALSE(ProperNounCapitalizationLinter::group_from_table_text(GetParam().text).ok());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaceNameTableErrors,
    ::testing::Values(
        BadTable{"MissingDescription", "{\"A\": {\"canonical\": []}}", "missing field `description`"},
        BadTable{"MissingCanonical", "{\"A\": {\"description\": \"d\"}}", "missing field `canonical`"},
        BadTable{"RepeatedCanonical", "{\"A\": {\"canonical\": [], \"canonical\": [], \"description\": \"d\"}}",
                 "duplicate field `canonical`"},
        BadTable{"RepeatedDescription", "{\"A\": {\"canonical\": [], \"description\": \"d\", \"description\": \"e\"}}",
                 "duplicate field `description`"},
        BadTable{"ArrayTooShort", "{\"A\": [[]]}", "struct RuleEntry with 2 elements"},
        BadTable{"ArrayTooLong", "{\"A\": [[], \"d\", \"e\"]}", "invalid length 3"},
        BadTable{"PhraseNotAString", "{\"A\": [[1], \"d\"]}", "invalid type"},
        BadTable{"DescriptionNotAString", "{\"A\": [[], 5]}", "invalid type"},
        BadTable{"GroupNotARecord", "{\"A\": \"x\"}", "struct RuleEntry"},
        BadTable{"TrailingText", "{\"A\": [[], \"d\"]} x", ""}),
    [](const ::testing::TestParamInfo<BadTable>& info) { return std::string(info.param.name); });

// A group without phrases is valid input: it builds, and linting with it finds nothing.
TEST(ProperNounCapitalization, EmptyGroupNeverMatches) {
  auto group = ProperNounCapitalizationLinter::group_from_table_text("{\"Empty\": [[], \"nothing\"]}");
  ASSERT_TRUE(group.ok());
  EXPECT_TRUE(group.value().lint(Document::from_phrase("new york")).empty());
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// The first-word index must not change what matches: at every cursor of
// texts made of the table's phrases (in mixed case, run together and cut
// short), the indexed list answers as trying every phrase in order does.
TEST(PhraseListExpr, IndexAnswersAsTryingEveryPhraseInOrder) {
  const auto groups = read_place_name_table(embedded::place_names);
  ASSERT_TRUE(groups.ok()) << groups.error();
  // A fixed seed makes each run draw the same texts, so a failure can be repeated.
  std::mt19937 rng(5);
  for (const PlaceNameGroup& g : groups.value()) {
    std::vector<PhraseListExpr::Phrase> phrases;
    std::vector<ExprSequence> plain;
    for (const std::string& text : g.entry.canonical) {
      Document doc = Document::from_phrase(text);
      // The phrase is turned into an expression twice, once for the plain list and once for the
      // indexed one. Both must be built before `doc` is moved away below.
      plain.push_back(FixedPhrase::of_document(doc));
      ExprSequence expr = FixedPhrase::of_document(doc);
      phrases.push_back(PhraseListExpr::Phrase{std::move(doc), std::move(expr)});
    }
    const PhraseListExpr indexed(std::move(phrases));
    std::string text;
    for (int i = 0; i < 40; ++i) {
      // An empty group would make the modulo divide by zero, so a filler word is used.
      std::string phrase = g.entry.canonical.empty() ? "word" : g.entry.canonical[rng() % g.entry.canonical.size()];
      // About one phrase in three is cut to its first word, "Big Sur" to "Big", so that the index
      // finds a first word whose phrase then fails. A phrase without a space stays whole, since
      // find gives npos.
      if (rng() % 3 == 0) phrase = phrase.substr(0, phrase.find(' '));
      for (char& c : phrase) {
        // Flips about half of the ASCII letters by the distance of 32 between the cases: 'a' is 97
        // and 'A' is 65. Bytes of other letters lie outside both ranges and stay as they are,
        // which keeps the UTF-8 valid.
        if (rng() % 2 && c >= 'a' && c <= 'z') c -= 32;
        else if (rng() % 2 && c >= 'A' && c <= 'Z') c += 32;
      }
      // A space lets neighbouring phrases run together into new word sequences; a comma keeps them
      // apart.
      text += phrase + (rng() % 2 ? " " : ", ");
    }
    const Document doc = Document::from_phrase(text);
    // The bound is inclusive, so the cursor just past the last token is tried too.
    for (std::size_t cursor = 0; cursor <= doc.tokens().size(); ++cursor) {
      std::optional<TokenSpan> expected;
      for (const ExprSequence& p : plain) {
        // The assignment keeps the first match in table order. If no phrase matches, `expected`
        // ends up empty, and the indexed list must answer empty as well.
        if ((expected = p.run(cursor, doc.tokens(), doc.source()))) break;
      }
      ASSERT_EQ(indexed.run(cursor, doc.tokens(), doc.source()), expected) << g.name << " at " << cursor;
    }
  }
}

}  // namespace
}  // namespace corvel
