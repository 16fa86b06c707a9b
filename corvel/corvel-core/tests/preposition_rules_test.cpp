// The preposition, missing-word and missing infinitive-marker rules
// through the lint group, on hand-tagged documents: exact spans, kinds,
// priorities, messages and suggestions, and what each leaves alone.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvel/core/linting/lint_group.h"
#include "corvel/core/linting/missing_to.h"
#include "corvel/core/linting/prepositions.h"
#include "lint_rows.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

// Runs hand-written rows, each a rule name, a text and the lints expected, against a group where
// only that rule is on. The words get their tags from the one table `kMetadata`, so the results
// depend on those entries and not on a real dictionary. Its keys are case-sensitive, which is why
// `him` and `HIM` both appear, and a word used in a new row needs an entry unless it is meant to
// be unknown. Small builder functions hold each rule's kind, priority and message, leaving the
// rows to give spans and replacements. Further tests cover cut-off texts, context before a match,
// the kind of an empty replacement, and descriptions.
constexpr const char* kObject = R"({"pronoun": {"is_object": true}, "pos_tag": "PRON"})";
constexpr const char* kNoun = R"({"noun": {}, "pos_tag": "NOUN"})";
// Number matters to the quantifier rows: `a couple friends` is flagged with this plural tag, while
// `a couple book`, whose noun is marked singular, is not.
constexpr const char* kPlural = R"({"noun": {"is_plural": true}, "pos_tag": "NOUN"})";
constexpr const char* kPreposition = R"({"preposition": true, "pos_tag": "ADP"})";
// The `reason of` rows turn on this form: `the reason of doing it` is flagged and `the reason of
// it` is not.
constexpr const char* kProgressive = R"({"verb": {"verb_form": "PROGRESSIVE"}, "pos_tag": "VERB"})";
// Also given to `needs` and `want`, so here it marks a word as a verb for the rules and doesn't
// describe its real inflection.
constexpr const char* kVerb = R"({"verb": {"verb_form": "LEMMA"}, "pos_tag": "VERB"})";
constexpr const char* kAdjective = R"({"adjective": {}, "pos_tag": "ADJ"})";

// What the rows assume the dictionary, the tagger and the chunker say of
// their words; a word not named here is unknown.
const std::vector<std::pair<std::string, std::string>> kMetadata = {
    {"me", kObject}, {"Me", kObject}, {"us", kObject}, {"him", kObject}, {"HIM", kObject},
    {"them", kObject}, {"THEM", kObject},
    {"her", R"({"determiner": {}, "pronoun": {"is_object": true}})"},
    {"the", R"({"determiner": {}, "pos_tag": "DET"})"}, {"The", R"({"determiner": {}, "pos_tag": "DET"})"},
    {"Some", R"({"determiner": {"is_quantifier": true}, "pos_tag": "DET"})"},
    {"sister", kNoun}, {"neighbours", kPlural}, {"birds", kPlural}, {"friends", kPlural}, {"books", kPlural},
    {"book", R"({"noun": {"is_singular": true}, "pos_tag": "NOUN"})"},
    {"math", kNoun}, {"boy", kNoun}, {"school", kNoun},
    {"quickly", R"({"adverb": {}, "pos_tag": "ADV"})"},
    {"by", kPreposition}, {"with", kPreposition}, {"WITH", kPreposition}, {"in", kPreposition},
    {"IN", kPreposition}, {"about", kPreposition}, {"over", kPreposition}, {"of", kPreposition},
    {"at", kPreposition},
    {"doing", kProgressive}, {"DOING", kProgressive}, {"saving", kProgressive},
    {"He", R"({"pronoun": {"is_subject": true}, "pos_tag": "PRON"})"},
    {"is", R"({"verb": {"is_auxiliary": true}, "pos_tag": "AUX"})"},
    {"good", kAdjective}, {"ready", kAdjective}, {"eager", kAdjective},
    {"go", kVerb}, {"talk", kVerb}, {"help", kVerb}, {"need", kVerb}, {"needs", kVerb}, {"want", kVerb},
    {"prepare", kVerb}, {"Prepare", kVerb}, {"prepared", R"({"verb": {"verb_form": "PAST"}, "pos_tag": "VERB"})"},
    {"Mark", R"({"noun": {"is_proper": true}, "verb": {"verb_form": "LEMMA"}, "pos_tag": "PROPN"})"},
    {"cook", R"({"noun": {}, "verb": {"verb_form": "LEMMA"}, "pos_tag": "NOUN", "np_member": true})"},
};

