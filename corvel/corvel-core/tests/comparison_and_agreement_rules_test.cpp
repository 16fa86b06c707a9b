// The then/than, be-agreement, pronoun-sequence, double-degree, day-and-age,
// full-fledged/flesh-out and additive-adverb rules through the lint group,
// on hand-tagged documents: exact spans, kinds, priorities, messages and
// suggestions in order.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "corvel/core/linting/adjective_double_degree.h"
#include "corvel/core/linting/day_and_age.h"
#include "corvel/core/linting/flesh_out_vs_full_fledged.h"
#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/multiple_sequential_pronouns.h"
#include "corvel/core/linting/pronoun_inflection_be.h"
#include "corvel/core/linting/redundant_additive_adverbs.h"
#include "corvel/core/linting/then_than.h"
#include "lint_rows.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

// The metadata constants are JSON in raw string literals, so the quotes need no escaping. The two
// degree constants carry no `pos_tag`, unlike kAdjective, so rows with words such as "bigger" or
// "best" have to be decided on the degree alone.
constexpr const char* kComparative = R"({"adjective": {"degree": "Comparative"}})";
constexpr const char* kSuperlative = R"({"adjective": {"degree": "Superlative"}})";
// Differs from kThirdPlural by one key, `is_singular` against `is_plural`. That key separates "He
// are", which expects "is", from "They is", which expects "are"; swapping it would turn those rows
// round.
constexpr const char* kThirdSingular =
    R"({"pronoun": {"person": "Third", "is_singular": true, "is_subject": true}, "pos_tag": "PRON"})";
// Shared by "They" and "they". Keys in the metadata table are spelled as in the texts, so a row
// that uses another casing needs an entry of its own, as "HE" has.
constexpr const char* kThirdPlural =
    R"({"pronoun": {"person": "Third", "is_plural": true, "is_subject": true}, "pos_tag": "PRON"})";
constexpr const char* kFirstSingular =
    R"({"pronoun": {"person": "First", "is_singular": true, "is_subject": true}, "pos_tag": "PRON"})";
constexpr const char* kFirstPlural =
    R"({"pronoun": {"person": "First", "is_plural": true, "is_subject": true}, "pos_tag": "PRON"})";
// Has no number key, singular or plural. The row "You was late." still expects "were", so second
// person alone must be enough to pick the verb form.
constexpr const char* kSecond = R"({"pronoun": {"person": "Second", "is_subject": true}, "pos_tag": "PRON"})";
// A plain degree is given so that "more beautiful" stays unflagged as a double degree, while "more
// beautiful then ever" is still a comparison whose "then" is wrong.
constexpr const char* kAdjective = R"({"adjective": {"degree": "Positive"}, "pos_tag": "ADJ"})";
constexpr const char* kNoun = R"({"noun": {}, "pos_tag": "NOUN"})";
constexpr const char* kVerb = R"({"verb": {}, "pos_tag": "VERB"})";

