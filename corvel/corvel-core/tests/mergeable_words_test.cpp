/*
 * Checks when two neighbouring words may be merged: the closed and the open form are looked up,
 * and a predicate decides from the two results, where null means the form is not in the
 * dictionary.
 */
#include <gtest/gtest.h>

#include "corvel/core/spell/mergeable_words.h"

namespace corvel {
namespace {

Token word_at(std::size_t start, std::size_t end) {
  Token t;
  t.span = Span(start, end);
  return t;
}

std::shared_ptr<const FstDictionary> dictionary(std::vector<const char*> words) {
  std::vector<FstDictionary::Element> elements;
  for (const char* w : words) elements.emplace_back(InlineChars::from_str(w), DictWordMetadata{});
  return std::make_shared<const FstDictionary>(std::move(elements));
}

TEST(MergeableWords, ClosedFormKnownOpenFormUnknown) {
  auto closed_only = [](const DictWordMetadata* closed, const DictWordMetadata* open) {
    return closed != nullptr && open == nullptr;
  };
  const CharVec source = chars_from_str("Note book");
  const Token note = word_at(0, 4), book = word_at(5, 9);

  // The dictionary holds the form in lower case, yet "Note" is still found.
  MergeableWords known(dictionary({"note", "book", "notebook"}), closed_only);
  auto merged = known.mergeable_words_check(note, book, source);
  ASSERT_TRUE(merged);
  EXPECT_EQ(chars_to_string(*merged), "Notebook");  // the tokens' own letters

  // With "note book" listed too, the open form is no longer null and the predicate refuses.
  MergeableWords both(dictionary({"note", "book", "notebook", "note book"}), closed_only);
  EXPECT_FALSE(both.mergeable_words_check(note, book, source));
  MergeableWords neither(dictionary({"note", "book"}), closed_only);
  EXPECT_FALSE(neither.mergeable_words_check(note, book, source));
}

}  // namespace
}  // namespace corvel