using testing::Expected;
using testing::insert;
using testing::replace;
using testing::Row;

// The span covers the preposition alone. In `She was jealous from her sister.` that is `from`, 16
// to 20, and the replacement follows its capitals, so `FROM` gives `OF`.
Expected of_(std::size_t s, std::size_t e, const char* text) {
  return {s, e, LintKind::Usage, 127, "Use `of` after `jealous`.", {replace(text)}};
}
// Two replacements, and their order is part of the check: `by` first, then `with`. Both take the
// case of the word they replace, so `IN` offers `BY` and `WITH`.
Expected fascinated(std::size_t s, std::size_t e, const char* by, const char* with) {
  return {s, e, LintKind::Usage, 127, "The correct prepositions to use with `fascinated` are `by` or `with`.",
          {replace(by), replace(with)}};
}
// Serves the form `obsessed`, where both `over` and `with` are accepted and `about` gets both as
// suggestions. The other forms of the verb go through `obsess_over`.
Expected obsessed(std::size_t s, std::size_t e, const char* over, const char* with) {
  return {s, e, LintKind::Usage, 127,
          "For `excessively preoccupied with` use `obsessed with`. For `paid close attention to details` use "
          "`obsessed over`",
          {replace(over), replace(with)}};
}
// For `obsess`, `obsesses` and `obsessing` the rows accept only `over`, so `with` is a mistake
// here though it is fine after `obsessed`. The message quotes the preposition as written, capitals
// included: `OBSESSES WITH` is reported with 'WITH'.
Expected obsess_over(std::size_t s, std::size_t e, const char* written, const char* over) {
  return {s, e, LintKind::Usage, 127, std::string("Use 'over' instead of '") + written + "'.", {replace(over)}};
}
// The replacement follows the case of `of`, not of the noun: `for REASONS of saving space` offers
// a lower-case `for`. That row is flagged while `for reasons of saving space` is not, so the
// exception for the fixed phrase holds only in lower case.
Expected for_(std::size_t s, std::size_t e, const char* text) {
  return {s, e, LintKind::Usage, 127, "Use 'for' instead of 'of' with 'reason' and progressive verbs.",
          {replace(text)}};
}
// The span covers the second word of the match and the space after it, with or without a
// determiner in front: `is ` at 3 to 6 in `He is good math`, and `boy ` at 4 to 8 in `The boy is
// good math.` No replacement is offered, because the rule can't tell which preposition is meant.
Expected preposition(std::size_t s, std::size_t e) {
  return {s, e, LintKind::Miscellaneous, 31, "You may be missing a preposition here.", {}};
}
// The span takes in `to` and the space after it, 6 to 9 in `asked to him`, so replacing it with
// nothing leaves `asked him` with a single space. The message has the verb in lower case even when
// the text says `TOLD`.
Expected ask(std::size_t s, std::size_t e, const char* verb) {
  return {s, e, LintKind::WordChoice, 63,
          std::string("The verb `to ") + verb + " someone` should not be preceded by the preposition `to`.",
          {replace("")}};
}
// The span runs from the verb to the end of the infinitive, adverb included: `allows to quickly
// go` is 3 to 23. There is no suggestion because the message describes two different rewrites. The
// verb is a `std::string` so that the literals can be joined to it with `+`.
Expected allow_to(std::size_t s, std::size_t e, const std::string& verb) {
  return {s, e, LintKind::Grammar, 127,
          "For correct usage, either add a subject between `" + verb + "` and `to` (e.g., `" + verb +
              " someone to do`) or use the present participle (e.g., `" + verb + " doing`).",
          {}};
}
// Only `allowed` is replaced, with `be` added in front. In `will not allowed to go` that is 9 to
// 16, giving `will not be allowed to go`.
Expected be_allowed(std::size_t s, std::size_t e, const char* text) {
  return {s, e, LintKind::Grammar, 31, "Add `be` so this reads `be allowed`.", {replace(text)}};
}
// The span marks the quantifier word, and the text is inserted after it rather than replacing it.
// With `couple` at 2 to 8, the leading space in ` of` turns `a couple friends` into `a couple of
// friends`.
Expected needs_of(std::size_t s, std::size_t e) {
  return {s, e, LintKind::Miscellaneous, 32, "Add `of` in this quantity phrase.", {insert(" of")}};
}
// The span is the pronoun alone, and the message names both the pronoun and its possessive. The
// rows have `me`, `us` and `them` flagged in lower case only; `Me` and `THEM` pass, and so does
// `her`.
Expected possessive(std::size_t s, std::size_t e, const char* possessive, const char* written) {
  return {s, e, LintKind::Grammar, 31, std::string("Use `") + possessive + "` instead of `" + written + "`.",
          {replace(possessive)}};
}
Expected to(std::size_t s, std::size_t e) {
  return {s, e, LintKind::WordChoice, 62, "Insert `to` to complete the infinitive (e.g., `need to talk`).",
          {insert(" to")}};
}