// What the rows assume the dictionary and the tagger say of their words.
const std::vector<std::pair<std::string, std::string>> kMetadata = {
    // ThenThan.
    {"prettier", kComparative}, {"bigger", kComparative}, {"less", kComparative}, {"better", kComparative},
    {"worse", kComparative}, {"prettiest", kSuperlative}, {"best", kSuperlative}, {"worst", kSuperlative},
    {"WORST", kSuperlative}, {"beautiful", kAdjective}, {"quickly", R"({"adverb": {}, "pos_tag": "ADV"})"},
    // Words that some word list may mark comparative, which never open a comparison.
    {"back", kComparative}, {"this", kComparative}, {"so", kComparative}, {"but", kComparative},
    // PronounInflectionBe.
    {"They", kThirdPlural}, {"they", kThirdPlural}, {"He", kThirdSingular}, {"he", kThirdSingular},
    {"HE", kThirdSingular}, {"She", kThirdSingular}, {"she", kThirdSingular}, {"I", kFirstSingular},
    {"We", kFirstPlural}, {"we", kFirstPlural}, {"You", kSecond}, {"happy", kAdjective}, {"HAPPY", kAdjective},
    {"late", kAdjective}, {"really", R"({"adverb": {}, "pos_tag": "ADV"})"},
    {"a", R"({"determiner": {}, "pos_tag": "DET"})"},
    {"doctor", kNoun}, {"Yesterday", kNoun}, {"ready", kAdjective}, {"went", kVerb},
    // A word in a noun phrase before the pronoun, tagged as one.
    {"all", R"({"pronoun": {}, "determiner": {}, "pos_tag": "PRON", "np_member": true})"},
    // A pronoun the tagger did not take for one.
    {"them", R"({"pronoun": {"person": "Third", "is_plural": true, "is_object": true}, "pos_tag": "PRON",
                "np_member": true})"},
    {"that", R"({"pronoun": {}, "pos_tag": "SCONJ"})"}, {"said", kVerb},
    {"Them", R"({"pronoun": {"person": "Third", "is_plural": true, "is_object": true}, "pos_tag": "DET"})"},
    // MultipleSequentialPronouns.
    {"him", R"({"pronoun": {"person": "Third", "is_singular": true, "is_object": true}, "pos_tag": "PRON"})"},
    {"his", R"({"pronoun": {"is_possessive": true}, "determiner": {"is_possessive": true}, "pos_tag": "PRON"})"},
    {"my", R"({"determiner": {"is_possessive": true}, "pos_tag": "PRON"})"},
    {"US", R"({"pronoun": {"person": "First", "is_plural": true, "is_object": true}, "noun": {"is_proper": true}})"},
    {"office", kNoun},
    // DayAndAge.
    {"at", R"({"preposition": true, "pos_tag": "ADP"})"}, {"At", R"({"preposition": true, "pos_tag": "ADP"})"},
    {"in", R"({"preposition": true, "pos_tag": "ADP"})"}, {"for", R"({"preposition": true, "pos_tag": "ADP"})"},
    {"since", R"({"preposition": true, "pos_tag": "ADP"})"}, {"live", kVerb},
};

using testing::Expected;
using testing::Row;
using testing::Edit;
using testing::replace;

Expected then_than(std::size_t s, std::size_t e, const char* word) {
  return {s, e, LintKind::Miscellaneous, 31, std::string("Did you mean `") + word + "`?", {replace(word)}};
}
// `said` is the word the message names, `shown` the suggestion in the case of the text.
Expected then_than(std::size_t s, std::size_t e, const char* said, const char* shown) {
  // Needed when the text is not in lower case: for "MORE THEN YOU" the message still quotes
  // `than`, but the edit puts in "THAN".
  return {s, e, LintKind::Miscellaneous, 31, std::string("Did you mean `") + said + "`?", {replace(shown)}};
}
// The span covers the verb alone, even with an adverb ahead of it: "He really are happy." gives
// (10, 13). A contraction counts as one word, so "aren't" at (3, 9) is replaced whole by "isn't".
// `form` must already have the casing of the text.
Expected be(std::size_t s, std::size_t e, const char* form) {
  return {s, e, LintKind::Agreement, 30, "Make the verb agree with its subject.", {replace(form)}};
}
// The edits are passed in because their number varies. Two pronouns give one edit for each,
// keeping that pronoun and dropping the other, whereas three in a row, "he she they", are flagged
// over (0, 11) with no edit at all.
Expected pronouns(std::size_t s, std::size_t e, std::vector<Edit> edits) {
  return {s, e, LintKind::Repetition, 63, "There are too many personal pronouns in sequence here.", std::move(edits)};
}
// `word` must be in lower case, since it is both quoted in the message and compared with "more"
// below; any other value gives the superlative wording. For "More prettier" the caller passes
// "more" and "Prettier": the capital moves to the adjective because the edit removes the adverb.
Expected redundant_degree(std::size_t s, std::size_t e, const char* word, const char* adjective) {
  // Copied into a std::string so that `==` compares the text; on two `const char*` values it would
  // compare addresses. The string also lets the message be joined with `+`.
  const std::string adverb = word;
  const std::string form = adverb == "more" ? "comparative" : "superlative";
  return {s, e, LintKind::Redundancy, 126,
          "Using `" + adverb + "` and the " + form + " form of the adjective together is redundant.",
          {replace(adjective)}};
}
// The order of the two edits matters. The first keeps the adjective as written, the second gives
// it the degree of the adverb: "most prettier" expects "prettier", then "prettiest". The span
// covers both words, so either edit also removes the adverb.
Expected conflicting_degree(std::size_t s, std::size_t e, const char* a, const char* b) {
  return {s, e, LintKind::WordChoice, 126, "The degree of the adverb conflicts with the degree of the adjective.",
          {replace(a), replace(b)}};
}
// The span depends on what is wrong. If just the first word is, as in "at this day and age", the
// edit replaces (0, 2) with "in". If the phrase itself is wrong or lacks its preposition, the span
// takes in the phrase and the edit spells out the whole idiom.
Expected day_and_age(std::size_t s, std::size_t e, const char* replacement) {
  return {s, e, LintKind::Usage, 127, "The correct idiom is `in this day and age`.", {replace(replacement)}};
}
// The span starts at "full" or "fully", and the replacement repeats that word with its separator
// and casing: "Full-pledge" over (0, 11) becomes "Full-fledged".
Expected fledged(std::size_t s, std::size_t e, const char* replacement) {
  return {s, e, LintKind::Usage, 127, "This idiom uses the word `fledged`.", {replace(replacement)}};
}
// Used where the two idioms are blended. The span leaves out "full" or "fully": in "fully fledged
// out" it is (6, 17), so the edits give "fully fledged" or "fully fleshed out". The second edit
// keeps the separator of the text, hence "fleshed-out" for the hyphenated row.
Expected crossed(std::size_t s, std::size_t e, const char* a, const char* b) {
  return {s, e, LintKind::Usage, 127, "Perhaps you're confusing `fully fledged` and `fleshed out`?",
          {replace(a), replace(b)}};
}
// The span stops before "out", which stays in the text. In "fledging out" it is (0, 8), and
// "fleshing" keeps the ending of the word it replaces.
Expected flesh(std::size_t s, std::size_t e, const char* replacement) {
  return {s, e, LintKind::Usage, 127, "This idiom uses the word `flesh`.", {replace(replacement)}};
}
// `listed` goes between one opening and one closing backquote, so the caller writes the inner
// ones: "too` or `also" comes out as `too` or `also`. The adverbs stand in the order and casing of
// the text, and so do their names in the message.
Expected additive(std::size_t s, std::size_t e, const std::string& listed, std::vector<Edit> edits) {
  return {s, e, LintKind::Redundancy, 31, "Use just one of `" + listed + "`.", std::move(edits)};
}

