/*
 * Feeds short JSON texts to read_annotation_text and checks either the records it returns or the
 * opening words of its error. Two small builders wrap one property or one affix in an otherwise
 * empty document, so a case spells out just the part under test. The helpers read and error_of
 * each expect one outcome and report the other as a failure. Records may be written as JSON
 * objects or as arrays in field order, and both forms are covered.
 */
#include <gtest/gtest.h>

#include "corvel/core/spell/annotation_form.h"

namespace corvel {
namespace {

// A failed read is recorded without stopping the test, and an empty list comes back. A later at()
// on that list throws, so asserting the count first gives the clearer failure.
HumanReadableAttributeList read(const std::string& text) {
  auto r = read_annotation_text(text);
  EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error());
  return r ? std::move(r).value() : HumanReadableAttributeList{};
}

// Unexpected success yields an empty string, which then fails the prefix check as well, since no
// expected start is empty.
std::string error_of(const std::string& text) {
  auto r = read_annotation_text(text);
  EXPECT_FALSE(r) << text;
  return r ? "" : r.error();
}

// The argument is spliced in as raw JSON: "[true]" gives {"affixes": {}, "properties": {"p":
// [true]}}. The key is fixed, hence the lookups with U'p'.
std::string with_property(const std::string& property) {
  return R"({"affixes": {}, "properties": {"p": )" + property + "}}";
}
// The key lands between quotes without escaping, while the affix is raw JSON and must bring its
// own brackets.
std::string with_affix(const std::string& key, const std::string& affix) {
  return R"({"affixes": {")" + key + R"(": )" + affix + R"(}, "properties": {}})";
}

// The inner lists mix both forms: the first replacement is an object, the second an array. No
// expectation looks at "#" or "rename_ok"; they show that the read succeeds with them present.
const char* plain_affix =
    R"({"#": "plural", "rename_ok": true, "kind": "suffix", "cross_product": true,
        "replacements": [{"remove": "y", "add": "ies", "condition": "[^aeiou]y"}, ["", "ly", "."]],
        "target": [{"metadata": {"noun": {"is_possessive": true}}}, {"metadata": {}, "if_base": null},
                   [{}, {"verb": {"is_phrasal": true}}]],
        "base_metadata": {}})";

TEST(AnnotationForm, ReadsRecordsInBothForms) {
  auto list = read(R"({"affixes": {}, "properties": {}})");
  EXPECT_TRUE(list.affixes.empty());
  EXPECT_TRUE(list.properties.empty());

  auto affixes = read(with_affix("S", plain_affix));
  ASSERT_EQ(affixes.affixes.count(U'S'), 1u);
  const auto& a = affixes.affixes.at(U'S');
  EXPECT_EQ(a.kind, AffixKind::Suffix);
  EXPECT_TRUE(a.cross_product);
  ASSERT_EQ(a.replacements.size(), 2u);
  EXPECT_EQ(a.replacements[0], (HumanReadableAffixReplacement{"y", "ies", "[^aeiou]y"}));
  EXPECT_EQ(a.replacements[1], (HumanReadableAffixReplacement{"", "ly", "."}));
  ASSERT_EQ(a.target.size(), 3u);
  // Leaving if_base out and writing null must both come out as unset.
  EXPECT_FALSE(a.target[0].if_base);
  EXPECT_FALSE(a.target[1].if_base);
  ASSERT_TRUE(a.target[2].if_base);
  EXPECT_TRUE(a.target[2].if_base->verb);

  // The escape stands outside the raw literal, so the compiler turns it into the character itself.
  // As UTF-8 it is three bytes but still one character, unlike "ab", which is refused as a key.
  // The kind is written here as a map from the variant to null.
  auto rupee = read(with_affix("\u20B9", R"({"kind": {"prefix": null}, "cross_product": false, "replacements": [],
                                           "target": [], "base_metadata": {"swear": true}})"));
  ASSERT_EQ(rupee.affixes.count(U'\u20B9'), 1u);
  EXPECT_EQ(rupee.affixes.at(U'\u20B9').kind, AffixKind::Prefix);
  EXPECT_EQ(rupee.affixes.at(U'\u20B9').base_metadata.swear, true);

  EXPECT_FALSE(read(with_property(R"({"metadata": {}})")).properties.at(U'p').propagate);
  // This has to be a copy: at() refers into a temporary list that is gone after the statement. The
  // array order is propagate, then metadata.
  auto array_property = read(with_property(R"([true, {"swear": true}])")).properties.at(U'p');
  EXPECT_TRUE(array_property.propagate);
  EXPECT_EQ(array_property.metadata.swear, true);

  // A repeated key in the properties map is allowed and the last one wins, whereas a repeated
  // field inside one record is an error.
  auto later = read(R"({"affixes": {}, "properties": {"p": {"metadata": {"common": false}},
                                                         "p": {"metadata": {"common": true}}}})");
  EXPECT_TRUE(later.properties.at(U'p').metadata.common);
}