// Drives the sweep over blank and cut-off texts below. The names repeat those registered in
// `group_with_only`, and a rule added there but not here would be left out of that sweep.
const char* const kRules[] = {"JealousOf", "FascinatedBy", "ObsessPreposition", "ReasonForDoing",
                              "MissingPreposition", "AskNoPreposition", "AllowTo", "BeAllowed",
                              "QuantifierNeedsOf", "FriendOfMe", "MissingTo"};

// A group holding the eleven rules, only `rule` on.
LintGroup group_with_only(const std::string& rule) {
  LintGroup group = LintGroup::new_empty();
  group.insert_expr_linter("JealousOf", std::make_unique<JealousOf>());
  group.insert_expr_linter("FascinatedBy", std::make_unique<FascinatedBy>());
  group.insert_expr_linter("ObsessPreposition", std::make_unique<ObsessPreposition>());
  group.insert_expr_linter("ReasonForDoing", std::make_unique<ReasonForDoing>());
  group.insert_expr_linter("MissingPreposition", std::make_unique<MissingPreposition>());
  group.insert_expr_linter("AskNoPreposition", std::make_unique<AskNoPreposition>());
  group.insert_expr_linter("AllowTo", std::make_unique<AllowTo>());
  group.insert_expr_linter("BeAllowed", std::make_unique<BeAllowed>());
  group.insert_expr_linter("QuantifierNeedsOf", std::make_unique<QuantifierNeedsOf>());
  group.insert_expr_linter("FriendOfMe", std::make_unique<FriendOfMe>());
  group.insert_expr_linter("MissingTo", std::make_unique<MissingTo>());
  // Runs after the eleven inserts, and before the chosen rule is switched on. Reversing these two
  // settings would leave the group with nothing on.
  LintGroupSettings::set_all(group, RuleState::Off);
  group.settings.set_rule(rule, true);
  return group;
}

class PrepositionRules : public ::testing::TestWithParam<Row> {};

TEST_P(PrepositionRules, LintsThroughTheGroup) {
  const Row& row = GetParam();
  // The document is built from the row's text and the shared tags. It must outlive the comparison,
  // which needs it along with the lints.
  const testing::TaggedDocument tagged(row.text, kMetadata);
  LintGroup group = group_with_only(row.rule);
  testing::expect_lints(group.lint(tagged.doc), row.lints, tagged.doc);
}