// A group holding the seven rules, only `rule` on.
LintGroup group_with_only(const std::string& rule) {
  // The names given to insert_expr_linter are the keys by which the rows, kRules and the
  // descriptions test refer to a rule, so renaming one here means renaming it there too. The group
  // takes ownership of each linter.
  LintGroup group = LintGroup::new_empty();
  group.insert_expr_linter("AdjectiveDoubleDegree", std::make_unique<AdjectiveDoubleDegree>());
  group.insert_expr_linter("DayAndAge", std::make_unique<DayAndAge>());
  group.insert_expr_linter("FleshOutVsFullFledged", std::make_unique<FleshOutVsFullFledged>());
  group.insert_expr_linter("MultipleSequentialPronouns", std::make_unique<MultipleSequentialPronouns>());
  group.insert_expr_linter("PronounInflectionBe", std::make_unique<PronounInflectionBe>());
  group.insert_expr_linter("RedundantAdditiveAdverbs", std::make_unique<RedundantAdditiveAdverbs>());
  group.insert_expr_linter("ThenThan", std::make_unique<ThenThan>());
  // Everything is switched off before the one rule is switched on; in the reverse order this call
  // would undo the choice. Without it, lints from another rule could turn up in a row that expects
  // none.
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule(rule, true);
  return group;
}

// Holds no state; it just carries the Row parameter. The plain TESTs below may share its name
// because gtest registers the parameterized suite under the "Table/" prefix, which keeps the two
// suites apart.
class ComparisonAndAgreementRules : public ::testing::TestWithParam<Row> {};

// Runs one row from text to lints: the text is tagged from kMetadata, linted by a group with the
// row's rule on, and compared with the row's list. Going through the group also tests how matches
// and their surrounding tokens reach the rule.
TEST_P(ComparisonAndAgreementRules, LintsThroughTheGroup) {
  const Row& row = GetParam();
  const testing::TaggedDocument tagged(row.text, kMetadata);
  LintGroup group = group_with_only(row.rule);
  testing::expect_lints(group.lint(tagged.doc), row.lints, tagged.doc);
}

