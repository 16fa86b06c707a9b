/*
 * Checks the two text formats behind the dictionary: the word list, a count line followed by
 * word/flags lines, and the JSON annotations that define what each flag means. Inputs go through
 * read_word_list or AttributeList::parse, which return either a value or an error text, so a test
 * must check for success before it reads the value. Small hand-made inputs cover the syntax and
 * the messages, and the last test parses the compiled-in annotations and pins their contents flag
 * by flag.
 */
#include <gtest/gtest.h>

#include "corvel/core/spell/rune/attribute_list.h"
#include "corvel/core/spell/embedded_data.h"
#include "corvel/core/spell/word_list.h"

namespace corvel {
namespace {

// The bar is always written, so an entry without flags reads "Afr|" and cannot be confused with
// one that has them.
std::string entry_text(const WordListEntry& e) {
  return chars_to_string(e.word.content()) + "|" + chars_to_string(e.flags);
}

// The count must be a bare unsigned 64-bit number, with an optional plus sign.
// 18446744073709551615 is the largest that fits and one more fails, as do a minus sign, a lone
// plus, a leading space, text after the number and an empty line. A file holding just "0" is valid
// even without a line feed.
TEST(WordList, CountLine) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (const Case& c : std::vector<Case>{{"+12\ncat", true},
                                          {"0", true},
                                          {"18446744073709551615\n", true},
                                          {"18446744073709551616\n", false},
                                          {"1 2\ncat", false},
                                          {"-1\ncat", false},
                                          {"+\ncat", false},
                                          {"", false},
                                          {"\ncat", false},
                                          {" 5\ncat", false}}) {
    auto r = read_word_list(c.text);
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    if (!r) {
      // All malformed counts share one message, so it does not tell which rule was broken.
      EXPECT_EQ(r.error(), "The provided file's item count was malformed.");
    }
  }
}

// The first slash ends the word and later ones belong to the flags: "cat/~N//" gives the flags
// "~N//". A # starts a comment, and blanks or a carriage return before it or at the line end are
// dropped, while leading and inner spaces stay part of the word.
TEST(WordList, Lines) {
  struct Case {
    const char* line;
    const char* entry;  // word|flags, or "" for no entry
  };
  for (const Case& c : std::vector<Case>{
           {"ABI/NgS             # application binary interface, cf. API", "ABI|NgS"},
           {"ABI/NgS", "ABI|NgS"},
           {"ABI/NgS    \t ", "ABI|NgS"},
           {"ABI/NgS\r", "ABI|NgS"},
           {"#quot/B             # !! is this due to HTML entity &quot;?", ""},
           {"Afr", "Afr|"},
           {"run away/V/", "run away|V/"},
           {"AFAIK/              # as far as I know", "AFAIK|"},
           {"  lead/N", "  lead|N"},
           {"cat/~N//", "cat|~N//"},
           {"colour/~NwSJVGdrE!@_\u20B9", "colour|~NwSJVGdrE!@_\u20B9"},
           {"", ""},
       }) {
    auto r = read_word_list(std::string("1\n") + c.line + "\n");
    ASSERT_TRUE(r) << c.line;
    // A blank or comment-only line is not an error: the read succeeds with no entry, even though
    // the count line promised one.
    if (std::string(c.entry).empty()) {
      EXPECT_TRUE(r.value().empty()) << c.line;
    } else {
      ASSERT_EQ(r.value().size(), 1u) << c.line;
      EXPECT_EQ(entry_text(r.value()[0]), c.entry);
    }
  }
  // The count only sizes the array; the last line needs no line feed.
  auto r = read_word_list("1000000000000\r\na/N\r\n\r\nb");
  ASSERT_TRUE(r);
  // The count line's carriage return is accepted and the blank line between the words adds
  // nothing, so two entries remain however large the count is.
  ASSERT_EQ(r.value().size(), 2u);
  EXPECT_EQ(entry_text(r.value()[1]), "b|");
}

// Wraps one affix in an otherwise minimal annotation file, so that an error can come only from the
// key or the body under test.
std::string affix_text(const std::string& key, const std::string& body) {
  return R"({"affixes": {")" + key + R"(": )" + body + R"(}, "properties": {}})";
}
// A complete, valid body. It is used under the bad key "SS", where only the two-character key can
// be at fault, and as the first of two definitions of the same flag.
const char* simple_affix =
    R"({"kind": "suffix", "cross_product": true, "replacements": [{"remove": "", "add": "s", "condition": "."}],
        "target": [], "base_metadata": {}})";