// Spans are char offsets with the end excluded. A row with an empty list is as strict as the
// others: its rule must report nothing at all. Many rows come in near-identical pairs, one flagged
// and one silent, and the difference between the two texts is what the pair tests, so changing one
// of them usually means looking at its neighbour.
const std::vector<Row> kRows = {
    // JealousOf.
    {"JealousOf", "She was jealous from her sister.", {of_(16, 20, "of")}},
    {"JealousOf", "JEALOUS FROM HIM", {of_(8, 12, "OF")}},
    {"JealousOf", "jealous from the neighbours", {of_(8, 12, "of")}},
    {"JealousOf", "jealous from blorf", {of_(8, 12, "of")}},  // an unknown word
    {"JealousOf", "jealous from quickly", {}},                // known only as an adverb
    {"JealousOf", "jealous of her", {}},
    // FascinatedBy.
    {"FascinatedBy", "fascinated by birds", {}},
    {"FascinatedBy", "Fascinated WITH birds", {}},
    {"FascinatedBy", "fascinated in birds", {fascinated(11, 13, "by", "with")}},
    {"FascinatedBy", "FASCINATED IN birds", {fascinated(11, 13, "BY", "WITH")}},
    // ObsessPreposition.
    {"ObsessPreposition", "obsessed with", {}},
    {"ObsessPreposition", "obsessed over", {}},
    {"ObsessPreposition", "obsessed about", {obsessed(9, 14, "over", "with")}},
    {"ObsessPreposition", "obsessing with", {obsess_over(10, 14, "with", "over")}},
    {"ObsessPreposition", "OBSESSES WITH", {obsess_over(9, 13, "WITH", "OVER")}},
    {"ObsessPreposition", "obsess about", {obsess_over(7, 12, "about", "over")}},
    {"ObsessPreposition", "obsess over", {}},
    // ReasonForDoing.
    {"ReasonForDoing", "the reason of doing it", {for_(11, 13, "for")}},
    {"ReasonForDoing", "for reasons of saving space", {}},
    {"ReasonForDoing", "for REASONS of saving space", {for_(12, 14, "for")}},
    {"ReasonForDoing", "THE REASON OF DOING it", {for_(11, 13, "FOR")}},
    {"ReasonForDoing", "the reason of it", {}},
    // MissingPreposition: PRON AUX ADJ NOUN at the start of the run, then
    // with a determiner first.
    {"MissingPreposition", "He is good math.", {preposition(3, 6)}},
    {"MissingPreposition", "He is good math", {preposition(3, 6)}},
    {"MissingPreposition", "The boy is good math.", {preposition(4, 8)}},
    {"MissingPreposition", "He is good math at school.", {}},
    {"MissingPreposition", "Some boy is good math.", {}},  // a quantifier is no opening determiner
    // AskNoPreposition.
    {"AskNoPreposition", "asked to him", {ask(6, 9, "asked")}},
    {"AskNoPreposition", "TOLD to them", {ask(5, 8, "told")}},
    {"AskNoPreposition", "She tells to us the news", {ask(10, 13, "tells")}},
    {"AskNoPreposition", "asked to Bob", {}},
    {"AskNoPreposition", "asked him", {}},
    // AllowTo.
    {"AllowTo", "allowing to go", {allow_to(0, 14, "allowing")}},
    {"AllowTo", "It allows to quickly go.", {allow_to(3, 23, "allows")}},
    {"AllowTo", "allowed to go", {}},
    {"AllowTo", "allow them to go", {}},
    // BeAllowed.
    {"BeAllowed", "will not allowed to go", {be_allowed(9, 16, "be allowed")}},
    {"BeAllowed", "WILL NOT ALLOWED to go", {be_allowed(9, 16, "BE ALLOWED")}},
    {"BeAllowed", "You won't allowed to go", {be_allowed(10, 17, "be allowed")}},
    {"BeAllowed", "You won’t allowed to go", {}},  // the word is written with the ASCII apostrophe
    {"BeAllowed", "will not allowed to", {}},
    {"BeAllowed", "will not be allowed to go", {}},
    // QuantifierNeedsOf.
    {"QuantifierNeedsOf", "a couple friends", {needs_of(2, 8)}},
    {"QuantifierNeedsOf", "a lot books", {needs_of(2, 5)}},
    {"QuantifierNeedsOf", "a couple book", {}},
    {"QuantifierNeedsOf", "a couple of friends", {}},
    // FriendOfMe.
    {"FriendOfMe", "a friend of me", {possessive(12, 14, "mine", "me")}},
    {"FriendOfMe", "friends of them", {possessive(11, 15, "theirs", "them")}},
    {"FriendOfMe", "an enemy of us", {possessive(12, 14, "ours", "us")}},
    {"FriendOfMe", "a friend of her", {}},
    {"FriendOfMe", "a friend of Me", {}},
    {"FriendOfMe", "a friend of THEM", {}},
    // MissingTo.
    {"MissingTo", "I need talk to her.", {to(2, 6)}},
    {"MissingTo", "She was ready go.", {to(8, 13)}},
    {"MissingTo", "She was READY go.", {to(8, 13)}},  // special: no tag needed, not even a known word
    {"MissingTo", "the need go.", {}},
    {"MissingTo", "so eager go.", {}},
    {"MissingTo", "quite ready go.", {}},
    {"MissingTo", "rather want go.", {}},
    {"MissingTo", "Prepare go now.", {}},
    {"MissingTo", "Done. Prepare go now.", {}},
    {"MissingTo", "We prepare go now.", {to(3, 10)}},
    {"MissingTo", "They prepared go.", {to(5, 13)}},
    {"MissingTo", "It was newly prepared go.", {}},
    {"MissingTo", "I need help.", {}},
    {"MissingTo", "I need Mark.", {}},
    {"MissingTo", "They must needs go.", {}},
    {"MissingTo", "They want Mark home.", {to(5, 9)}},
    {"MissingTo", "“Fine,” want Mark home.", {}},
    {"MissingTo", "Fine, want Mark home.", {}},
    // A noun-phrase word after the trigger: a determiner among the three
    // words before it, or "to" right before it, clears it; a comma ends
    // the look-back.
    {"MissingTo", "I want cook.", {to(2, 6)}},
    {"MissingTo", "The chefs they want cook.", {}},
    {"MissingTo", "to want cook.", {}},
    {"MissingTo", "The chefs, they want cook.", {to(16, 20)}},
    // The typographic apostrophe is no word char: the word before "want"
    // is "s", and the look-back stops there.
    {"MissingTo", "the Kim’s want cook.", {to(10, 14)}},
    {"MissingTo", "the Kim's want cook.", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, PrepositionRules, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           // The rule's name goes in front because all the rules share this one
                           // suite, and a failing test then shows at once which rule it belongs
                           // to.
                           return std::string(info.param.rule) + "_" + testing::case_name(info.index, info.param.text);
                         });

