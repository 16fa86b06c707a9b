/*
 * Covers the text types the engine is built on, from UTF-8 decoding and small char buffers through
 * hashing, comparison and spans to token kinds, number formatting and case-matched suggestions.
 * Most tests are tables that turn literals into chars, call one function and compare the outcome
 * as text again. Broken spans are expected to throw InvariantError, and some tests pin its exact
 * message. Several cases sit right at a limit, such as the inline capacity or the largest document
 * position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/base/inline_chars.h"
#include "corvel/core/base/invariant.h"
#include "corvel/core/document/number.h"
#include "corvel/core/document/punctuation.h"
#include "corvel/core/document/token.h"
#include "corvel/core/lexing/lexer.h"
#include "corvel/core/linting/lint.h"
#include "corvel/core/spell/word_hash.h"

namespace corvel {
namespace {

CharVec C(const char* s) { return chars_from_str(s); }
std::string S(CharSlice c) { return chars_to_string(c); }

// UTF-8 in and out: ASCII runs around longer sequences, and each piece of
// malformed text one U+FFFD (the longest start of a well-formed sequence
// is one piece), even where that gives more chars than the bytes that
// begin a sequence.
TEST(Utf8Chars, DecodeEachPieceAndEncodeBack) {
  constexpr Char R = U'\uFFFD';
  struct Case {
    const char* bytes;
    CharVec chars;
  } cases[] = {
      {"", {}},
      {"plain ascii", {'p', 'l', 'a', 'i', 'n', ' ', 'a', 's', 'c', 'i', 'i'}},
      {"\xC3\xA9t\xC3\xA9", {U'\u00E9', 't', U'\u00E9'}},
      {"a\xE2\x80\x94" "b\xF0\x9F\x98\x80", {'a', U'\u2014', 'b', U'\U0001F600'}},
      {"a\x80" "b", {'a', R, 'b'}},
      {"\x80\x80\x80", {R, R, R}},
      {"ab\xE2\x82", {'a', 'b', R}},
      {"\xE2\x82z\xC3", {R, 'z', R}},
      {"\xC0\xAFx", {R, R, 'x'}},
      {"\xED\xA0\x80.", {R, R, R, '.'}},
      {"\xF4\x90\x80\x80", {R, R, R, R}},
      {"x\xBF\xBF\xBF\xBF\xBFy", {'x', R, R, R, R, R, 'y'}},
  };
  // E2 82 is a true start of a three-byte sequence, so it makes one U+FFFD. C0 can start nothing,
  // A0 may not follow ED (that would be a surrogate) and 90 may not follow F4 (past U+10FFFF), so
  // in those rows each byte is a piece of its own.
  for (const auto& c : cases) {
    EXPECT_EQ(chars_from_str(c.bytes), c.chars) << c.bytes;
    // What decodes well encodes back to the same bytes.
    if (std::find(c.chars.begin(), c.chars.end(), R) == c.chars.end()) EXPECT_EQ(S(c.chars), c.bytes);
  }
  // A surrogate and a value past U+10FFFF have no UTF-8 form; each is written as U+FFFD, so the
  // output stays well formed.
  EXPECT_EQ(S(CharVec{'a', 0xD800, U'\u00E9', 0x110000}), "a\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD");
}

TEST(InlineChars, StaysInlineUpTo16AndGrowsByPowersOfTwo) {
  InlineChars b = InlineChars::from_str("abcdefghijklmnop");
  EXPECT_EQ(b.len(), 16u);
  EXPECT_TRUE(b.is_inline());
  // The seventeenth char no longer fits inline and moves the content to a buffer of 32.
  b.push('q');
  EXPECT_FALSE(b.is_inline());
  EXPECT_EQ(b.capacity(), 32u);
  EXPECT_EQ(S(b.content()), "abcdefghijklmnopq");

  // Building from a finished slice rounds up to the same powers of two as pushing does: 20 gives
  // 32, and 33 gives 64.
  InlineChars twenty = InlineChars::from_chars(CharVec(20, 'x'));
  EXPECT_EQ(twenty.capacity(), 32u);
  InlineChars thirty_three = InlineChars::from_chars(CharVec(33, 'x'));
  EXPECT_EQ(thirty_three.capacity(), 64u);

  // Chars added to a buffer part full, inline or spilled, follow its own
  // in order, across the change from one to the other.
  InlineChars grown = InlineChars::from_str("0123456789");
  // The lengths go 10, 18, 36: the first append leaves the inline buffer for one of 32, the second
  // outgrows that and ends at 64, and the empty one must change nothing.
  for (const char* more : {"abcdefgh", "ijklmnopqrstuvwxyz", ""}) {
    const CharVec chars = C(more);
    grown.extend_from_chars(chars);
  }
  EXPECT_EQ(S(grown.content()), "0123456789abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(grown.capacity(), 64u);

  InlineChars empty;
  empty.extend_from_str("");
  empty.extend_from_chars({});
  EXPECT_TRUE(empty.is_inline());
  EXPECT_EQ(empty.len(), 0u);
}

TEST(InlineChars, CountsCharsNotBytesAndComparesExactly) {
  // Nine chars but 18 bytes in UTF-8: a buffer that counted bytes would have spilled here.
  InlineChars accented = InlineChars::from_str("éèêëēĕėęě");
  EXPECT_EQ(accented.len(), 9u);
  EXPECT_TRUE(accented.is_inline());
  EXPECT_FALSE(InlineChars::from_str("Word") == InlineChars::from_str("word"));
  // U+0130 lower-cases to "i" and a combining dot: two chars.
  EXPECT_EQ(InlineChars::from_chars_lowercase(C("\u0130")).to_vec(), (CharVec{U'i', U'\u0307'}));
  // Copies are taken in both states, since an inline buffer and a spilled one store their chars in
  // different places.
  InlineChars copy = accented;
  InlineChars spilled = InlineChars::from_chars(CharVec(40, 'z'));
  InlineChars spilled_copy = spilled;
  EXPECT_EQ(copy, accented);
  EXPECT_EQ(spilled_copy, spilled);
}

TEST(WordHash, FoldsCaseAndTypographicVariants) {
  const std::vector<std::vector<const char*>> same = {
      {"ABC", "Abc", "abc"},
      {"don't", "don\u2019t", "don\u02BCt", "don\u2018t", "don\uFF07t"},
      {"well-known", "well\u2013known", "well\u2014known", "well\u2212known", "well\uFF0Dknown"},
      {"\"x\"", "\u201Cx\u201D", "\uFF02x\uFF02"},
      {"STRASSE", "strasse"},
      {"ÉCOLE", "école"}};
  for (const auto& group : same) {
    // Each spelling is held against the first of its group, so a group passes only if all its
    // members share one hash.
    for (const char* w : group) EXPECT_EQ(word_hash_str(w), word_hash_str(group[0])) << w;
  }
  // The folding covers a chosen set, not everything that looks similar: the low quote U+201A is no
  // apostrophe and the bar U+2015 is no hyphen.
  EXPECT_NE(word_hash_str("don\u201At"), word_hash_str("don't"));
  EXPECT_NE(word_hash_str("well\u2015known"), word_hash_str("well-known"));
  EXPECT_NE(word_hash_str("abc"), word_hash_str("abd"));
  EXPECT_NE(word_hash_str(""), word_hash_str("a"));
}

TEST(WordHash, ThreeFormsAgreeAlsoBeyondSixteenChars) {
  // The hash is reached from a UTF-8 string, from chars and from InlineChars, and a lookup can mix
  // them only while they agree. The long word has 28 chars, so its InlineChars is a spilled one.
  for (const char* w : {"Hello", "Antidisestablishmentarianism", "Ünïcödé\u2019s"}) {
    CharVec chars = C(w);
    EXPECT_EQ(word_hash_str(w), word_hash(chars));
    EXPECT_EQ(InlineChars::from_str(w).normalized_hash(), word_hash(chars));
  }
  // A word whose lower-case form is longer hashes with the longer count.
  EXPECT_EQ(word_hash(C("\u0130")), word_hash(CharVec{U'i', U'\u0307'}));
  // The first char becomes two and "x" stays one, so callers cannot assume that lower-casing keeps
  // the length.
  EXPECT_EQ(chars_to_lowercase(C("\u0130x")).size(), 3u);
  EXPECT_EQ(normalize_word_chars(C("a\u2014b")), C("a-b"));
}

TEST(CharCompare, FoldsOnlyAsciiOfTheTokenSide) {
  // Only the first argument is folded, so the literal has to be given in lowercase; a capital in
  // it finds no match in "the".
  EXPECT_TRUE(chars_eq_str(C("The"), "the"));
  EXPECT_FALSE(chars_eq_str(C("the"), "The"));
  // Letters outside ASCII are compared as they are, so É and é differ here although the word hash
  // treats them alike.
  EXPECT_FALSE(chars_eq_str(C("É"), "é"));
  EXPECT_FALSE(chars_eq_str(C("the"), "th"));
  EXPECT_FALSE(chars_eq_str(C("the"), "thee"));
  EXPECT_TRUE(chars_eq_str(C("café"), "café"));
  EXPECT_TRUE(chars_ends_with_str(C("misspelled"), "ed"));
  EXPECT_FALSE(chars_ends_with_str(C("ed"), "led"));
  EXPECT_TRUE(chars_ends_with_str(C("naïve"), "ïve"));
  EXPECT_TRUE(chars_starts_with_str(C("Unhappy"), "un"));
  EXPECT_TRUE(chars_starts_with_str(C("x"), ""));
  EXPECT_FALSE(chars_starts_with_str(C("x"), "xy"));
  CharVec empty_entry, ed = C("ed");
  std::vector<CharSlice> with_empty = {ed, empty_entry};
  std::vector<CharSlice> only_ed = {ed};
  // An empty entry is a suffix of every word, even of the empty one, so a single one in a list
  // makes the test true for any input.
  EXPECT_TRUE(chars_ends_with_any(C("word"), with_empty));
  EXPECT_TRUE(chars_ends_with_any({}, with_empty));
  EXPECT_FALSE(chars_ends_with_any(C("word"), only_ed));
  // The word is shorter than the entry, which must give a plain false and not a read before its
  // first char.
  EXPECT_FALSE(chars_ends_with_any(C("d"), only_ed));
  EXPECT_TRUE(chars_in_list({}, with_empty));
  EXPECT_FALSE(chars_in_list({}, only_ed));
  EXPECT_FALSE(chars_in_list(C("ed"), {}));
  std::vector<std::string_view> words = {"a", "an"};
  EXPECT_TRUE(chars_eq_any_str(C("AN"), words));
  EXPECT_FALSE(chars_eq_any_str(C("the"), words));
  // É keeps its capital because only A to Z are lowered.
  EXPECT_EQ(chars_to_ascii_lowercase_string(C("ÉCOLE Ab")), "École ab");
}

TEST(TokensToString, KeepsSpacesAndDropsOpaque) {
  CharVec source = C("a b\u00A0c");
  auto tokens = lex_tokens(source);
  // The no-break space lexes as an opaque token and its text is left out, so "b" and "c" close up
  // and the result can be shorter than the source.
  EXPECT_EQ(tokens_to_string(tokens, source), "a bc");
  EXPECT_EQ(tokens_to_string({}, source), "");
}

TEST(Span, EmptySpansAnywhereAndBrokenOnesThrow) {
  CharVec source = C("0123456789");
  EXPECT_TRUE(Span::make(3, 3).empty());
  try {
    (void)Span::make(4, 3);
    // Reached only if nothing was thrown; without it a missing check would let the test pass in
    // silence.
    FAIL();
  } catch (const InvariantError& e) {
    EXPECT_STREQ(e.what(), "4 > 3");
  }
  // An empty span reads no chars, so its position is not checked against the ten chars of the
  // source. The span from 5 to 11 below is one past the end and throws.
  EXPECT_TRUE(span_content(Span(1000, 1000), source).empty());
  EXPECT_EQ(S(span_content(Span(2, 5), source)), "234");
  try {
    (void)span_content(Span(5, 11), source);
    FAIL();
  } catch (const InvariantError& e) {
    EXPECT_STREQ(e.what(), "Failed to get content for span.");
  }
  try {
    (void)span_text(Span(5, 11), C("ab"));
    FAIL();
  } catch (const InvariantError& e) {
    // span_text has its own message, which quotes the span and the source text.
    EXPECT_STREQ(e.what(), "Could not get position Span { start: 5, end: 11, span_type: Char } within \"ab\"");
  }
}

// A token's kind packs its payload into a few bytes: every payload must
// come back out as it went in, at the edges of each field too.
TEST(TokenKind, PayloadsComeBackAsTheyWentIn) {
  // NaN is not equal to itself under the usual comparison, so the last row also requires that
  // Number treats two NaN values as equal; otherwise equal tokens would compare unequal.
  const double nan = std::nan("");
  // The precision of 70000 does not fit in 16 bits, so it shows that a large precision is not cut
  // short when packed.
  for (const Number& n : {Number{2.5, 2, 10, std::nullopt}, Number{255, 0, 16, std::nullopt},
                          Number{3, 0, 10, OrdinalSuffix::Rd}, Number{1, 70000, 10, std::nullopt},
                          Number{nan, 0, 10, OrdinalSuffix::Th}}) {
    const TokenKind k = TokenKind::num(n);
    EXPECT_EQ(k.number(), n) << n.value << " " << n.precision;
    EXPECT_EQ(k, TokenKind::num(n));
  }
  TokenKind ordinal = TokenKind::num(Number{21, 0, 10, std::nullopt});
  // Setting the suffix later must alter the stored number in place.
  ordinal.set_suffix(OrdinalSuffix::St);
  EXPECT_EQ(ordinal.number().suffix, OrdinalSuffix::St);

  TokenKind quote = TokenKind::punct(Punctuation::quote());
  EXPECT_EQ(quote.punctuation().twin, std::nullopt);
  // Index 0 is a valid twin, so it has to stay distinct from having none; a packing that used 0
  // for "no twin" would fail here.
  quote.set_twin(0);
  EXPECT_EQ(quote.punctuation().twin, std::optional<std::size_t>(0));
  EXPECT_NE(quote, TokenKind::punct(Punctuation::quote()));
  EXPECT_EQ(TokenKind::punct(Punctuation::money(Currency::Rupee)).punctuation(), Punctuation::money(Currency::Rupee));
  EXPECT_TRUE(TokenKind::punct(Punctuation::of(PunctKind::Period)).is_punct(PunctKind::Period));

  EXPECT_EQ(TokenKind::space(7).count(), 7u);
  EXPECT_EQ(TokenKind::newline(2), TokenKind::newline(2));
  // The same count under another tag is another kind, so equality has to look at the tag too.
  EXPECT_NE(TokenKind::newline(2), TokenKind::space(2));

  DictWordMetadata record;
  // The noun-phrase flag has three states, unset, false and true, and each is tried with and
  // without a tag, so neither field may spill into the other or into the record pointer.
  for (std::optional<UPOS> tag : {std::optional<UPOS>(), std::optional<UPOS>(UPOS::NOUN)})
    for (OptFlag np : {OptFlag(), OptFlag(false), OptFlag(true)}) {
      const TokenKind w = TokenKind::word(&record, tag, np);
      EXPECT_EQ(w.word_metadata(), &record);
      EXPECT_EQ(w.pos_tag(), tag);
      EXPECT_EQ(w.np_member(), np);
    }
  // An unknown word has no tag or flag, whatever it was given.
  EXPECT_EQ(TokenKind::word(nullptr, UPOS::NOUN, true).pos_tag(), std::nullopt);
  EXPECT_EQ(TokenKind::word(nullptr, UPOS::NOUN, true).np_member(), std::nullopt);
}

TEST(Token, SpansReadAndWriteAsSpansAndRefuseWhatDoesNotFit) {
  Token t{Span(3, 9), TokenKind::of(TokenTag::Opaque)};
  EXPECT_EQ(Span(t.span), Span(3, 9));
  EXPECT_EQ(t.span.len(), 6u);
  // The largest position is still accepted at both ends of a span. One more throws instead of
  // being cut down to a smaller number.
  t.span = Span(kMaxDocumentChars, kMaxDocumentChars);
  EXPECT_EQ(t.span.start, kMaxDocumentChars);
  EXPECT_THROW((t.span = Span(0, kMaxDocumentChars + 1)), InvariantError);
}

TEST(Punctuation, FromChar) {
  EXPECT_EQ(Punctuation::from_char(U'\u00B4'), Punctuation::of(PunctKind::AcuteAccent));
  EXPECT_EQ(Punctuation::from_char(U'\u2019'), Punctuation::of(PunctKind::Apostrophe));
  EXPECT_EQ(Punctuation::from_char(U'\uFF0C'), Punctuation::of(PunctKind::Comma));
  EXPECT_EQ(Punctuation::from_char(U'\u0E3F'), Punctuation::money(Currency::Baht));
  // These give no punctuation from this function, the straight double quote included. The cast
  // prints a failing char as its code.
  for (Char c : {U'`', U'\u201E', U'\u2018', U'"', U'a'}) EXPECT_FALSE(Punctuation::from_char(c)) << int(c);
  EXPECT_FALSE(Punctuation::money(Currency::Dollar) == Punctuation::money(Currency::Euro));
  // The twin takes part in equality, so a paired quote differs from an unpaired one.
  EXPECT_FALSE(Punctuation::quote(1) == Punctuation::quote());
  EXPECT_TRUE(Punctuation::quote(1) == Punctuation::quote(1));
  EXPECT_TRUE(Punctuation::of(PunctKind::Comma).is_any_of({Punctuation::of(PunctKind::Period),
                                                            Punctuation::of(PunctKind::Comma)}));
}

TEST(FormatNumber, Forms) {
  struct Case {
    Number n;
    const char* text;
  };
  // In base 16 the value is held to the range of an unsigned 64-bit integer: -4 becomes 0 and 1e30
  // the largest value. In base 10 the precision gives the digits after the point, padded with
  // zeros, so 1500 with 3 is "1500.000".
  for (const Case& c : {Case{{255, 0, 16, {}}, "0xFF"}, Case{{3, 0, 10, OrdinalSuffix::Rd}, "3rd"},
                        Case{{2.5, 2, 10, {}}, "2.50"}, Case{{-4, 0, 16, {}}, "0x0"},
                        Case{{1e30, 0, 16, {}}, "0xFFFFFFFFFFFFFFFF"}, Case{{21, 0, 10, OrdinalSuffix::St}, "21st"},
                        Case{{1500, 3, 10, {}}, "1500.000"}, Case{{7, 0, 10, {}}, "7"}}) {
    auto text = format_number(c.n);
    ASSERT_TRUE(text) << c.text;
    EXPECT_EQ(text.value(), c.text);
  }
  // A precision of 65536 comes back as an error value, not as an exception or a shortened number.
  auto refused = format_number(Number{1, 65536, 10, {}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Formatting argument out of range");
}

TEST(CaseMatching, TemplatesTakeTheMatchedCase) {
  struct Case {
    const char* tmpl;
    const char* matched;
    const char* expected;
  };
  // The case comes from the matched text as a whole, not char by char, so "ITS" also raises the
  // letter after the apostrophe. "123" has no letters and leaves the template alone, a lowercase
  // match lowers "Paris", and ß in capitals becomes two letters.
  for (const Case& c : {Case{"worried", "Worry", "Worried"}, Case{"worried", "WORRY", "WORRIED"},
                        Case{"worried", "worry", "worried"}, Case{"it's", "ITS", "IT'S"},
                        Case{"a lot", "Alot", "A lot"}, Case{"a lot", "ALOT", "A LOT"},
                        Case{"Paris", "paris", "paris"}, Case{"word", "123", "word"},
                        Case{"straße", "STRASSE", "STRASSE"}, Case{"", "Word", ""}}) {
    Suggestion s = Suggestion::replacement_matching_case_of_str(c.tmpl, c.matched);
    EXPECT_EQ(s.kind, Suggestion::Kind::ReplaceWith);
    EXPECT_EQ(S(s.chars), c.expected) << c.tmpl << " on " << c.matched;
  }
  using Choice = Suggestion::KeepCaseChoice;
  // One choice of each shape, with the base "advice" and the article "a": the base alone, word and
  // base, article with word and base, article with word.
  std::vector<Choice> choices = {{Choice::Shape::Base, ""}, {Choice::Shape::WordBase, "some"},
                                 {Choice::Shape::PrefixWordBase, "piece"}, {Choice::Shape::PrefixWord, "advice"}};
  std::vector<Suggestion> kept;
  // "Advices" has only its first letter capitalized, so only the first letter of each whole phrase
  // is raised, be it the base, the added word or the article.
  Suggestion::replace_keep_case(choices, "advice", "a", C("Advices"), kept);
  std::vector<std::string> kept_texts;
  for (const auto& k : kept) kept_texts.push_back(S(k.chars));
  EXPECT_EQ(kept_texts, (std::vector<std::string>{"Advice", "Some advice", "A piece advice", "A advice"}));

  // The case of "Three" is applied to each entry by itself, so the second is capitalized too.
  auto list = Suggestion::list_matching_case_from({"one", "two"}, C("Three"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(S(list[1].chars), "Two");
}

}  // namespace
}  // namespace corvel
