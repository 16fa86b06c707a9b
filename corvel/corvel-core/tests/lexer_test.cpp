#include <gtest/gtest.h>

#include <random>

#include "corvel/core/lexing/email_address.h"
#include "corvel/core/lexing/lexer.h"
#include "test_util.h"

namespace corvel {
namespace {

using testing::describe_tokens;
using testing::split;

struct LexCase {
  const char* input;
  const char* expected;  // tokens as "Kind:text", separated by "|"
};

void PrintTo(const LexCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class DocumentLexer : public ::testing::TestWithParam<LexCase> {};

TEST_P(DocumentLexer, Tokens) {
  const auto& c = GetParam();
  CharVec chars = chars_from_str(c.input);
  EXPECT_EQ(describe_tokens(lex_tokens(chars), chars), split(c.expected)) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentLexer,
    ::testing::Values(
        LexCase{"don't", "Word:don't"}, LexCase{"'tis", "Punct:'|Word:tis"}, LexCase{"dogs'", "Word:dogs|Punct:'"},
        LexCase{"don\u2019t", "Word:don\u2019t"},
        LexCase{"1,000", "Number:1|Punct:,|Number:000"}, LexCase{"3.14", "Number:3.14"},
        LexCase{"12.", "Number:12|Punct:."}, LexCase{"1.5e3", "Number:1.5e3"},
        LexCase{"0x1F", "Number:0x1F"}, LexCase{"0x1G", "Number:0|Word:x1G"}, LexCase{"0X1F", "Number:0|Word:X1F"},
        LexCase{"1990s", "Decade:1990s"}, LexCase{"1995s", "Number:1995|Word:s"},
LexCase{"2000s!", "Decade:2000s|Punct:!"},
        LexCase{"e.g.", "Word:e|Punct:.|Word:g|Punct:."},
        LexCase{"A's Bs 4's is", "Word:A's|Space: |Word:Bs|Space: |Word:4's|Space: |Word:is"},
        LexCase{"a@b", "Email:a@b"}, LexCase{"me@example.com.", "Email:me@example.com."},
        LexCase{"a..b@x.org", "Word:a|Punct:.|Punct:.|Email:b@x.org"},
        LexCase{".a@x.org", "Punct:.|Email:a@x.org"},
        LexCase{"notes.txt", "Host:notes.txt"}, LexCase{"example.org", "Host:example.org"},
        LexCase{"'syntax.c' and 'syntax.y'", "Punct:'|File:syntax.c|Punct:'|Space: |Word:and|Space: |Punct:'|File:syntax.y|Punct:'"},
        LexCase{"foo.tar.gz.", "File:foo.tar.gz|Punct:."}, LexCase{"the '.orig' file", "Word:the|Space: |Punct:'|File:.orig|Punct:'|Space: |Word:file"},
        LexCase{"(.bashrc)", "Punct:(|File:.bashrc|Punct:)"}, LexCase{"README.TXT", "File:README.TXT"},
        LexCase{"data_2.csv,", "File:data_2.csv|Punct:,"}, LexCase{"a.out", "File:a.out"},
        LexCase{"end.The", "Word:end|Punct:.|Word:The"}, LexCase{"Ph.D.", "Word:Ph|Punct:.|Word:D|Punct:."},
        LexCase{"U.S.A.", "Word:U|Punct:.|Word:S|Punct:.|Word:A|Punct:."},
        LexCase{"foo.zip's", "Word:foo|Punct:.|Word:zip's"}, LexCase{"no.5", "Word:no|Punct:.|Number:5"},
        LexCase{"x.Mixed", "Word:x|Punct:.|Word:Mixed"}, LexCase{"so. .", "Word:so|Punct:.|Space: |Punct:."},
        LexCase{"example.info", "File:example.info"},
        LexCase{"example.org.", "File:example.org|Punct:."},
        LexCase{"https://example.com/a/b?x=1&y=2#frag", "Url:https://example.com/a/b?x=1&y=2#frag"},
        LexCase{"http://localhost:8080/path", "Url:http://localhost:8080/path"},
        LexCase{"http://user:pa%20ss@host.org/x", "Url:http://user:pa%20ss@host.org/x"},
        LexCase{"http://us^er@host.org/x", "Url:http://|Word:us|Punct:^|Email:er@host.org|Punct:/|Word:x"},
        LexCase{"http://x.org/a~b", "Url:http://x.org/a|Punct:~|Word:b"},
        LexCase{"http://x.org/p and me@y.org", "Url:http://x.org/p|Space: |Word:and|Space: |Email:me@y.org"},
        LexCase{"see http://", "Word:see|Space: |Url:http://"},
        LexCase{"αβγ", "Opaque:α|Opaque:β|Opaque:γ"}, LexCase{"café", "Word:café"},
        LexCase{"[a-z]", "CharClass:[a-z]"}, LexCase{"[1]", "CharClass:[1]"}, LexCase{"[abc]", "CharClass:[abc]"},
        LexCase{"[]", "Punct:[|Punct:]"}, LexCase{"[a-]", "Punct:[|Word:a|Punct:-|Punct:]"},
        LexCase{"\t  ", "Space:\t|Space:  "}, LexCase{"a\r\nb", "Word:a|Opaque:\r|Newline:\n|Word:b"},
        LexCase{"a\n\nb", "Word:a|Newline:\n\n|Word:b"},
        LexCase{"a\u00A0b", "Word:a|Opaque:\u00A0|Word:b"}, LexCase{"hi \U0001F600", "Word:hi|Space: |Opaque:\U0001F600"},
        LexCase{"well-known", "Word:well|Punct:-|Word:known"},
        LexCase{"\u201Chi\u201D", "Punct:\u201C|Word:hi|Punct:\u201D"}, LexCase{"`x`", "Opaque:`|Word:x|Opaque:`"},
        LexCase{"\u00B4\u201E\u2018", "Punct:\u00B4|Opaque:\u201E|Opaque:\u2018"},
        LexCase{"e\u0301t\u00e9", "Word:e|Opaque:\u0301|Word:t\u00e9"},
        LexCase{"$5 \u20AC", "Punct:$|Number:5|Space: |Punct:\u20AC"}),
    [](const ::testing::TestParamInfo<LexCase>& info) { return testing::case_name(info.index, info.param.input); });

// A quoted local part is reached only by calling the recogniser directly:
// in running text the quote rule takes the opening quotation mark first.
TEST(EmailRecogniser, LocalParts) {
  struct Case {
    const char* input;
    std::optional<std::size_t> len;
  };
  for (const Case& c : {Case{"\"john doe\"@example.org", 22}, Case{"\"\"@x", 4}, Case{"\"a\\b\"@x", 7},
                        Case{"a b@x", std::nullopt}, Case{"a.@x", std::nullopt}, Case{"@x", std::nullopt},
                        Case{"a@", std::nullopt}, Case{"a@-x", std::nullopt}}) {
    CharVec chars = chars_from_str(c.input);
    LexCache cache;
    EXPECT_EQ(lexing::lex_email_address(chars, 0, cache), c.len) << c.input;
  }
  // The local part may have at most 64 chars.
  CharVec long_local = chars_from_str(std::string(65, 'a') + "@x.org");
  LexCache cache;
  EXPECT_EQ(lexing::lex_email_address(long_local, 0, cache), std::nullopt);
}

TEST(PlainLexer, CharClassIsPunctuation) {
  CharVec chars = chars_from_str("[a-z]");
  EXPECT_EQ(describe_tokens(lex_all(chars, LexMode::Plain), chars),
            split("Punct:[|Word:a|Punct:-|Word:z|Punct:]"));
}

TEST(LexerPayloads, NumbersAndSpaces) {
  struct Case {
    const char* input;
    double value;
    std::uint32_t precision;
    std::uint32_t radix;
  };
  for (const Case& c : {Case{"3.14", 3.14, 2, 10}, Case{"1.5e3", 1500, 3, 10}, Case{"000", 0, 0, 10},
                        Case{"0x1F", 31, 0, 16}, Case{"0xFFFFFFFFFFFFFFFF", 18446744073709551615.0, 0, 16}}) {
    CharVec chars = chars_from_str(c.input);
    auto tokens = lex_tokens(chars);
    ASSERT_EQ(tokens.size(), 1u) << c.input;
    ASSERT_EQ(tokens[0].kind.tag, TokenTag::Number) << c.input;
    EXPECT_DOUBLE_EQ(tokens[0].kind.number().value, c.value) << c.input;
    EXPECT_EQ(tokens[0].kind.number().precision, c.precision) << c.input;
    EXPECT_EQ(tokens[0].kind.number().radix, c.radix) << c.input;
  }
  // 17 hex digits do not fit 64 bits: no hexadecimal number.
  CharVec big = chars_from_str("0x10000000000000000");
  EXPECT_EQ(lex_tokens(big)[0].kind.number().radix, 10u);

  CharVec ws = chars_from_str("\t  \n\n");
  auto tokens = lex_tokens(ws);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].kind.count(), 2u);
  EXPECT_EQ(tokens[1].kind.count(), 2u);
  EXPECT_EQ(tokens[2].kind, TokenKind::newline(2));
}

TEST(LexerPayloads, WordsCarryNoMetadataAndQuotesNoTwin) {
  CharVec chars = chars_from_str("\"a\"");
  auto tokens = lex_tokens(chars);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].kind, TokenKind::punct(Punctuation::quote()));
  EXPECT_EQ(tokens[1].kind.word_metadata(), nullptr);
}

