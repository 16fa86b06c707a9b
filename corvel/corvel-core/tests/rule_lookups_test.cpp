// The look-ups and suggestion builders of single rules.

#include <gtest/gtest.h>

#include <algorithm>

#include "corvel/core/document/document.h"
#include "corvel/core/linting/initialism_linter.h"
#include "corvel/core/rule_support/lookups.h"
#include "test_util.h"

namespace corvel {
namespace {

using namespace rule_support;

// Reduces suggestions to their replacement texts, in order, so that tests can compare plain lists.
// The kind is tested with EXPECT and not ASSERT, since a fatal assertion can't be used in a
// function that returns a value; a wrong kind is reported and its text still added.
std::vector<std::string> texts(const std::vector<Suggestion>& suggestions) {
  std::vector<std::string> out;
  for (const Suggestion& s : suggestions) {
    EXPECT_EQ(s.kind, Suggestion::Kind::ReplaceWith);
    out.push_back(chars_to_string(s.chars));
  }
  return out;
}

using Texts = std::vector<std::string>;

TEST(IfWouldve, ModalTokens) {
  struct Case {
    const char* text;
    std::size_t index;
    std::optional<TokenSpan> tokens;
  };
  for (const Case& c : std::vector<Case>{{"if I would've", 4, TokenSpan(4, 5)},
                                          {"if I WOULD'VE", 4, TokenSpan(4, 5)},
                                          {"if I had've", 4, TokenSpan(4, 5)},
                                          {"would have", 2, TokenSpan(0, 3)},
                                          {"Would  Have", 2, TokenSpan(0, 3)},
                                          {"had of", 2, TokenSpan(0, 3)},
                                          {"could have", 2, std::nullopt},
                                          {"could of", 2, std::nullopt},
                                          {"would go", 2, std::nullopt},
                                          {"would have", 1, std::nullopt},
                                          {"would have", 3, std::nullopt}}) {
    SCOPED_TRACE(c.text);
    const Document doc = Document::from_phrase(c.text);
    EXPECT_EQ(IfWouldve::modal_tokens(doc.tokens(), doc.source(), c.index), c.tokens);
  }
}

TEST(MissingTo, PreviousWord) {
  struct Case {
    const char* text;
    std::optional<std::string> word;
    std::size_t start;
  };
  // The search runs backwards from the end index: it passes over white space, the no-break space
  // included, then gathers letters and apostrophes and lowers them. In "we Don't " it skips the
  // last space and stops before the D at 3. In "2nd" the digit ends the word, leaving "nd" from 1.
  // In "x." the full stop is met first, so there is no word.
  for (const Case& c : std::vector<Case>{{"2nd", "nd", 1},
                                          {"we Don't ", "don't", 3},
                                          {"Caf\u00E9\u00A0", "caf\u00E9", 0},
                                          {"na\u00EFve", "na\u00EFve", 0},
                                          {"   ", std::nullopt, 0},
                                          {"x.", std::nullopt, 0},
                                          {"", std::nullopt, 0}}) {
    SCOPED_TRACE(c.text);
    const CharVec chars = chars_from_str(c.text);
    const auto found = MissingTo::previous_word(chars, chars.size());
    ASSERT_EQ(found.has_value(), c.word.has_value());
    // Rows without a word reach this point with both optionals empty, so their start value is only
    // a filler and is not compared.
    if (found) {
      EXPECT_EQ(found->word, *c.word);
      EXPECT_EQ(found->start, c.start);
    }
  }
  const CharVec chars = chars_from_str("go");
  // With end index 0 there is nothing before it to read, and 5 exceeds the two characters of "go".
  // Both give an empty result.
  EXPECT_FALSE(MissingTo::previous_word(chars, 0));
  EXPECT_FALSE(MissingTo::previous_word(chars, 5));  // past the text
}

TEST(MissingTo, DeterminerBefore) {
  // The first two rows set how far back the search goes: "the" counts as the third word from the
  // end but not as the fourth. Case is ignored. In "the 2 dogs" the digit is no word, so the walk
  // ends there and doesn't reach "the".
  for (auto [text, yes] : std::vector<std::pair<const char*, bool>>{{"the big red", true},
                                                                    {"the very big red", false},
                                                                    {"An apple", true},
                                                                    {"THOSE", true},
                                                                    {"of them", false},
                                                                    {"", false},
                                                                    {"the 2 dogs", false}}) {
    const CharVec chars = chars_from_str(text);
    EXPECT_EQ(MissingTo::determiner_before(chars, chars.size()), yes) << text;
  }
}

TEST(MissingTo, NextVisibleChar) {
  // By index the text is space, no-break space, tab, x, space, y, then three spaces. A start at 0
  // therefore lands on x at 3, and a start at 4 on y at 5. From 6 only spaces are left, and 40 is
  // past all nine characters; both give nothing.
  const CharVec chars = chars_from_str(" \u00A0\tx y   ");
  EXPECT_EQ(MissingTo::next_visible_char(chars, 0), U'x');
  EXPECT_EQ(MissingTo::next_visible_char(chars, 4), U'y');
  EXPECT_EQ(MissingTo::next_visible_char(chars, 6), std::nullopt);
  EXPECT_EQ(MissingTo::next_visible_char(chars, 40), std::nullopt);
}

TEST(UpdatePlaceNames, FormerNamePhrasesFromTheTable) {
  const std::vector<UpdatePlaceNames::PlaceNameRow>& table = UpdatePlaceNames::place_name_table();
  const std::vector<ExprBox> phrases = UpdatePlaceNames::former_name_phrases(table);
  auto matching = [&](const char* text) {
    const Document doc = Document::from_phrase(text);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
      const auto m = phrases[i]->run(0, doc.tokens(), doc.source());
      // The match must reach the last token. Without that test a phrase that fits only the start
      // of the text would be counted too. The indexes found are positions in the phrase list, not
      // rows of the table, since a row can give several phrases.
      if (m && m->end == doc.tokens().size()) found.push_back(i);
    }
    return found;
  };
  // One row, two phrases, side by side in table order.
  const std::vector<std::size_t> leningrad = matching("Leningrad"), petrograd = matching("Petrograd");
  ASSERT_EQ(leningrad.size(), 1u);
  ASSERT_EQ(petrograd.size(), 1u);
  EXPECT_EQ(petrograd[0], leningrad[0] + 1);
  EXPECT_EQ(matching("Ulan  Bator").size(), 1u);
  EXPECT_EQ(matching("K\u00F6nigsberg").size(), 1u);
  // Phrases are built from former names. This one stands in the table as a current name, so
  // nothing may match it, or the right name would be flagged.
  EXPECT_TRUE(matching("Saint Petersburg").empty());
  // Rows as the table gives them.
  auto row_of = [&](std::string_view former) {
    // Returns an iterator to the first row that lists the name among its former ones, or end().
    // Two names of one row give equal iterators, which is how Petrograd and Leningrad are shown to
    // share a row below.
    return std::find_if(table.begin(), table.end(), [&](const auto& row) {
      return std::find(row.former.begin(), row.former.end(), former) != row.former.end();
    });
  };
  ASSERT_NE(row_of("Leningrad"), table.end());
  EXPECT_EQ(row_of("Leningrad")->current, "Saint Petersburg");
  EXPECT_EQ(row_of("Petrograd"), row_of("Leningrad"));
  EXPECT_EQ(row_of("Leningrad")->year, 1991u);
  EXPECT_EQ(row_of("Canton")->current, "Guangzhou");
  EXPECT_EQ(row_of("Canton")->year, 0u);
  EXPECT_EQ(row_of("Ivory Coast")->current, "C\u00F4te d'Ivoire");
}

TEST(UpdatePlaceNames, ATableThatDoesNotReadIsAnError) {
  // A row may be an array, in the order year, current name, former names, or an object with those
  // fields by name, where the order is free.
  EXPECT_TRUE(UpdatePlaceNames::read_place_name_table(R"([[1992, "Kyiv", ["Kiev"]]])"));
  EXPECT_TRUE(UpdatePlaceNames::read_place_name_table(R"([{"current": "Kyiv", "former": ["Kiev"], "year": 1992}])"));
  // Each text breaks one thing: no former names, a negative year, a former name outside a list, an
  // object at the top level, JSON that is cut short, and a number in place of the current name.
  // One bad row is enough to make the whole read fail.
  for (const char* bad : {R"([[1992, "Kyiv"]])", R"([[-4, "Kyiv", ["Kiev"]]])", R"([[1992, "Kyiv", "Kiev"]])",
                          R"({"Kyiv": 1})", "[", R"([[1992, 5, ["Kiev"]]])"}) {
    EXPECT_FALSE(UpdatePlaceNames::read_place_name_table(bad)) << bad;
  }
}

// The third value groups words that can replace each other: 1 for lorry, truck and camion, 2 for
// petrol and gasoline. The fourth, when set, keeps a word out of the search while it can still be
// offered.
const std::vector<Regionalisms::Row> kRegionalisms = {
    {"lorry", {Dialect::British}, 1, 0},
    {"truck", {Dialect::American, Dialect::Canadian}, 1, 0},
    {"camion", {Dialect::American}, 1, 1},
    {"petrol", {Dialect::British, Dialect::Indian}, 2, 0},
    {"gasoline", {Dialect::American}, 2, 0},
};

TEST(Regionalisms, SearchedPhrasesAndGroups) {
  const std::vector<ExprBox> phrases = Regionalisms::searched_phrases(kRegionalisms);
  ASSERT_EQ(phrases.size(), 4u);  // "camion" only serves as a replacement
  const Document camion = Document::from_phrase("camion");
  for (const ExprBox& p : phrases) EXPECT_FALSE(p->run(0, camion.tokens(), camion.source()));
  const Document gasoline = Document::from_phrase("Gasoline");
  // Phrase indexes don't follow row indexes once a row is skipped: gasoline is row 4 of the table
  // but phrase 3, because camion gives no phrase.
  EXPECT_TRUE(phrases[3]->run(0, gasoline.tokens(), gasoline.source()));

  // Rows are chosen by group and dialect and keep table order. Camion is included although it is
  // not searched for, and gasoline is left out: it is American too, but of group 2. A dialect with
  // no row in the group gives an empty list.
  const auto american = Regionalisms::same_group_rows(kRegionalisms, kRegionalisms[0], Dialect::American);
  ASSERT_EQ(american.size(), 2u);
  EXPECT_EQ(american[0]->word, "truck");
  EXPECT_EQ(american[1]->word, "camion");
  EXPECT_TRUE(Regionalisms::same_group_rows(kRegionalisms, kRegionalisms[0], Dialect::Australian).empty());

  // row_suggestions takes the case of the text it replaces, so "Lorry" turns "truck" into "Truck".
  // plain_suggestions has no such text and leaves its entries as written.
  EXPECT_EQ(texts(Regionalisms::row_suggestions(american, chars_from_str("Lorry"))), (Texts{"Truck", "Camion"}));
  constexpr std::string_view kPlain[] = {"Truck", "camion"};
  EXPECT_EQ(texts(Regionalisms::plain_suggestions(kPlain)), (Texts{"Truck", "camion"}));
}

TEST(AvoidCurses, CensoredFormsAndAlternatives) {
  // A row holds a word and, optionally, a milder one. Each row found gives the form with asterisks
  // first and then the milder form, if there is one, so "hellish" gives a single text.
  const std::vector<AvoidCurses::CensorRow> censor = {{"damn", "darn"}, {"hell", std::nullopt}, {"zzz", "z"}};
  EXPECT_EQ(AvoidCurses::censored_forms(censor, "damnation"), (Texts{"****ation", "darnation"}));
  // Within a row all occurrences are replaced at once, so half-censored texts such as "****damn"
  // don't appear.
  EXPECT_EQ(AvoidCurses::censored_forms(censor, "damndamn"), (Texts{"********", "darndarn"}));
  EXPECT_EQ(AvoidCurses::censored_forms(censor, "hellish"), (Texts{"****ish"}));
  // Each row works on the original word and not on the result of the row before. So "damnhell"
  // gives two forms from "damn" and one from "hell", but none with both parts changed.
  EXPECT_EQ(AvoidCurses::censored_forms(censor, "damnhell"), (Texts{"****hell", "darnhell", "damn****"}));
  EXPECT_TRUE(AvoidCurses::censored_forms(censor, "kind").empty());

  const std::vector<AvoidCurses::AlternativeRow> alternatives = {{"crap", {"rubbish", "junk"}}, {"craps", {"dice"}}};
  // The key must equal the whole word: "crap" doesn't pick up "dice" from "craps", and the shorter
  // "cra" finds nothing.
  EXPECT_EQ(AvoidCurses::listed_alternatives(alternatives, "crap"), (Texts{"rubbish", "junk"}));
  EXPECT_TRUE(AvoidCurses::listed_alternatives(alternatives, "cra").empty());
}

TEST(PhrasePairCorrections, PairsThenSets) {
  const std::vector<PhrasePairCorrections::Pair> pairs = {{"chomp at the bit", "champ at the bit"},
                                                          {"on accident", "by accident"}};
  const std::vector<PhrasePairCorrections::Set> sets = {
      {{"chomp at the bit", "chomping at the bit"}, {"champ at the bit", "champing at the bit"}}};
  // The phrase is compared without regard to case, and the correction then takes on the capitals
  // of the text. Spacing has to agree exactly, so the doubled space in the next check finds no
  // pair.
  EXPECT_EQ(texts(PhrasePairCorrections::pair_suggestions(pairs, chars_from_str("Chomp At The Bit"))),
            (Texts{"Champ At The Bit"}));
  EXPECT_TRUE(PhrasePairCorrections::pair_suggestions(pairs, chars_from_str("chomp at  the bit")).empty());
  // A set isn't matched up position by position: one of its wrong forms brings all the corrections
  // of that set, in their order. A mere beginning such as "chomp" is not a match.
  EXPECT_EQ(texts(PhrasePairCorrections::set_suggestions(sets, chars_from_str("chomp at the bit"))),
            (Texts{"champ at the bit", "champing at the bit"}));
  EXPECT_TRUE(PhrasePairCorrections::set_suggestions(sets, chars_from_str("chomp")).empty());
}

TEST(InitialismLinter, SplitAndJoinExpansions) {
  constexpr std::string_view kExpansions[] = {"in  my", "In My Humble Opinion", "solo"};
  // Splitting happens at each single space, so the doubled one in "in  my" leaves an empty word
  // between "in" and "my". Joining puts one space between neighbours, which restores both spaces;
  // dropping empty words would lose one.
  const auto split = InitialismLinter::split_expansions(kExpansions);
  ASSERT_EQ(split.size(), 3u);
  ASSERT_EQ(split[0].size(), 3u);
  EXPECT_EQ(chars_to_string(split[0][0]), "in");
  EXPECT_TRUE(split[0][1].empty());
  EXPECT_EQ(chars_to_string(split[0][2]), "my");
  EXPECT_EQ(chars_to_string(InitialismLinter::join_words(split[1])), "In My Humble Opinion");
  EXPECT_EQ(chars_to_string(InitialismLinter::join_words(split[2])), "solo");
  EXPECT_EQ(chars_to_string(InitialismLinter::join_words(split[0])), "in  my");
  // No words give an empty text, with no stray separator.
  EXPECT_TRUE(InitialismLinter::join_words({}).empty());
}

TEST(RedundantAcronyms, SuggestionsFollowTheLastWord) {
  const std::vector<std::string> expansions = {"automated teller", "automatic teller"};
  const Suggestion first = Suggestion::replace_with(chars_from_str("ATM"));
  for (auto [text, expansion_case, expected] : std::vector<std::tuple<const char*, RedundantAcronyms::ExpansionCase, Texts>>{
           {"ATM MACHINE", RedundantAcronyms::ExpansionCase::Capitals,
            {"ATM", "AUTOMATED TELLER MACHINE", "AUTOMATIC TELLER MACHINE"}},
           {"ATM machine", RedundantAcronyms::ExpansionCase::AsStored,
            {"ATM", "automated teller machine", "automatic teller machine"}},
           {"ATM Machine", RedundantAcronyms::ExpansionCase::AsStored,
            {"ATM", "automated teller Machine", "automatic teller Machine"}}}) {
    // The tokens are acronym, space, last word, so index 2 is the word whose span is passed on. It
    // is copied from the source, which is why "Machine" keeps its capital after an expansion in
    // lower case. The case argument decides how the expansion itself is written, and the
    // ready-made first suggestion stays in front.
    const Document doc = Document::from_phrase(text);
    const Span last = doc.tokens()[2].span;
    EXPECT_EQ(texts(RedundantAcronyms::suggestions(first, expansions, expansion_case, last, doc.source())), expected)
        << text;
  }
}

TEST(SmallSuggestionBuilders, AsTheRulesUseThem) {
  // The two words are joined with a hyphen and each keeps its own case.
  EXPECT_EQ(chars_to_string(DoubleClick::suggestions(chars_from_str("double"), chars_from_str("Click"))),
            "double-Click");
  constexpr std::string_view kForms[] = {"take", "took"};
  EXPECT_EQ(HaveTakeALook::quoted_phrases(kForms), (Texts{"`take a look`", "`took a look`"}));
  constexpr std::string_view kCandidates[] = {"obsess over", "obsess about"};
  // The capital of the matched text passes to each candidate. "obsess about" is one character
  // longer than "Obsess with", and the surplus letter stays lower case.
  EXPECT_EQ(texts(ObsessPreposition::suggestions(kCandidates, chars_from_str("Obsess with"))),
            (Texts{"Obsess over", "Obsess about"}));
}

TEST(BoringWords, AtMostTheLimit) {
  const Texts three = {"fine", "nice", "decent"};
  // The limit is an upper bound: three synonyms under a limit of 5 all come back, with the capital
  // of "Good". Of the nine below, the first five are kept in their order, and an empty list gives
  // no suggestions.
  EXPECT_EQ(texts(BoringWords::suggestions(three, 5, chars_from_str("Good"))), (Texts{"Fine", "Nice", "Decent"}));
  const Texts nine = {"a1", "b2", "c3", "d4", "e5", "f6", "g7", "h8", "i9"};
  EXPECT_EQ(texts(BoringWords::suggestions(nine, 5, chars_from_str("good"))), (Texts{"a1", "b2", "c3", "d4", "e5"}));
  EXPECT_TRUE(BoringWords::suggestions({}, 5, chars_from_str("good")).empty());
}

TEST(Months, UnambiguousMonths) {
  constexpr std::string_view kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
  const WordSet ambiguous{"march", "may", "august"};
  const Texts months = Months::unambiguous_months(kMonths, ambiguous);
  EXPECT_EQ(std::find(months.begin(), months.end(), "may"), months.end());
  // Twelve names less the three ambiguous ones leave nine, in calendar order. Comparing the full
  // list also shows that nothing else was removed.
  EXPECT_EQ(months, (Texts{"january", "february", "april", "june", "july", "september", "october", "november",
                           "december"}));
}

TEST(ToTwoToo, EndOfSentenceLints) {
  const Document doc = Document::from_phrase("Me TO. You to!");
  // The tokens are Me, space, TO, full stop, space, You, space, to, exclamation mark, numbered 0
  // to 8. The first match includes its end mark and the last doesn't, yet in both the word to
  // correct is the third token: 2 and 7.
  const std::vector<TokenSpan> matches = {TokenSpan(0, 4), TokenSpan(5, 7), TokenSpan(5, 8)};
  const std::vector<Lint> lints = ToTwoToo::to_too_eos_lints(matches, doc.tokens(), doc.source());
  ASSERT_EQ(lints.size(), 2u);  // the two-token match gives none
  // Lint spans count characters, not tokens: "TO" is at 3 and 4, the second "to" at 11 and 12. The
  // replacement copies the case, hence "TOO" here and "too" below.
  EXPECT_EQ(lints[0].span, Span(3, 5));
  EXPECT_EQ(texts(lints[0].suggestions), (Texts{"TOO"}));
  EXPECT_EQ(lints[0].message, "Use `too` when expressing similarity.");
  EXPECT_EQ(lints[0].lint_kind, LintKind::Typo);
  EXPECT_EQ(lints[0].priority, 63);
  EXPECT_EQ(lints[1].span, Span(11, 13));
  EXPECT_EQ(texts(lints[1].suggestions), (Texts{"too"}));
  // A match that ends beyond the nine tokens is skipped without a lint, so its range isn't used to
  // read the token list.
  EXPECT_TRUE(ToTwoToo::to_too_eos_lints(std::vector<TokenSpan>{TokenSpan(0, 40)}, doc.tokens(), doc.source()).empty());
}

}  // namespace
}  // namespace corvel