TEST(PrepositionRules, NothingOnEmptyBlankPunctuationOrCutOffText) {
  // Every rule meets every text, not just the one cut from its own pattern: eleven rules and
  // nineteen texts give 209 combinations. The later texts stop right where a rule would need one
  // more word, such as `jealous from` or `a couple`, so a rule that reads past the last token
  // would show up here.
  for (const char* rule : kRules) {
    for (const char* text : {"", " ", "   ", "\n", ".", "-", "?", "jealous from", "fascinated", "obsessed ",
                             "reasons of", "He is good", "asked to", "allow to", "will not allowed",
                             "a couple", "a friend of", "I need", "ready "}) {
      // The quotation marks make a text of spaces or a lone newline visible in a failure message.
      SCOPED_TRACE(std::string(rule) + " on «" + text + "»");
      const testing::TaggedDocument tagged(text, kMetadata);
      LintGroup group = group_with_only(rule);
      EXPECT_TRUE(group.lint(tagged.doc).empty());
    }
  }
}

// The matched phrase starts at `reasons`, so the `for` that excuses it lies outside the match.
// Running the rule directly, without a group, lets the test choose how much context it gets: with
// `None` it can't see `for` and flags `of` at 12 to 14, and with `Run` it sees the word and stays
// silent, as in the table.
TEST(PrepositionRules, ReasonsOfIsFlaggedWhenTheWordsBeforeTheMatchAreNotSeen) {
  const testing::TaggedDocument tagged("for reasons of saving space", kMetadata);
  const ReasonForDoing rule;
  const std::vector<Lint> alone = run_expr_linter(rule, tagged.doc, ExprScope::Clause, MatchContextUse::None);
  testing::expect_lints(alone, {for_(12, 14, "for")}, tagged.doc);
  EXPECT_TRUE(run_expr_linter(rule, tagged.doc, ExprScope::Clause, MatchContextUse::Run).empty());
}