TEST(LexerLetters, LetterTest) {
  for (Char c : {U'a', U'Z', U'é', U'ß', U'ø'}) EXPECT_TRUE(is_lexer_letter(c)) << static_cast<int>(c);
  for (Char c : {U'1', U' ', U'\u3000', U'\u1680', U'α', U'ж', U'א', U'中', U'ア', U'\u2603', U'\U0001F600',
                 U'-', U'\u0301'}) {
    EXPECT_FALSE(is_lexer_letter(c)) << static_cast<int>(c);
  }
}

// Random text of mixed scripts, controls, surrogate-free planes and the
// chars that start the lexer's special rules never makes the lexer fail,
// and its tokens always cover the input without gap or overlap.
TEST(LexerProperty, RandomUnicodeIsCoveredExactly) {
  std::mt19937 rng(20261215);
  const std::u32string specials = U"[]-'\u2019\"\u201C@:/.?#%0x1e s\t\n\r0123456789abcXYZ";
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_int_distribution<Char> any(0, 0x10FFFF);
  std::uniform_int_distribution<std::size_t> len(0, 200);
  for (int round = 0; round < 2000; ++round) {
    CharVec chars(len(rng));
    for (Char& c : chars) {
      int p = pick(rng);
      if (p < 5) {
        c = specials[std::uniform_int_distribution<std::size_t>(0, specials.size() - 1)(rng)];
      } else if (p < 7) {
        c = std::uniform_int_distribution<Char>(0, 0x2FFF)(rng);
      } else {
        c = any(rng);
      }
    }
    auto tokens = lex_tokens(chars);
    std::size_t pos = 0;
    for (const auto& t : tokens) {
      ASSERT_EQ(t.span.start, pos);
      ASSERT_GT(t.span.end, t.span.start);
      pos = t.span.end;
    }
    ASSERT_EQ(pos, chars.size());
    auto plain = lex_all(chars, LexMode::Plain);
    pos = 0;
    for (const auto& t : plain) {
      ASSERT_EQ(t.span.start, pos);
      ASSERT_GT(t.span.end, t.span.start);
      pos = t.span.end;
    }
    ASSERT_EQ(pos, chars.size());
  }
}