TEST(AnnotationForm, Errors) {
  struct Case {
    std::string text;
    const char* start;
  };
  // An empty array for a property is reported as length 1, just like [true], while the empty
  // top-level array is reported as length 0.
  for (const Case& c : std::vector<Case>{
           {R"({"affixes": {}})", "missing field `properties`"},
           {with_property("{}"), "missing field `metadata`"},
           {with_property("[true]"), "invalid length 1, expected struct Property with 2 elements"},
           {with_property("[]"), "invalid length 1, expected struct Property with 2 elements"},
           {with_property(R"({"metadata": {}, "metadata": {}})"), "duplicate field `metadata`"},
           {with_property(R"({"propagate": null, "metadata": {}})"), "invalid type: null, expected a boolean"},
           {with_affix("ab", plain_affix), "invalid value: string \"ab\", expected a character"},
           {with_affix("S", R"({"kind": "Prefix"})"), "unknown variant `Prefix`, expected one of `suffix`, `prefix`"},
           {with_affix("S", R"({"kind": "suffix", "cross_product": true, "replacements": {}, "target": [],
                                "base_metadata": {}})"),
            "invalid type: map, expected a sequence"},
           {with_affix("S", R"({"kind": "suffix", "cross_product": true, "replacements": [], "target": [[{}]],
                                "base_metadata": {}})"),
            "invalid length 1, expected struct MetadataExpansion with 2 elements"},
           {with_affix("S", R"({"kind": "suffix", "cross_product": true, "replacements": [["a", "b"]], "target": [],
                                "base_metadata": {}})"),
            "invalid length 2, expected struct HumanReadableAffixReplacement with 3 elements"},
           {with_affix("S", R"(["suffix", true, [], []])"),
            "invalid length 4, expected struct HumanReadableExpansion with 5 elements"},
           {with_affix("S", R"({"kind": "suffix", "replacements": [], "target": [], "base_metadata": {}})"),
            "missing field `cross_product`"},
           {with_affix("S", R"({"kind": "suffix", "cross_product": true, "replacements": [], "target": [],
                                "base_metadata": {"dialects": "british"}})"),
            "unrecognized named flag `british`"},
           {"[]", "invalid length 0, expected struct HumanReadableAttributeList with 2 elements"},
           {"3", "invalid type: integer `3`, expected struct HumanReadableAttributeList"},
           {R"({"affixes": {}, "properties": {}} {})", "parse error at line 1"},
       }) {
    std::string e = error_of(c.text);
    // With start position 0, rfind can match at the front only, so this is a starts-with test and
    // the rest of the message is left open.
    EXPECT_EQ(e.rfind(c.start, 0), 0u) << c.text << "\n  gave: " << e;
  }
  // A target entry given as an array needs both elements; [{}, null] reads.
  EXPECT_EQ(read(with_affix("S", R"(["suffix", false, [], [[{}, null]], {}])")).affixes.at(U'S').target.size(), 1u);
  // Positions are reported by line and column.
  std::string e = error_of("{\"affixes\": {},\n \"properties\": 7}");
  // The line break after the first member puts the 7 on the second line. The column is not
  // checked.
  EXPECT_NE(e.find("at line 2"), std::string::npos) << e;
}

}  // namespace
}  // namespace corvel