TEST(PrepositionRules, AnEmptyReplacementIsNotARemoval) {
  const testing::TaggedDocument tagged("asked to him", kMetadata);
  // The group is a temporary that is gone after this statement; the lints are kept in a vector of
  // their own.
  const std::vector<Lint> lints = group_with_only("AskNoPreposition").lint(tagged.doc);
  // Both size checks are fatal, so neither index below is reached on an empty list.
  ASSERT_EQ(lints.size(), 1u);
  ASSERT_EQ(lints[0].suggestions.size(), 1u);
  // A fix that deletes text is expressed as a replacement with no chars. Code that handles
  // suggestions therefore meets an empty `chars` under `ReplaceWith` and must not take it for a
  // missing value.
  EXPECT_EQ(lints[0].suggestions[0].kind, Suggestion::Kind::ReplaceWith);
  EXPECT_TRUE(lints[0].suggestions[0].chars.empty());
}

TEST(PrepositionRules, Descriptions) {
  const std::map<std::string, std::string> expected = {
      {"JealousOf", "Encourages the standard preposition after `jealous`."},
      {"FascinatedBy",
       "Ensures the correct prepositions are used with `fascinated` (e.g., `fascinated by` or `fascinated with`)."},
      {"ObsessPreposition", "Ensures valid prepositions are used with `obsess`"},
      {"ReasonForDoing", "Corrects `reason of doing` to `reason for doing` etc."},
      {"MissingPreposition", "Locates potentially missing prepositions."},
      {"AskNoPreposition",
       "Identifies sequences like `ask to us` or `tell to him` and recommends removing the superfluous “to”."},
      {"AllowTo", "Flags erroneous usage of `allow to` without a subject."},
      {"BeAllowed", "Ensures the passive form uses `be allowed` after future negatives."},
      {"QuantifierNeedsOf",
       "Detects missing `of` after the quantifier “a couple” when it precedes a plural noun"},
      {"FriendOfMe", "Corrects wrong pronoun usage in constructions like `a friend of me`."},
      {"MissingTo",
       "Flags verbs and adjectives like `need`, `want`, or `ready` that are missing `to` before an infinitive."},
  };
  // Which rule is on makes no difference here: a rule that is switched off stays registered, so
  // all eleven descriptions can be read from this one group.
  LintGroup group = group_with_only("JealousOf");
  // The loop goes over the expected names, so a rule registered without an entry in the map above
  // would not be checked.
  for (const auto& [name, description] : expected) EXPECT_EQ(group.expr_linters.at(name)->description(), description);
}

}  // namespace
}  // namespace corvel