// Errors in the JSON or its fields carry a line and column; a condition that does not compile has
// its own message without a position. The property case spreads over three lines to show that
// lines are counted, and its error falls on the third.
TEST(AnnotationFile, Errors) {
  struct Case {
    std::string text;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {affix_text("S", R"({"kind": "suffix", "cross_product": true, "replacements": [], "target": []})"),
            "Received malformed JSON at line 1, column "},
           {affix_text("SS", simple_affix), "Received malformed JSON at line 1, column "},
           {affix_text("S", R"({"kind": "infix", "cross_product": true, "replacements": [], "target": [],
                                "base_metadata": {}})"),
            "Received malformed JSON at line 1, column "},
           {"{\n\"affixes\": {},\n  \"properties\": {\"x\": {}}}", "Received malformed JSON at line 3, column "},
           {"{\"affixes\": {}, \"properties\": {}} x", "Received malformed JSON at line 1, column "},
           {affix_text("S", R"({"kind": "suffix", "cross_product": true,
                                "replacements": [{"remove": "", "add": "s", "condition": "x[yz"}],
                                "target": [], "base_metadata": {}})"),
            "An error occurred with a condition: Unmatched bracket at index: 1"},
       }) {
    auto r = AttributeList::parse(c.text);
    ASSERT_FALSE(r) << c.text;
    // Only the start of the message is compared, so the exact column is left open.
    EXPECT_EQ(r.error().substr(0, c.error.size()), c.error) << r.error();
  }
  // The table above stops at the column, so these two inputs are parsed again to check that the
  // message names the missing field.
  auto missing = AttributeList::parse(
      affix_text("S", R"({"kind": "suffix", "cross_product": true, "replacements": [], "target": []})"));
  EXPECT_NE(missing.error().find("missing field `base_metadata`"), std::string::npos) << missing.error();
  auto props = AttributeList::parse("{\n\"affixes\": {},\n  \"properties\": {\"x\": {}}}");
  EXPECT_NE(props.error().find(": missing field `metadata`"), std::string::npos) << props.error();
}

// A repeated key is legal and the last definition wins: the suffix S is replaced by the prefix S.
// The unknown key rename_ok is skipped, and a property that does not mention propagate gets false.
TEST(AnnotationFile, LaterDefinitionAndIgnoredKeys) {
  auto r = AttributeList::parse(R"({"affixes": {"S": )" + std::string(simple_affix) +
                                R"(, "S": {"rename_ok": true, "kind": "prefix", "cross_product": false,
                                 "replacements": [], "target": [], "base_metadata": {}}},
                                 "properties": {"p": {"metadata": {}}}})");
  ASSERT_TRUE(r) << r.error();
  ASSERT_NE(r.value().affix(U'S'), nullptr);
  EXPECT_EQ(r.value().affix(U'S')->kind, AffixKind::Prefix);
  EXPECT_FALSE(r.value().property(U'p')->propagate);
}