// Each row holds a rule name, a text and the full list of lints expected, so `{}` demands silence.
// To work out a span, count characters from the start of the text: in "We live in these days and
// ages." the phrase begins at 8 and is 22 long, giving (8, 30). A comma can move the start: "at
// this day in age" is flagged from 0, but "at, this day in age" from 4. New words may need an
// entry in kMetadata first.
const std::vector<Row> kRows = {
    // ThenThan: a comparative, or more/less, then "then".
    {"ThenThan", "I like it more then you.", {then_than(15, 19, "than")}},
    {"ThenThan", "MORE THEN YOU", {then_than(5, 9, "than", "THAN")}},
    {"ThenThan", "She is prettier then her sister.", {then_than(16, 20, "than")}},
    {"ThenThan", "It is more beautiful then that one.", {}},
    {"ThenThan", "It is more beautiful then ever.", {then_than(21, 25, "than")}},
    {"ThenThan", "It ran less quickly then before.", {then_than(20, 24, "than")}},
    {"ThenThan", "It is bigger then 5 feet.", {then_than(13, 17, "than")}},  // any token after "then"
    {"ThenThan", "It is bigger then, surely.", {}},  // the comma ends the chunk
    {"ThenThan", "more then that", {}},
    {"ThenThan", "less then than", {}},  // both words: nothing to swap
    {"ThenThan", "more then", {}},       // "then" must have a token after it
    // A word marked comparative never opens a comparison when it is one of these.
    {"ThenThan", "back then you", {}},
    {"ThenThan", "this then you", {}},
    {"ThenThan", "so then you", {}},
    {"ThenThan", "but then you", {}},
    // The fixed phrases.
    {"ThenThan", "It was now and than.", {then_than(15, 19, "then")}},
    {"ThenThan", "I would rather then go.", {then_than(15, 19, "than")}},
    {"ThenThan", "Easier said then done.", {then_than(12, 16, "than")}},
    {"ThenThan", "Nothing other then this.", {then_than(14, 18, "than")}},
    {"ThenThan", "But than again, no.", {then_than(4, 8, "then")}},
    {"ThenThan", "Wait until than.", {then_than(11, 15, "then")}},
    {"ThenThan", "It was now and then.", {}},
    {"ThenThan", "I would rather go then.", {}},

    // PronounInflectionBe.
    {"PronounInflectionBe", "They is happy.", {be(5, 7, "are")}},
    {"PronounInflectionBe", "He are happy.", {be(3, 6, "is")}},
    {"PronounInflectionBe", "We was late.", {be(3, 6, "were")}},
    {"PronounInflectionBe", "You was late.", {be(4, 7, "were")}},
    {"PronounInflectionBe", "I were late.", {be(2, 6, "was")}},
    {"PronounInflectionBe", "HE ARE HAPPY.", {be(3, 6, "IS")}},
    {"PronounInflectionBe", "He really are happy.", {be(10, 13, "is")}},
    {"PronounInflectionBe", "He aren't ready.", {be(3, 9, "isn't")}},
    {"PronounInflectionBe", "They isn't ready.", {be(5, 10, "aren't")}},
    // Two tokens must follow the verb.
    {"PronounInflectionBe", "we was", {}},
    {"PronounInflectionBe", "we was.", {}},
    {"PronounInflectionBe", "he are", {}},
    // Not at the start of the chunk, "he are" needs no noun ahead: the walk
    // passes over "a" and stops on the noun "doctor".
    {"PronounInflectionBe", "Yesterday he are a doctor.", {}},
    {"PronounInflectionBe", "Yesterday he are happy.", {be(13, 16, "is")}},
    {"PronounInflectionBe", "Yesterday he are a", {be(13, 16, "is")}},
    // Only at the start of a chunk do "they is", "you was" and "I were" count.
    {"PronounInflectionBe", "Yesterday they is happy.", {}},
    {"PronounInflectionBe", "Yesterday I were late.", {}},
    {"PronounInflectionBe", "Yesterday we was late.", {be(13, 16, "were")}},
    {"PronounInflectionBe", "Late, they is happy.", {be(11, 13, "are")}},  // a comma starts a chunk
    // After a word of a noun phrase, "they is" counts anywhere, that word
    // being tagged PRON.
    {"PronounInflectionBe", "Yesterday all they is happy.", {be(19, 21, "are")}},
    {"PronounInflectionBe", "Both of them they is happy.", {be(18, 20, "are")}},
    {"PronounInflectionBe", "He said that they is happy.", {}},
    // The first token must be tagged PRON.
    {"PronounInflectionBe", "Them is happy.", {}},
    {"PronounInflectionBe", "They are happy.", {}},
    {"PronounInflectionBe", "He is happy.", {}},

    // MultipleSequentialPronouns.
    {"MultipleSequentialPronouns", "I we went", {pronouns(0, 4, {replace("I"), replace("we")})}},
    {"MultipleSequentialPronouns", "Then he she went.", {pronouns(5, 11, {replace("he"), replace("she")})}},
    {"MultipleSequentialPronouns", "he she they", {pronouns(0, 11, {})}},
    {"MultipleSequentialPronouns", "I gave him his hat", {}},
    {"MultipleSequentialPronouns", "I told him we went", {}},
    {"MultipleSequentialPronouns", "my US office", {}},
    {"MultipleSequentialPronouns", "US we went", {}},
    {"MultipleSequentialPronouns", "I, we went", {}},

    // AdjectiveDoubleDegree.
    {"AdjectiveDoubleDegree", "more prettier", {redundant_degree(0, 13, "more", "prettier")}},
    {"AdjectiveDoubleDegree", "More prettier", {redundant_degree(0, 13, "more", "Prettier")}},
    {"AdjectiveDoubleDegree", "most prettiest", {redundant_degree(0, 14, "most", "prettiest")}},
    {"AdjectiveDoubleDegree", "most prettier", {conflicting_degree(0, 13, "prettier", "prettiest")}},
    {"AdjectiveDoubleDegree", "more prettiest", {conflicting_degree(0, 14, "prettiest", "prettier")}},
    {"AdjectiveDoubleDegree", "more best", {conflicting_degree(0, 9, "best", "better")}},
    {"AdjectiveDoubleDegree", "most worse", {conflicting_degree(0, 10, "worse", "worst")}},
    {"AdjectiveDoubleDegree", "most better", {conflicting_degree(0, 11, "better", "best")}},
    // Neither "r" nor "st" at the end, and the table read in lower case only.
    {"AdjectiveDoubleDegree", "most less", {}},
    {"AdjectiveDoubleDegree", "more WORST", {}},
    {"AdjectiveDoubleDegree", "more beautiful", {}},

    // DayAndAge.
    {"DayAndAge", "At these days and ages", {day_and_age(0, 22, "In this day and age")}},
    {"DayAndAge", "We live in these days and ages.", {day_and_age(8, 30, "in this day and age")}},
    {"DayAndAge", "at this day and age", {day_and_age(0, 2, "in")}},
    {"DayAndAge", "is this day and age", {day_and_age(0, 2, "in")}},
    {"DayAndAge", "it this day and age", {day_and_age(0, 2, "in")}},
    {"DayAndAge", "in this day and age", {}},
    {"DayAndAge", "for this day and age", {}},
    {"DayAndAge", "this day and age", {day_and_age(0, 16, "in this day and age")}},
    {"DayAndAge", "We live this day and age.", {day_and_age(8, 24, "in this day and age")}},
    {"DayAndAge", "since this day and age", {day_and_age(6, 22, "in this day and age")}},
    {"DayAndAge", "at this day in age", {day_and_age(0, 18, "in this day and age")}},
    {"DayAndAge", "at, this day in age", {day_and_age(4, 19, "in this day and age")}},

    // FleshOutVsFullFledged.
    {"FleshOutVsFullFledged", "full fledge", {fledged(0, 11, "full fledged")}},
    {"FleshOutVsFullFledged", "Full-pledge", {fledged(0, 11, "Full-fledged")}},
    {"FleshOutVsFullFledged", "fully pledged", {fledged(0, 13, "fully fledged")}},
    {"FleshOutVsFullFledged", "FULL FLEDGE", {fledged(0, 11, "FULL FLEDGED")}},
    {"FleshOutVsFullFledged", "fully fledged out", {crossed(6, 17, "fledged", "fleshed out")}},
    {"FleshOutVsFullFledged", "full-fledged-out", {crossed(5, 16, "fledged", "fleshed-out")}},
    {"FleshOutVsFullFledged", "full fleshed", {crossed(5, 12, "fledged", "fleshed out")}},
    {"FleshOutVsFullFledged", "full pledged out", {crossed(5, 16, "fledged", "fleshed out")}},
    {"FleshOutVsFullFledged", "fledge out", {flesh(0, 6, "flesh")}},
    {"FleshOutVsFullFledged", "pledged out", {flesh(0, 7, "fleshed")}},
    {"FleshOutVsFullFledged", "fledging out", {flesh(0, 8, "fleshing")}},
    {"FleshOutVsFullFledged", "pledges out", {flesh(0, 7, "fleshes")}},
    {"FleshOutVsFullFledged", "FLEDGES OUT", {flesh(0, 7, "FLESH")}},
    {"FleshOutVsFullFledged", "fully fleshed out", {}},
    {"FleshOutVsFullFledged", "fully fledged", {}},
    {"FleshOutVsFullFledged", "full-fledged", {}},
    {"FleshOutVsFullFledged", "flesh out", {}},
    {"FleshOutVsFullFledged", "fleshed out", {}},
    {"FleshOutVsFullFledged", "fledged", {}},
    {"FleshOutVsFullFledged", "fully fledged out-of-band", {}},
    {"FleshOutVsFullFledged", "full fledged-out", {}},
    {"FleshOutVsFullFledged", "fledge out-of-band", {}},

    // RedundantAdditiveAdverbs.
    {"RedundantAdditiveAdverbs", "also too", {}},
    {"RedundantAdditiveAdverbs", "too also", {additive(0, 8, "too` or `also", {replace("too"), replace("also")})}},
    {"RedundantAdditiveAdverbs", "also as well",
     {additive(0, 12, "also` or `as well", {replace("also"), replace("as well")})}},
    {"RedundantAdditiveAdverbs", "also too as well as",
     {additive(0, 8, "also` or `too", {replace("also"), replace("too")})}},
    {"RedundantAdditiveAdverbs", "too as well as", {}},
    // Texts are compared exactly; each suggestion takes the case of the span.
    {"RedundantAdditiveAdverbs", "Too too", {additive(0, 7, "Too` or `too", {replace("Too"), replace("Too")})}},
    {"RedundantAdditiveAdverbs", "too too", {}},
    {"RedundantAdditiveAdverbs", "We came too, also.", {}},
    {"RedundantAdditiveAdverbs", "We too also came.",
     {additive(3, 11, "too` or `also", {replace("too"), replace("also")})}},
};

