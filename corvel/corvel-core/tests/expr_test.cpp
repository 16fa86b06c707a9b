#include <gtest/gtest.h>

#include <deque>

#include "corvel/core/base/invariant.h"
#include "corvel/core/document/document.h"
#include "corvel/core/expr/narrowing.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/lexing/lexer.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/spell/word_metadata_json.h"
#include "tagged_document.h"

namespace corvel {
namespace {

// A hand-tagged document, with the expression runs the cases need.
struct Doc : testing::TaggedDocument {
  explicit Doc(const char* text, std::initializer_list<std::pair<const char*, const char*>> metadata = {})
      : TaggedDocument(text, metadata) {}
  std::optional<TokenSpan> run(const Expr& e, std::size_t c) const { return e.run(c, doc.tokens(), doc.source()); }
  std::vector<TokenSpan> all(const Expr& e) const { return collect_matches(e.iter_matches(doc.tokens(), doc.source())); }
};

using Spans = std::vector<TokenSpan>;
constexpr auto none = std::nullopt;

// An expression with a fixed answer per cursor, to pin down the iterator.
class Scripted : public Expr {
public:
  explicit Scripted(std::vector<std::optional<TokenSpan>> answers) : answers_(std::move(answers)) {}
  std::optional<TokenSpan> run(std::size_t c, TokenSlice, CharSlice) const override {
    ++calls;
    return c < answers_.size() ? answers_[c] : std::nullopt;
  }
  mutable int calls = 0;

private:
  std::vector<std::optional<TokenSpan>> answers_;
};

TEST(ExprSequence, EmptyAndOptionalParts) {
  Doc d("the cat");
  ExprSequence empty;
  EXPECT_EQ(d.run(empty, 0), TokenSpan(0, 0));
  EXPECT_EQ(d.run(empty, 3), TokenSpan(3, 3));
  ExprSequence seq = std::move(ExprSequence::of_word("the").then_spaces().then_maybe(
      box(std::move(ExprSequence::of_word("very").then_spaces()))).then_word("cat"));
  EXPECT_EQ(d.run(seq, 0), TokenSpan(0, 3));
  EXPECT_EQ(d.run(seq, 1), none);
}

TEST(ExprSequence, BackwardStepMovesThePositionBack) {
  // A step that claims the token before the cursor.
  struct Previous : ExprStep {
    std::optional<std::ptrdiff_t> step(TokenSlice, CharSlice) const override { return -1; }
  };
  Doc d("a b");
  ExprSequence seq = std::move(ExprSequence::of_word("b").then(Previous()).then(Previous()));
  // "b" at 2 moves the position to 3; the first backward step matches [2,3)
  // and moves it to 2; the second matches [1,2).
  EXPECT_EQ(d.run(seq, 2), TokenSpan(1, 3));
  EXPECT_THROW(d.run(Previous(), 0), InvariantError);
}

TEST(Alternatives, TiesAndEarlyStops) {
  Doc d("a b");
  auto a = [] { return box(WordStep("a")); };
  auto a_b = [] { return box(std::move(ExprSequence::of_word("a").then_spaces().then_word("b"))); };
  EXPECT_EQ(d.run(FirstOf(alternatives_pair(a(), a_b())), 0), TokenSpan(0, 1));
  EXPECT_EQ(d.run(LongestOf(alternatives_pair(a(), a_b())), 0), TokenSpan(0, 3));
  // Equal length: longest-of keeps the later, all-match the earlier.
  auto any_then_any = [] { return box(std::move(ExprSequence::of_anything().then_anything())); };
  auto a_space = [] { return box(std::move(ExprSequence::of_word("a").then_spaces())); };
  Doc e("a b c");
  struct Tagged : Expr {
    TokenSpan s;
    explicit Tagged(TokenSpan s) : s(s) {}
    std::optional<TokenSpan> run(std::size_t, TokenSlice, CharSlice) const override { return s; }
  };
  EXPECT_EQ(e.run(LongestOf(alternatives_pair(box(Tagged({0, 2})), box(Tagged({1, 3})))), 0), TokenSpan(1, 3));
  EXPECT_EQ(e.run(AllMatch(alternatives_pair(box(Tagged({0, 2})), box(Tagged({1, 3})))), 0), TokenSpan(0, 2));
  EXPECT_EQ(e.run(AllMatch(alternatives_pair(any_then_any(), a_space())), 0), TokenSpan(0, 2));
  EXPECT_EQ(e.run(AllMatch(alternatives_pair(a(), box(WordStep("b")))), 0), none);
  EXPECT_EQ(e.run(FirstOf({}), 0), none);
  EXPECT_EQ(e.run(LongestOf({}), 0), none);
  EXPECT_EQ(e.run(AllMatch({}), 0), none);
  EXPECT_EQ(e.run(ExprSequence::of_first({}), 0), none);
}

TEST(OptionalAndRepeat, EmptyMatchesAndMinimums) {
  Doc d("a a a b");
  EXPECT_EQ(d.run(Optional(box(WordStep("zzz"))), 2), TokenSpan(2, 2));
  EXPECT_EQ(d.run(Optional(box(ExprSequence())), 2), TokenSpan(2, 2));
  auto a_space = [] { return box(std::move(ExprSequence::of_word("a").then_spaces())); };
  // Each repetition starts where the last ended: "a " three times.
  EXPECT_EQ(d.run(Repeat(a_space(), 0), 0), TokenSpan(0, 6));
  EXPECT_EQ(d.run(Repeat(a_space(), 3), 0), TokenSpan(0, 6));
  EXPECT_EQ(d.run(Repeat(a_space(), 4), 0), none);
  EXPECT_EQ(d.run(Repeat(box(WordStep("b")), 2), 6), none);
  EXPECT_EQ(d.run(Repeat(box(WordStep("zzz")), 0), 1), TokenSpan(1, 1));
  EXPECT_EQ(d.run(Repeat(box(ExprSequence()), 5), 1), TokenSpan(1, 1));
  // An empty match after real ones ends the repetition with what it has.
  auto a_then_empty = [] {
    return box(FirstOf(alternatives_pair(box(std::move(ExprSequence::of_word("a").then_spaces())), box(ExprSequence()))));
  };
  EXPECT_EQ(d.run(Repeat(a_then_empty(), 5), 0), TokenSpan(0, 6));
}

TEST(NotAndAnchors, Boundaries) {
  Doc d("y x");
  EXPECT_EQ(d.run(Not(box(WordStep("x"))), 0), TokenSpan(0, 1));
  EXPECT_EQ(d.run(Not(box(WordStep("x"))), 2), none);
  EXPECT_EQ(d.run(Not(box(WordStep("x"))), 3), none);
  EXPECT_EQ(d.run(Not(box(ExprSequence())), 0), none);

  Doc quoted("\" Hello there");
  AnchorStart start;
  EXPECT_EQ(quoted.run(start, 0), none);
  EXPECT_EQ(quoted.run(start, 2), TokenSpan(2, 2));
  Doc punct("!?.");
  for (std::size_t c = 0; c <= 3; ++c) EXPECT_EQ(punct.run(start, c), none);
  Doc url("http://x.org/ now");
  EXPECT_EQ(url.run(start, 2), TokenSpan(2, 2));

  Doc tail("Try it . \n ");
  AnchorEnd end;
  for (std::size_t c = 0; c < tail.doc.tokens().size(); ++c) {
    EXPECT_EQ(tail.run(end, c), c == 4 ? std::optional<TokenSpan>(TokenSpan(4, 4)) : std::nullopt) << c;
  }
  Doc spaces("   ");
  EXPECT_EQ(spaces.run(end, 0), none);
  Doc nothing("");
  EXPECT_EQ(nothing.run(end, 0), none);
}

TEST(MatchIter, NonOverlappingLeftToRight) {
  Doc d("a a a");
  ExprSequence a_a = std::move(ExprSequence::of_word("a").then_spaces().then_word("a"));
  EXPECT_EQ(d.all(a_a), (Spans{{0, 3}}));

  // Two tokens wherever two remain, over five tokens.
  Doc five("a b c d e");  // nine tokens with spaces; use the words alone
  std::vector<Token> words;
  for (const auto& t : five.doc.tokens()) {
    if (t.kind.is_word()) words.push_back(t);
  }
  ExprSequence two = std::move(ExprSequence::of_anything().then_anything());
  EXPECT_EQ(collect_matches(two.iter_matches(words, five.doc.source())), (Spans{{0, 2}, {2, 4}}));

  // An empty match at every cursor is returned at every cursor: the scan
  // moves on by one, never to the match's end.
  Doc three("a b");
  EXPECT_EQ(three.all(ExprSequence()), (Spans{{0, 0}, {1, 1}, {2, 2}}));

  // The span's own start is compared: a match reaching back before the
  // last end is dropped. Cursors inside a returned match are not tried.
  Scripted scripted({TokenSpan(0, 2), TokenSpan(1, 3), TokenSpan(2, 3), TokenSpan(1, 4)});
  EXPECT_EQ(three.all(scripted), (Spans{{0, 2}, {2, 3}}));
  EXPECT_EQ(scripted.calls, 2);  // cursors 0 and 2; 1 lies inside [0,2)

  // A match that starts after its cursor breaks the iterator's invariant.
  Scripted ahead({TokenSpan(1, 2)});
  EXPECT_THROW(three.all(ahead), InvariantError);
}

// One period token, counting how often it is tried.
struct CountedPeriod : ExprStep {
  std::size_t* tries;
  explicit CountedPeriod(std::size_t* tries) : tries(tries) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice) const override {
    ++*tries;
    if (!from.empty() && from[0].kind.is_punct(PunctKind::Period)) return 1;
    return std::nullopt;
  }
};

// A repetition that matches a whole run of periods is not run again at
// every period inside the match it returned: the steps tried over a run
// and over one twice its size grow linearly.
TEST(MatchIter, WorkStaysLinearOverALongMatch) {
  auto tries = [](std::size_t periods) {
    const CharVec chars(periods, U'.');
    const std::vector<Token> tokens = lex_tokens(chars);
    std::size_t count = 0;
    Repeat run(box(CountedPeriod(&count)), 2);
    EXPECT_EQ(collect_matches(run.iter_matches(tokens, chars)), (Spans{{0, periods}}));
    return count;
  };
  const std::size_t once = tries(4000), twice = tries(8000);
  EXPECT_LE(twice, 2 * once + 4) << once << " then " << twice;
}

TEST(MatchIter, SizeHintSkippingAndEmptySlices) {
  Doc empty("");
  ExprSequence e;
  auto it = e.iter_matches(empty.doc.tokens(), empty.doc.source());
  EXPECT_EQ(it->size_hint(), (std::pair<std::size_t, std::size_t>{0, 0}));
  EXPECT_EQ(it->next(), none);

  Doc d("a a a a");
  WordStep a("a");
  auto skip = a.iter_matches(d.doc.tokens(), d.doc.source());
  EXPECT_EQ(skip->size_hint().second, 7u);
  EXPECT_EQ(skip->nth(2), TokenSpan(4, 5));
  EXPECT_EQ(skip->advance_by(3), 2u);
}

TEST(MatchIter, AlternativesGiveUpAnOverlappingPosition) {
  Doc d("a b c");
  // At cursor 2 the first alternative reaches back to 1 (overlapping the
  // match [0,2)); the second would match [2,3) but is never tried.
  std::vector<ExprBox> alts;
  alts.push_back(box(Scripted({TokenSpan(0, 2), none, TokenSpan(1, 3)})));
  alts.push_back(box(Scripted({none, none, TokenSpan(2, 3)})));
  FirstOf first(std::move(alts));
  EXPECT_EQ(d.all(first), (Spans{{0, 2}}));

  auto shared = std::make_shared<const Repeat>(box(std::move(ExprSequence::of_word("a").then_spaces())), 2);
  Doc run_of_three("a a a x");
  EXPECT_EQ(run_of_three.all(ReferenceStep(shared)), (Spans{{0, 6}}));
  Doc once("a x");
  EXPECT_TRUE(once.all(ReferenceStep(shared)).empty());
}

TEST(Steps, WordsTagsAndPunctuation) {
  Doc d("tea TEA Tea teas École ÉCOLE école");
  auto matches = [&](const Expr& e) {
    std::vector<std::size_t> at;
    for (std::size_t c = 0; c < d.doc.tokens().size(); ++c) {
      if (d.run(e, c)) at.push_back(c);
    }
    return at;
  };
  EXPECT_EQ(matches(WordStep("Tea")), (std::vector<std::size_t>{0, 2, 4}));
  EXPECT_EQ(matches(WordStep("Tea", true)), (std::vector<std::size_t>{4}));
  // Only A-Z fold: "ÉCOLE" shares its É with "École" and folds the rest.
  EXPECT_EQ(matches(WordStep("École")), (std::vector<std::size_t>{8, 10}));

  Doc tagged("dog cat run .", {{"dog", R"({"noun": {}, "pos_tag": "NOUN"})"}, {"cat", R"({"noun": {}})"}});
  PosTagSet nouns{UPOS::NOUN, UPOS::PROPN};
  PosTagSet not_nouns = PosTagSet::not_in({UPOS::NOUN, UPOS::PROPN});
  EXPECT_TRUE(tagged.run(nouns, 0));
  EXPECT_FALSE(tagged.run(nouns, 2));  // untagged
  EXPECT_FALSE(tagged.run(nouns, 4));  // bare
  EXPECT_FALSE(tagged.run(not_nouns, 0));
  EXPECT_TRUE(tagged.run(not_nouns, 2));
  EXPECT_TRUE(tagged.run(not_nouns, 4));
  EXPECT_TRUE(tagged.run(not_nouns, 6));

  Doc money("$ \u20AC");
  PunctuationStep dollar(Punctuation::money(Currency::Dollar));
  EXPECT_TRUE(money.run(dollar, 0));
  EXPECT_FALSE(money.run(dollar, 2));
  Doc quotes("\"a\" \"");
  PunctuationStep unpaired(Punctuation::quote());
  EXPECT_FALSE(quotes.run(unpaired, 0));
  EXPECT_TRUE(quotes.run(unpaired, 4));
}

TEST(Steps, DerivedFromWhitespaceAndNominalPhrases) {
  std::string is_json = R"({"verb": {}, "derived_from": {"hash": )" + std::to_string(word_hash_str("be")) + "}}";
  Doc d("Be is are be", {{"Be", R"({"verb": {}})"}, {"is", is_json.c_str()}, {"are", R"({"verb": {}})"}});
  DerivedFrom be(word_hash_str("be"));
  EXPECT_TRUE(d.run(be, 0));
  EXPECT_TRUE(d.run(be, 2));
  EXPECT_FALSE(d.run(be, 4));
  EXPECT_FALSE(d.run(be, 6));  // a bare "be"

  Doc ws("a \n x\n\ny");
  // Space, newline, space: one run of three tokens.
  EXPECT_EQ(ws.run(WhitespaceStep(), 1), TokenSpan(1, 4));
  EXPECT_EQ(ws.run(WhitespaceStep(), 5), none);  // a paragraph break

  const std::initializer_list<std::pair<const char*, const char*>> words = {
      {"the", R"({"determiner": {}})"}, {"big", R"({"adjective": {}})"}, {"dog", R"({"noun": {}})"},
      {"it", R"({"pronoun": {}})"}, {"light", R"({"adjective": {}, "noun": {}})"}};
  NominalPhrase np;
  EXPECT_EQ(Doc("the big dog", words).run(np, 0), TokenSpan(0, 5));
  EXPECT_EQ(Doc("the big.", words).run(np, 0), none);
  EXPECT_EQ(Doc("it", words).run(np, 0), TokenSpan(0, 1));
  EXPECT_EQ(Doc("zork", words).run(np, 0), none);
  EXPECT_EQ(Doc("the light dog", words).run(np, 0), TokenSpan(0, 5));
  EXPECT_EQ(Doc("the light", words).run(np, 0), TokenSpan(0, 3));
}

TEST(Steps, SpacedList) {
  Doc d("very very very good");
  ExprSequence list = std::move(ExprSequence().then_spaced_list(ExprSequence::of_word("very")));
  EXPECT_EQ(d.run(list, 0), TokenSpan(0, 5));
}

TEST(WordSet, FoldsTypographyAndAsciiCase) {
  WordSet colours{"Color", "colour"};
  Doc d("COLOR color Colour CAFÉ Don\u2019t");
  EXPECT_TRUE(d.run(colours, 0));
  EXPECT_TRUE(d.run(colours, 2));
  EXPECT_TRUE(d.run(colours, 4));
  WordSet articles;
  for (int i = 0; i < 2; ++i) {
    articles.add("a");
    articles.add("an");
  }
  EXPECT_EQ(articles.words().size(), 2u);
  WordSet hello{"hello", "Hello"};
  EXPECT_EQ(hello.words().size(), 2u);
  EXPECT_FALSE(d.run(WordSet{"café"}, 6));
  EXPECT_TRUE(d.run(WordSet{"don't"}, 8));
  EXPECT_FALSE(d.run(WordStep("don't"), 8));
  EXPECT_FALSE(d.run(WordSet{}, 0));
  EXPECT_FALSE(d.run(colours, 1));  // a space
}

// A word set turns a token away by its length and first char before it
// reads any word: whatever way the words came in (listed, added, copied
// from another set), long or short, folded or not, every token equal to
// one of them is still matched, and only those.
TEST(WordSet, MatchesEveryTokenEqualToAWordHoweverTheSetWasMade) {
  struct Case {
    std::vector<std::string_view> words;
    const char* text;
    Spans matches;
  };
  const Case cases[] = {
      {{"internationalization", "Color"},
       "Internationalization internationalisation COLOR colour color",
       {{0, 1}, {4, 5}, {8, 9}}},
      {{"don't", "a"}, "DON\u2019T don't dont A b", {{0, 1}, {2, 3}, {6, 7}}},
      {{"\u00e9t\u00e9", "zebra"}, "\u00e9t\u00e9 \u00c9t\u00e9 Zebra zebras", {{0, 1}, {4, 5}}},
  };
  for (const Case& c : cases) {
    const Doc d(c.text);
    const WordSet listed(c.words);
    WordSet added;
    for (std::string_view w : c.words) added.add(w);
    WordSet copied;
    copied.extend_from_words(listed.words());
    EXPECT_EQ(d.all(listed), c.matches) << c.text;
    EXPECT_EQ(d.all(added), c.matches) << c.text;
    EXPECT_EQ(d.all(copied), c.matches) << c.text;
  }
}

TEST(FixedPhrase, MatchesAcrossSpacingAndNumbers) {
  ExprSequence phrase = FixedPhrase::of_text("in this day and age");
  EXPECT_EQ(phrase.len(), 9u);
  Doc spaced("In  this Day and\nage");
  EXPECT_EQ(spaced.run(phrase, 0), TokenSpan(0, 9));
  Doc hyphened("in this day-and-age");
  EXPECT_EQ(hyphened.run(phrase, 0), none);

  ExprSequence tips = FixedPhrase::of_text("top 10 tips");
  EXPECT_EQ(Doc("top 99 tips").run(tips, 0), TokenSpan(0, 5));

  ExprSequence with_period = FixedPhrase::of_text("and so on.");
  EXPECT_TRUE(Doc("and so on.").run(with_period, 0));
  EXPECT_FALSE(Doc("and so on!").run(with_period, 0));

  ExprSequence quote = FixedPhrase::of_text("say \u201C");
  EXPECT_TRUE(Doc("say \"").run(quote, 0));
  EXPECT_FALSE(Doc("say \"x\"").run(quote, 0));

  EXPECT_THROW(FixedPhrase::of_text("one\ntwo"), InvariantError);
  try {
    FixedPhrase::of_text("see http://x.org");
  } catch (const InvariantError& e) {
    EXPECT_STREQ(e.what(), "Fell out of expected document formats.");
  }
  ExprSequence para = FixedPhrase::of_text("one\n\ntwo");
  EXPECT_EQ(Doc("one two").run(para, 0), TokenSpan(0, 3));
  EXPECT_EQ(Doc("one\n\ntwo").run(para, 0), none);
}

// A start set must let through every cursor where its expression matches;
// where it cannot know, it says so and every cursor is tried.
TEST(StartSet, AdmitsEveryCursorWhereTheExpressionMatches) {
  Doc d("Don\u2019t the very cat , dog RUN", {{"dog", R"({"noun": {}, "pos_tag": "NOUN"})"}});
  auto phrase = [](auto&&... parts) {
    ExprSequence seq;
    (seq.then(std::move(parts)), ...);
    return seq;
  };
  struct Row {
    const char* name;
    ExprBox expr;
    bool selective;
    std::vector<std::size_t> admitted;  // when selective
  };
  std::vector<Row> rows;
  rows.push_back({"ASCII-folded word", box(WordStep("run")), true, {12}});
  rows.push_back({"typographic apostrophe folded", box(WordSet{"don't"}), true, {0}});
  rows.push_back({"tag", box(PosTagSet{UPOS::NOUN}), true, {10}});
  rows.push_back({"punctuation", box(PunctuationStep(Punctuation::of(PunctKind::Comma))), true, {8}});
  rows.push_back({"a maybe-empty first step joins the next",
                  box(phrase(Optional(box(WordStep("very"))), WordStep("cat"))), true, {4, 6}});
  rows.push_back({"alternatives unite", box(FirstOf(alternatives_pair(box(WordStep("the")), box(WordStep("dog"))))),
                  true, {2, 10}});
  rows.push_back({"narrowing: the first member runs at the cursor",
                  box(NarrowingStep([&] {
                    std::vector<ExprBox> m;
                    m.push_back(box(phrase(WordStep("very"), WhitespaceStep(), WordStep("cat"))));
                    m.push_back(box(WordStep("cat")));
                    return m;
                  }())),
                  true, {4}});
  rows.push_back({"negated tags", box(PosTagSet::not_in({UPOS::NOUN})), false, {}});
  rows.push_back({"not", box(Not(box(WordStep("cat")))), false, {}});
  rows.push_back({"repeat that may be empty", box(Repeat(box(WordStep("cat")), 0)), false, {}});
  rows.push_back({"only empty steps", box(phrase(Optional(box(WordStep("cat"))))), false, {}});
  rows.push_back({"any token", box(AnyToken()), false, {}});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const StartSet set = row.expr->start_set();
    ASSERT_EQ(set.is_selective(), row.selective);
    std::vector<std::size_t> admitted;
    for (std::size_t c = 0; c < d.doc.tokens().size(); ++c) {
      const bool admits = set.admits(d.doc.tokens()[c], d.doc.source());
      if (admits) admitted.push_back(c);
      if (row.selective && !admits) EXPECT_FALSE(d.run(*row.expr, c)) << "matched at " << c;
    }
    if (row.selective) EXPECT_EQ(admitted, row.admitted);
  }
}

// Trying only the chosen cursors gives what trying all of them gives when
// the others match nothing, overlaps and skips included.
TEST(StartSet, ChosenCursorsKeepTheIteratorsOrder) {
  Doc d("a b c d e f");
  Scripted script({TokenSpan(0, 3), std::nullopt, TokenSpan(2, 5), std::nullopt, TokenSpan(4, 7), std::nullopt,
                   std::nullopt, std::nullopt, TokenSpan(8, 9)});
  const Spans every = collect_matches(script.iter_matches(d.doc.tokens(), d.doc.source()));
  const std::vector<std::uint32_t> cursors{0, 2, 4, 8};  // the iterator only borrows them
  MatchIter chosen(script, d.doc.tokens(), d.doc.source(), cursors);
  Spans some;
  while (auto m = chosen.next()) some.push_back(*m);
  EXPECT_EQ(some, every);
  EXPECT_EQ(some, (Spans{TokenSpan(0, 3), TokenSpan(4, 7), TokenSpan(8, 9)}));
}

}  // namespace
}  // namespace corvel