// The compiled-in annotation text defines every flag the word list uses.
TEST(AnnotationFile, CommittedFileHasEveryFlag) {
  auto r = AttributeList::parse(embedded::annotations);
  ASSERT_TRUE(r) << r.error();
  const AttributeList& list = r.value();
  EXPECT_EQ(list.affix_count(), 25u);
  EXPECT_EQ(list.property_count(), 52u);
  // The last two fields are the lengths of the replacement and target lists, not their contents.
  // Changing an affix in the annotations may therefore need a change to its row below.
  struct AffixRow {
    Char flag;
    AffixKind kind;
    bool cross;
    std::size_t replacements, targets;
  };
  const auto S = AffixKind::Suffix, P = AffixKind::Prefix;
  for (const AffixRow& a : std::vector<AffixRow>{
           {U'K', P, true, 1, 0}, {U'L', S, true, 1, 0},  {U'E', P, true, 1, 0},  {U'Y', S, true, 1, 1},
           {U'U', P, true, 1, 0}, {U'H', S, false, 2, 0}, {U'^', S, false, 4, 1}, {U'>', S, true, 4, 2},
           {U'e', P, true, 1, 0}, {U'v', S, false, 2, 0}, {U'n', S, true, 3, 0},  {U'r', P, true, 1, 0},
           {U'Z', S, true, 4, 0}, {U'p', S, true, 3, 0},  {U'g', S, true, 1, 1},  {U'W', P, true, 1, 0},
           {U'B', S, true, 3, 1}, {U'S', S, true, 4, 2},  {U'd', S, true, 4, 2},  {U'G', S, true, 2, 1},
           {U'Q', S, true, 1, 1}, {U'f', S, true, 1, 0},  {U'i', P, true, 1, 0},  {U'X', S, true, 3, 0},
           {U'z', S, true, 2, 0}}) {
    const Expansion* e = list.affix(a.flag);
    ASSERT_NE(e, nullptr) << static_cast<char>(a.flag);
    EXPECT_EQ(e->kind, a.kind) << static_cast<char>(a.flag);
    EXPECT_EQ(e->cross_product, a.cross) << static_cast<char>(a.flag);
    EXPECT_EQ(e->replacements.size(), a.replacements) << static_cast<char>(a.flag);
    EXPECT_EQ(e->target.size(), a.targets) << static_cast<char>(a.flag);
  }
  EXPECT_TRUE(list.affix(U'Y')->base_metadata.adjective);
  EXPECT_TRUE(list.affix(U'g')->base_metadata.noun);
  // The flags in this string must propagate and all others must not; the loop below checks both
  // directions.
  const std::u32string propagating = U"Ox<!@_\u20B9";
  const std::u32string all = U"NOlVjJxCI09~PDqRso123cu*.:A<!@_\u20B9FM5amwbtT6hy8%\u2642\u2640\u00AA(/\u2601";
  // The length matches the property count checked above, so a flag added to or dropped from the
  // annotations must be changed in this string as well.
  ASSERT_EQ(all.size(), 52u);
  for (Char f : all) {
    const Property* p = list.property(f);
    ASSERT_NE(p, nullptr) << static_cast<std::uint32_t>(f);
    EXPECT_EQ(p->propagate, propagating.find(f) != std::u32string::npos) << static_cast<std::uint32_t>(f);
  }
  EXPECT_EQ(list.property(U'\u20B9')->metadata.dialects, dialect_flags::INDIAN);
  EXPECT_EQ(list.property(U'w')->metadata.noun->is_mass, true);
  EXPECT_EQ(list.property(U'w')->metadata.noun->is_countable, true);
  EXPECT_EQ(list.property(U'*')->metadata.pronoun->person, Person::Third);
  // The slash is itself a flag, with the same metadata as V. That is why a line such as "run
  // away/V/" must split at its first slash only.
  EXPECT_EQ(list.property(U'/')->metadata, list.property(U'V')->metadata);
  EXPECT_EQ(list.property(U'\u2601')->metadata, list.property(U'N')->metadata);
  // A property may carry no metadata at all and still has to be defined, or the lookup would
  // return null.
  EXPECT_EQ(list.property(U'\u2642')->metadata, DictWordMetadata{});
  EXPECT_EQ(list.property(U'(')->metadata.affix->is_prefix, true);
}

}  // namespace
}  // namespace corvel