// ValuesIn copies the rows, one test for each. Without the lambda gtest would name the tests by
// index alone.
INSTANTIATE_TEST_SUITE_P(Table, ComparisonAndAgreementRules, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           // The leading rule name lets a test filter select the rows of one rule.
                           // gtest requires unique names, and the index is handed to case_name
                           // because texts can differ in punctuation alone, as "we was" and "we
                           // was." do.
                           return std::string(info.param.rule) + "_" + testing::case_name(info.index, info.param.text);
                         });

// Must list the same names as group_with_only registers. A rule added there but not here would be
// skipped by the test below without any failure.
const char* const kRules[] = {"AdjectiveDoubleDegree",    "DayAndAge",           "FleshOutVsFullFledged",
                              "MultipleSequentialPronouns", "PronounInflectionBe", "RedundantAdditiveAdverbs",
                              "ThenThan"};

// Seven rules by twelve texts make 84 runs. The last two texts are near misses rather than blanks:
// "fully fledged" is the correct idiom, and "he are" lacks the tokens that must follow the verb.
TEST(ComparisonAndAgreementRules, NothingToSayOnEmptyBlankOrPunctuationOnlyText) {
  for (const char* rule : kRules) {
    for (const char* text : {"", " ", "     ", "\t", "\n", "\n\n", ".", ",", "-", "\"", "fully fledged", "he are"}) {
      // The expectation below prints neither rule nor text, so the trace supplies both. The « »
      // marks make a blank or empty text visible in the output. The std::string is needed because
      // two `const char*` values cannot be added.
      SCOPED_TRACE(std::string(rule) + " on «" + text + "»");
      const testing::TaggedDocument tagged(text, kMetadata);
      // Built anew for every text, so nothing from an earlier text can influence the result.
      LintGroup group = group_with_only(rule);
      EXPECT_TRUE(group.lint(tagged.doc).empty());
    }
  }
}

