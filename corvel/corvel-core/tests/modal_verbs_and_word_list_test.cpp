// The modal verb set, the title-case word test and the splitting of a
// word list into entries.

#include <gtest/gtest.h>

#include "corvel/core/document/title_case.h"
#include "corvel/core/linting/modal_verbs.h"
#include "corvel/core/spell/word_list.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel {
namespace {

// The flag adds forms made of the base word plus "nt", so "could" also gives "couldnt". Case is
// ignored, and a typographic apostrophe counts as a plain one.
TEST(ModalVerbSet, MembersWithAndWithoutTheNtForms) {
  struct Case {
    const char* word;
    bool without_nt;
    bool with_nt;
  };
  const ModalVerbSet plain = modal_verb_set(false);
  const ModalVerbSet sloppy = modal_verb_set(true);
  EXPECT_FALSE(plain.includes_nt_forms());
  EXPECT_TRUE(sloppy.includes_nt_forms());
  for (const Case& c : std::vector<Case>{
           {"couldnt", false, true},
           {"Shouldnt", false, true},
           {"cannot", true, true},
           {"Won't", true, true},
           {"Won\u2019t", true, true},  // typographic apostrophe
           {"couldn't", true, true},
           {"MIGHT", true, true},
           {"daren't", true, true},
           {"ought", true, true},
           {"mustnt", false, true},
           {"darent", false, true},
           // "nt" goes after the base word: can → cannt, won't → won'tnt.
           {"cant", false, false},
           {"wont", false, false},
           {"need", false, false},
           {"coulds", false, false},
       }) {
    SCOPED_TRACE(c.word);
    const Document doc = Document::from_phrase(c.word);
    // The set is run at token 0, so a form with an apostrophe has to be a single token to be
    // tested whole.
    ASSERT_EQ(doc.tokens().size(), 1u);
    EXPECT_EQ(plain.run(0, doc.tokens(), doc.source()).has_value(), c.without_nt);
    EXPECT_EQ(sloppy.run(0, doc.tokens(), doc.source()).has_value(), c.with_nt);
  }
}

TEST(TitleCaseWord, SmallWordsStayLower) {
  const std::vector<std::pair<std::string, std::string>> metadata = {
      {"the", R"({"determiner": {}})"}, {"And", R"({"conjunction": {}})"},  {"of", R"({"preposition": true})"},
      {"All", R"({"determiner": {}})"}, {"Through", R"({"preposition": true})"}, {"Hello", R"({"noun": {}})"},
      {"As", R"({"conjunction": {}, "preposition": true})"}};
  const testing::TaggedDocument d("the And of All Through Hello As zqxv ,", metadata);
  std::string got;
  for (const Token& token : d.doc.tokens()) {
    // One digit for each token that is not white space. "All" and "Through" carry the same tags as
    // "the" and "of" but give 1, so a tag alone does not make a word small; "And" gives 0 although
    // it is capitalised in the text.
    if (!token.kind.is_whitespace()) got += UseTitleCase::word_is_title_case(token, d.doc.source()) ? '1' : '0';
  }
  // An unknown word and punctuation are capitalised as they come.
  EXPECT_EQ(got, "000111011");
}

// An entry without flags still shows its bar, as in "cat|", and an empty list gives an empty
// string.
std::string entries_text(const std::vector<WordListEntry>& entries) {
  std::string out;
  for (const WordListEntry& e : entries) {
    if (!out.empty()) out += ";";
    out += chars_to_string(e.word.content()) + "|" + chars_to_string(e.flags);
  }
  return out;
}

TEST(ParseDictionaryLines, CountLineAndEntries) {
  struct Case {
    const char* name;
    const char* text;
    const char* entries;  // word|flags;… or null when absent
  };
  // The first line must be a number but need not agree with the entries: 54500 goes with one word.
  // The overflow row is 2^64, one more than 64 bits hold. Blank lines and carriage returns leave
  // no trace in the entries.
  for (const Case& c : std::vector<Case>{
           {"count then a word and a comment", "54500\nrun/ABC\n# note\n", "run|ABC"},
           {"plus sign", "+3\ncat/N", "cat|N"},
           {"count larger than the entries", "3\ncat", "cat|"},
           {"crlf", "2\r\ncat/N\r\n\r\ndog\r\n", "cat|N;dog|"},
           {"trailing comment", "1\nword#comment", "word|"},
           {"only the first slash splits", "1\na/b/c", "a|b/c"},
           {"no entries", "0\n", ""},
           {"minus sign", "-3\ncat", nullptr},
           {"lone plus", "+\ncat", nullptr},
           {"empty first line", "\ncat", nullptr},
           {"empty text", "", nullptr},
           {"letters in the count", "3x\ncat", nullptr},
           {"overflow", "18446744073709551616\ncat", nullptr},
       }) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_dictionary_lines(c.text);
    ASSERT_EQ(parsed.has_value(), c.entries != nullptr);
    // The assertion above ties the two together, so entries is not null here; comparing a string
    // with a null pointer would be undefined.
    if (parsed) EXPECT_EQ(entries_text(*parsed), c.entries);
  }
}

}  // namespace
}  // namespace corvel
