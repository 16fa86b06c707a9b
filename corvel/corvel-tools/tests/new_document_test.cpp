#include "corvel/tools/new_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvel/brill/brill_tagger.h"
#include "corvel/core/spell/mutable_dictionary.h"

namespace corvel {
namespace {

const Dictionary& curated() { return *MutableDictionary::shared_curated(); }

/// The tag and noun-phrase flag of every word token, in order, as "text/TAG/np"
/// ("-" for an absent tag or flag, "?" for a word without metadata).
std::vector<std::string> word_marks(const Document& doc) {
  std::vector<std::string> out;
  for (const Token& token : doc.tokens()) {
    if (!token.kind.is_word()) continue;
    std::string mark = doc.span_text(token.span) + "/";
    const DictWordMetadata* meta = token.kind.word_metadata();
    if (meta == nullptr) {
      out.push_back(mark + "?");
      continue;
    }
    const auto tag = token.kind.pos_tag();
    const auto np = token.kind.np_member();
    mark += tag ? std::string(upos_name(*tag)) : "-";
    mark += np ? (*np ? "/np" : "/-") : "/unset";
    out.push_back(mark);
  }
  return out;
}

// The document's tokens are the refined tokens of the same text: the same
// kinds and spans as the phrase form, whatever the dictionary adds.
class SameTokensAsPhrase : public ::testing::TestWithParam<const char*> {};

TEST_P(SameTokensAsPhrase, KindsAndSpans) {
  const Document doc = new_document(GetParam(), curated());
  const Document phrase = Document::from_phrase(GetParam());
  ASSERT_EQ(doc.tokens().size(), phrase.tokens().size());
  for (std::size_t i = 0; i < doc.tokens().size(); ++i) {
    EXPECT_EQ(doc.tokens()[i].kind.tag, phrase.tokens()[i].kind.tag) << i;
    EXPECT_EQ(doc.tokens()[i].span, phrase.tokens()[i].span) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, SameTokensAsPhrase,
                         ::testing::Values("", "   ", "Plan A. Then go.", "in the U.S.A.", "Wait... what? Etc.",
                                           "a\r\n\r\nb", "one\n\ntwo \"x\" 3rd", "see (.com) and the .js file"));

// Joined abbreviations and initialisms keep a dictionary record: the
// usual ones are listed with their stops, others are known by their letters.
TEST(NewDocument, JoinedAbbreviationsKeepTheirRecord) {
  const Document doc =
      new_document("Tools, e.g. grep, i.e. small ones, etc. are fine. The U.S.A. agrees. Plan A. Then go. Etc.", curated());
  std::vector<std::string> joined;
  for (const Token& token : doc.tokens()) {
    if (!token.kind.is_word()) continue;
    const std::string text = doc.span_text(token.span);
    if (text.back() != '.') continue;
    joined.push_back(text);
    EXPECT_NE(token.kind.word_metadata(), nullptr) << text;
  }
  EXPECT_EQ(joined, (std::vector<std::string>{"e.g.", "i.e.", "etc.", "U.S.A.", "A.", "Etc."}));
}

TEST(NewDocument, EmptyAndBlankTexts) {
  EXPECT_TRUE(new_document("", curated()).tokens().empty());
  const Document blank = new_document("    ", curated());
  ASSERT_EQ(blank.tokens().size(), 1u);
  EXPECT_EQ(blank.tokens()[0].kind.tag, TokenTag::Space);
  EXPECT_EQ(blank.tokens()[0].kind.count(), 4u);
}

TEST(NewDocument, KnownWordsGetTagAndFlagUnknownWordsNothing) {
  const Document doc = new_document("The old man the boats zqxvbw.", curated());
  const std::vector<std::string> marks = word_marks(doc);
  ASSERT_EQ(marks.size(), 6u);
  EXPECT_EQ(marks[0], "The/DET/np");
  EXPECT_EQ(marks[4], "boats/NOUN/np");
  EXPECT_EQ(marks[5], "zqxvbw/?");
  // Every known word carries a flag, never an unset one.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(marks[i].find("/unset"), std::string::npos) << marks[i];
}

TEST(NewDocument, WhiteSpaceIsNeverShownToTheTagger) {
  // Extra spaces, tabs and single line feeds change nothing the tagger or the
  // chunker sees, so every word keeps its tag and flag.
  const auto plain = word_marks(new_document("The old man the boats. Then go.", curated()));
  const auto spaced = word_marks(new_document("The   old\tman\nthe  boats.\n Then  go.", curated()));
  EXPECT_EQ(plain, spaced);
}

TEST(NewDocument, TagsEachSentenceOnItsOwn) {
  // The second sentence is tagged as if it stood alone; a paragraph break
  // also ends a sentence.
  for (const char* text : {"Ships sail. Then go home.", "Ships sail\n\nThen go home."}) {
    auto both = word_marks(new_document(text, curated()));
    const auto alone = word_marks(new_document("Then go home.", curated()));
    ASSERT_EQ(both.size(), 5u) << text;
    EXPECT_EQ(std::vector<std::string>(both.begin() + 2, both.end()), alone) << text;
  }
}

TEST(NewDocument, TagMatchesTheTaggerOverNonWhiteSpaceTokens) {
  // The tagger sees punctuation and numbers too: "boats" is at index 4 of
  // "The old man the boats , 3 ." whatever white space stands between.
  const std::string text = "The old man the boats, 3 of them.";
  const std::vector<std::string> words = {"The", "old", "man", "the", "boats", ",", "3", "of", "them", "."};
  const std::vector<OptionalUpos> tags = shared_tagger()->tag_sentence(words);
  const Document doc = new_document(text, curated());
  std::size_t i = 0;
  for (const Token& token : doc.tokens()) {
    if (token.kind.is_whitespace()) continue;
    ASSERT_LT(i, words.size());
    EXPECT_EQ(doc.span_text(token.span), words[i]);
    if (const DictWordMetadata* meta = token.kind.word_metadata(); meta != nullptr && tags[i].has_value()) {
      ASSERT_TRUE(token.kind.pos_tag().has_value()) << words[i];
      EXPECT_EQ(*token.kind.pos_tag(), tags[i].value()) << words[i];
    }
    ++i;
  }
  EXPECT_EQ(i, words.size());
}

TEST(NewDocument, WordTheTaggerDoesNotKnowTakesTheRecordsOwnTag) {
  // A word only this dictionary knows, and only as a noun: the tagger has no
  // tag for it, so the record's implied tag stands.
  MutableDictionary dict;
  DictWordMetadata noun;
  noun.noun = NounData{};
  dict.add_word("florbix", noun);
  const DictWordMetadata* stored = dict.word_metadata_from_str("florbix");
  ASSERT_NE(stored, nullptr);
  ASSERT_TRUE(stored->infer_pos_tag().has_value());
  ASSERT_FALSE(shared_tagger()->tag_sentence(std::vector<std::string>{"florbix"})[0].has_value());

  const Document doc = new_document("florbix", dict);
  ASSERT_EQ(doc.tokens().size(), 1u);
  const TokenKind& kind = doc.tokens()[0].kind;
  ASSERT_EQ(kind.word_metadata(), stored);  // the dictionary's own record, not a copy
  EXPECT_EQ(kind.pos_tag(), stored->infer_pos_tag());
  EXPECT_TRUE(kind.np_member().has_value());
  EXPECT_FALSE(stored->np_member.has_value()) << "the dictionary's own record must stay untouched";
}

// A document refers to its dictionary's records; adding words to that
// dictionary while the document lives (a user's word list growing) must
// leave those references on the same, unchanged records.
TEST(NewDocument, RecordsStayValidWhileTheDictionaryGrows) {
  MutableDictionary dict = *MutableDictionary::shared_curated();
  const Document doc = new_document("The florbix sat on the mat.", dict);
  std::vector<std::pair<std::size_t, DictWordMetadata>> seen;
  for (std::size_t i = 0; i < doc.tokens().size(); ++i)
    if (const DictWordMetadata* m = doc.tokens()[i].kind.word_metadata()) seen.emplace_back(i, *m);
  ASSERT_GE(seen.size(), 4u);
  DictWordMetadata noun;
  noun.noun = NounData{};
  // More words than the table holds, so any storage that grows by copying
  // would have moved.
  const std::size_t added = dict.word_count() + 1000;
  for (std::size_t k = 0; k < added; ++k) dict.add_word("zzq" + std::to_string(k), noun);
  for (const auto& [i, copy] : seen) {
    const Token& token = doc.tokens()[i];
    EXPECT_EQ(token.kind.word_metadata(), dict.word_metadata(doc.token_chars(token))) << doc.span_text(token.span);
    EXPECT_EQ(*token.kind.word_metadata(), copy) << doc.span_text(token.span);
  }
}

}  // namespace
}  // namespace corvel