// Without the tokens around the match, the rules that read them say
// nothing rather than guess.
TEST(ComparisonAndAgreementRules, TheContextRulesNeedTheirContext) {
  // Spaces are tokens too: "at" is 0, the first space 1 and "this" 2. That is why the match passed
  // below starts at subspan(2), with first(2) as the part before it.
  const testing::TaggedDocument tagged("at this day and age", kMetadata);
  const DayAndAge day_and_age;
  // A view of tokens that `tagged.doc` owns, so the document has to outlive it and every slice
  // taken from it.
  const TokenSlice tokens = tagged.doc.tokens();
  // The match "this day and age" is correct in itself; the fault lies in the "at" ahead of it.
  // Called without context, the rule cannot see that word and must return nothing.
  EXPECT_FALSE(day_and_age.lint_from_match(tokens.subspan(2), tagged.doc.source()));
  // The same match, now with "at" and its space as the tokens before and nothing after, yields a
  // lint. Spans refer to the whole text, so the full source is passed although the match is a
  // slice.
  ASSERT_TRUE(day_and_age.lint_from_match_with_context(tokens.subspan(2), tagged.doc.source(),
                                                       MatchContext{tokens.first(2), {}}));

  // Told nothing of what follows, "out" stays in the idiom.
  const testing::TaggedDocument band("fully fledged out-of-band", kMetadata);
  const FleshOutVsFullFledged flesh_out;
  // The tokens are "fully", space, "fledged", space, "out", then the hyphen at index 5. So
  // first(5) ends with "out" and subspan(5) is "-of-band".
  const TokenSlice all = band.doc.tokens();
  const auto plain = flesh_out.lint_from_match_with_context(all.first(5), band.doc.source(), std::nullopt);
  // Has to be an ASSERT: the next line dereferences `plain`, which must not happen if it is empty.
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->span, Span(6, 17));
  // With the hyphen visible after the match, "out" is seen to belong to "out-of-band", and the
  // remaining "fully fledged" is correct. This agrees with the table row for the same text, which
  // expects no lint.
  EXPECT_FALSE(flesh_out.lint_from_match_with_context(all.first(5), band.doc.source(),
                                                      MatchContext{{}, all.subspan(5)}));
}