// The whole-text pass takes plain runs of letters as words without running
// the chain; it must cut every text as the chain does, step by step, with
// the same kinds. Texts where a run of letters is no plain word (an address,
// a URL, a host or file name, a letter plural) stand beside random ones.
TEST(LexerProperty, TheWholeTextPassCutsAsTheChainDoes) {
  auto by_chain = [](const CharVec& chars, LexMode mode) {
    std::vector<Token> tokens;
    LexCache cache;
    for (std::size_t pos = 0; pos < chars.size();) {
      LexedToken t = lex_at(chars, pos, mode, cache);
      tokens.push_back(Token{Span(pos, pos + t.len), t.kind});
      pos += t.len;
    }
    return tokens;
  };
  std::vector<std::string> texts = {
      "the cat sat, on; the (mat) \"here\"\nend",
      "what?me@example.com and me,you@example.com and me;you@x.org",
      "mail\"x y\"@example.com now \"quoted\"@example.com",
      "see http://example.com/a, or ftp: not one, or www.example.com) too",
      "As, Bs; the As and Xs) and 1990s so",
      "read syntax.c and README.TXT or .bashrc, fine",
      "word)x@y.co word\tx@y.co end",
      "ends with a word"};
  std::mt19937 rng(20261217);
  const std::string pieces[] = {"ab", "Xs", "s", " ", "\n", ",", ";", ")", "\"", "@", ".", ":", "//", "-", "'", "com", "1"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1), len(1, 40);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (std::size_t k = len(rng); k > 0; --k) text += pieces[pick(rng)];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const CharVec chars = chars_from_str(text);
    for (LexMode mode : {LexMode::Document, LexMode::Plain}) {
      const std::vector<Token> whole = lex_all(chars, mode), stepped = by_chain(chars, mode);
      ASSERT_EQ(describe_tokens(whole, chars), describe_tokens(stepped, chars)) << text;
      ASSERT_EQ(whole, stepped) << text;
    }
  }
}

// The work of lexing grows with the text, not with its square: the chars
// the run scans examine for a long hyphen- or dot-joined run that is no
// file name and for one
// twice its size.
TEST(DocumentLexerWork, LongRunsStayLinear) {
  auto scanned = [](const std::string& unit, std::size_t tokens_per_unit, std::size_t repeats) {
    std::string text;
    for (std::size_t i = 0; i < repeats; ++i) text += unit;
    const CharVec chars = chars_from_str(text);
    LexCache cache;
    const auto tokens = lex_all(chars, LexMode::Document, cache);
    EXPECT_EQ(tokens.size(), tokens_per_unit * repeats) << unit;
    return cache.scanned;
  };
  const std::pair<std::string, std::size_t> runs[] = {{"a-", 2}, {"Ab.", 2}, {"x.y-", 4}, {"a.b.", 4}, {"ab-", 2}};
  for (const auto& [unit, tokens_per_unit] : runs) {
    const std::size_t once = scanned(unit, tokens_per_unit, 5000), twice = scanned(unit, tokens_per_unit, 10000);
    EXPECT_GT(once, 0u) << unit;
    EXPECT_LE(twice, 2 * once + 8) << unit << ": " << once << " then " << twice;
  }
}

}  // namespace
}  // namespace corvel
