// Routines that several families of rules share: the metadata merge, the
// dialect test and name, the nested match, the owned token and the naming
// participle.

#include <gtest/gtest.h>

#include "corvel/core/base/invariant.h"
#include "corvel/core/document/owned_token.h"
#include "corvel/core/expr/narrowing.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/expr/token_predicates.h"
#include "corvel/core/spell/word_metadata_json.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

// Unwraps the parsed record straight away, so each row below must hold JSON the reader accepts.
DictWordMetadata read(const char* json) { return read_word_metadata_json(json).value(); }

// Each row parses three records and checks that `self` filled from `other` equals `merged`. A flag
// set on one side survives an unset one on the other, in both directions, and verb forms combine
// as a set: PAST with PAST_PARTICIPLE gives both, not the first.
TEST(MetadataMerge, NeverLosesWhatEitherSideSays) {
  struct Case {
    const char* name;
    const char* self;
    const char* other;
    const char* merged;
  };
  // The temporary vector lives until the loop ends, so the reference `c` stays valid in the body.
  for (const Case& c : std::vector<Case>{
           {"set plural kept over unset", R"({"noun": {"is_plural": true}})", R"({"noun": {}})",
            R"({"noun": {"is_plural": true}})"},
           {"unset plural filled", R"({"noun": {}})", R"({"noun": {"is_plural": true}})",
            R"({"noun": {"is_plural": true}})"},
           {"verb forms united", R"({"verb": {"verb_form": "PAST"}})", R"({"verb": {"verb_form": "PAST_PARTICIPLE"}})",
            R"({"verb": {"verb_form": "PAST | PAST_PARTICIPLE"}})"},
           {"preposition from self", R"({"preposition": true})", R"({"preposition": false})",
            R"({"preposition": true})"},
           {"preposition from other", R"({"preposition": false})", R"({"preposition": true})",
            R"({"preposition": true})"},
           {"missing part taken whole", R"({"noun": {}})", R"({"adverb": {"is_frequency": true}})",
            R"({"noun": {}, "adverb": {"is_frequency": true}})"},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.self).fill_unset_into(read(c.other)), read(c.merged));
  }
}

// Empty flags mean no restriction, so both dialects asked of them are found; once a flag is set,
// only the flagged dialects match.
TEST(Dialects, MembershipAndNames) {
  using namespace dialect_flags;
  struct Case {
    DialectFlags flags;
    Dialect asked;
    bool in;
  };
  for (const Case& c : std::vector<Case>{
           {DialectFlags{}, Dialect::British, true},
           {DialectFlags{}, Dialect::American, true},
           {BRITISH, Dialect::British, true},
           {BRITISH, Dialect::American, false},
           {BRITISH | AUSTRALIAN, Dialect::Australian, true},
           {AMERICAN | CANADIAN, Dialect::Indian, false},
       }) {
    // The casts make a failure print the flag bits and the dialect as numbers.
    EXPECT_EQ(is_in_dialect(c.flags, c.asked), c.in) << int(c.flags.bits) << " " << int(c.asked);
  }

  struct NameCase {
    DialectFlags flags;
    const char* name;
  };
  // One name must stand for a whole set. American gives way to another dialect: AMERICAN |
  // AUSTRALIAN reads "Australian". British and Canadian each come before Indian. With no flag set
  // the name falls back to American.
  for (const NameCase& c : std::vector<NameCase>{
           {BRITISH | INDIAN, "British"},
           {DialectFlags{}, "American"},
           {AMERICAN, "American"},
           {AMERICAN | AUSTRALIAN, "Australian"},
           {CANADIAN | INDIAN, "Canadian"},
           {INDIAN, "Indian"},
           {DialectFlags{64}, "American"},
       }) {
    EXPECT_EQ(dialect_display_name(c.flags), c.name) << int(c.flags.bits);
  }
  // One dialect reads as its own name.
  EXPECT_EQ(dialect_display_name(Dialect::Australian), "Australian");
  EXPECT_EQ(dialect_display_name(Dialect::American), "American");
}