// The texts are compared in full, so a change to a rule's description must be repeated here, down
// to the dash in "subject–verb".
TEST(ComparisonAndAgreementRules, Descriptions) {
  const std::map<std::string, std::string> expected = {
      {"AdjectiveDoubleDegree", "Finds adjectives that are used as double degrees (e.g. `more prettier`)."},
      {"DayAndAge", "Fixes wrong variants of the idiom `in this day and age`."},
      {"FleshOutVsFullFledged", "Corrects mixing up `flesh out` and `full fledged`."},
      {"MultipleSequentialPronouns",
       "When editing work to change point of view (i.e. first-person or third-person) it is common to add pronouns "
       "while neglecting to remove old ones. This rule catches cases where you have multiple disparate pronouns in "
       "sequence."},
      {"PronounInflectionBe",
       "Checks subject–verb agreement for the verb `be`. Third-person singular pronouns (`he`, `she`, `it`) require "
       "the singular form `is`, while the plural pronoun `they` takes `are`. The linter flags mismatches such as `He "
       "are` or `They is` and offers the correct concord."},
      {"RedundantAdditiveAdverbs", "Detects redundant additive adverbs."},
      {"ThenThan", "Corrects mixing up `then` and `than`."},
  };
  // Which rule is on makes no difference: the descriptions are read from the registered linters,
  // and those that are switched off stay registered.
  LintGroup group = group_with_only("ThenThan");
  for (const auto& [name, description] : expected) {
    // Checked before at() looks the name up, so a missing rule ends the test with its name in the
    // output instead of a failed lookup.
    ASSERT_TRUE(group.expr_linters.contains(name)) << name;
    EXPECT_EQ(group.expr_linters.at(name)->description(), description);
  }
}

}  // namespace
}  // namespace corvel