// Order matters: `a` is the outer match and `b` is looked for inside it. Both boxes are moved on
// into the list.
std::vector<ExprBox> members(ExprBox a, ExprBox b) { return alternatives_pair(std::move(a), std::move(b)); }

// The nested match looks for its later members inside the earlier match
// only, and reports the innermost match in the document's positions.
TEST(NestedMatch, SearchesOnlyInsideTheOuterMatch) {
  const Document doc = Document::from_phrase("big red dog barks");
  const TokenSlice tokens = doc.tokens();
  // A function rather than a value, because each step takes over the box it is given and the next
  // needs a new one.
  auto outer = [] { return box(ExprSequence().then_word("big").then_spaces().then_word("red")); };

  NarrowingStep inside(members(outer(), box(WordStep("red"))));
  // The tokens are big 0, space 1, red 2, space 3, dog 4. The outer match covers 0 to 3, and "red"
  // is reported as 2 to 3, counted from the start of the document.
  EXPECT_EQ(inside.run(0, tokens, doc.source()), TokenSpan(2, 3));
  // "dog" follows the outer match; it is not found inside it.
  NarrowingStep past_end(members(outer(), box(WordStep("dog"))));
  EXPECT_FALSE(past_end.run(0, tokens, doc.source()));
  // An empty outer match leaves nothing to search.
  NarrowingStep empty_window(members(box(Optional(box(WordStep("cat")))), box(AnyToken())));
  // The optional "cat" matches nothing at "big", yet any token would match there, so a search that
  // ran past the empty window would show up here.
  EXPECT_FALSE(empty_window.run(0, tokens, doc.source()));
  // With no members at all the step reports no match.
  EXPECT_FALSE(NarrowingStep({}).run(0, tokens, doc.source()));
}

TEST(OwnedToken, CopiesKindAndText) {
  // Only "Paris" is given a record, so its tag can be followed into the owned token.
  const testing::TaggedDocument d("Paris, again", std::vector<std::pair<std::string, std::string>>{
                                                       {"Paris", R"({"noun": {"is_proper": true}, "pos_tag": "PROPN"})"}});
  const TokenSlice tokens = d.doc.tokens();
  OwnedToken word = token_phrase_step(tokens[0], d.doc.source());
  EXPECT_EQ(chars_to_string(word.chars), "Paris");
  EXPECT_EQ(word.kind, tokens[0].kind);
  EXPECT_EQ(word.kind.pos_tag(), UPOS::PROPN);
  // No space precedes the comma, so it is the second token.
  OwnedToken comma = token_phrase_step(tokens[1], d.doc.source());
  EXPECT_TRUE(comma.kind.is_punct(PunctKind::Comma));
  EXPECT_EQ(chars_to_string(comma.chars), ",");

  // A span beyond the chars it is read from is the engine's fault, thrown
  // to be contained, not a crash.
  const CharVec shorter = chars_from_str("Par");
  try {
    // The span of "Paris" covers five chars, but only three are supplied.
    token_phrase_step(tokens[0], shorter);
    FAIL() << "no error";
  } catch (const InvariantError& e) {
    EXPECT_STREQ(e.what(), "Failed to get content for span.");
  }
}

// The whole word must match: "entitled" ends in "titled" and "knowns" begins with "known", yet
// both are refused, as is a token that is not a word.
TEST(NamingParticiple, TheFiveWordsInAnyAsciiCase) {
  struct Case {
    const char* text;
    bool naming;
  };
  for (const Case& c : std::vector<Case>{{"known", true},
                                          {"Named", true},
                                          {"CALLED", true},
                                          {"termed", true},
                                          {"titled", true},
                                          {"name", false},
                                          {"entitled", false},
                                          {"knowns", false},
                                          {",", false}}) {
    const Document doc = Document::from_phrase(c.text);
    EXPECT_EQ(token_pred::is_naming_participle(doc.tokens()[0], doc.source()), c.naming) << c.text;
  }
}

}  // namespace
}  // namespace corvel
