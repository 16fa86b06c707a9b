/*
 * Checks the built-in dictionary behind MutableDictionary::shared_curated() against hand-written
 * word tables and three fixture files. The tables pair a word with a label, and facts() turns that
 * label into a predicate over the word's metadata. The tests lean on the difference between two
 * lookups: has_exact_word_str wants the word as written, while has_word_str also accepts one that
 * is stored with other capitals. The fixture tests load their text through read_fixture and demand
 * a minimum amount of input, so that a missing or shortened file cannot pass for a good result.
 * They only read the shared dictionary, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "corvel/core/base/chars.h"
#include "corvel/core/lexing/lexer.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/core/spell/suggestions.h"

namespace corvel {
namespace {

using Check = std::function<bool(const DictWordMetadata&)>;
using namespace verb_form;
using namespace dialect_flags;
using namespace orth;

// Both levels are optional, so each is tested before the next is read. A word that is no verb, or
// a verb with no form recorded, answers false for every form. A row that expects false therefore
// proves little alone: "went" is not a past participle, but only its row for preterite shows that
// its forms are filled in.
bool form(const DictWordMetadata& m, VerbForm f) {
  return m.verb && m.verb->verb_form && m.verb->verb_form->contains(f);
}

// The facts about a word that the grammar rules ask of its metadata.
const std::map<std::string, Check>& facts() {
  // Built once, on the first call, and shared by the tests that look labels up. The dialect checks
  // ask for the flag itself, so a word with no dialect flags answers false to all four: "cat" is
  // expected to be neither "American" nor "British", although it is good in both. The in_dialect
  // helper further down reads an empty set the other way.
  static const std::map<std::string, Check> table = {
      {"noun", [](const DictWordMetadata& m) { return m.noun.has_value(); }},
      {"proper noun", [](const DictWordMetadata& m) { return m.noun && holds(m.noun->is_proper); }},
      {"plural noun", [](const DictWordMetadata& m) { return m.noun && holds(m.noun->is_plural); }},
      {"possessive noun", [](const DictWordMetadata& m) { return m.noun && holds(m.noun->is_possessive); }},
      {"mass noun", [](const DictWordMetadata& m) { return m.noun && holds(m.noun->is_mass); }},
      {"verb", [](const DictWordMetadata& m) { return m.verb.has_value(); }},
      {"auxiliary", [](const DictWordMetadata& m) { return m.verb && holds(m.verb->is_auxiliary); }},
      {"linking", [](const DictWordMetadata& m) { return m.verb && holds(m.verb->is_linking); }},
      {"lemma", [](const DictWordMetadata& m) { return form(m, LEMMA); }},
      {"past", [](const DictWordMetadata& m) { return form(m, PAST); }},
      {"preterite", [](const DictWordMetadata& m) { return form(m, PRETERITE); }},
      {"past participle", [](const DictWordMetadata& m) { return form(m, PAST_PARTICIPLE); }},
      {"progressive", [](const DictWordMetadata& m) { return form(m, PROGRESSIVE); }},
      {"third singular", [](const DictWordMetadata& m) { return form(m, THIRD_PERSON_SINGULAR); }},
      {"adjective", [](const DictWordMetadata& m) { return m.adjective.has_value(); }},
      {"comparative", [](const DictWordMetadata& m) { return m.adjective && m.adjective->degree == Degree::Comparative; }},
      {"superlative", [](const DictWordMetadata& m) { return m.adjective && m.adjective->degree == Degree::Superlative; }},
      {"adverb", [](const DictWordMetadata& m) { return m.adverb.has_value(); }},
      {"manner adverb", [](const DictWordMetadata& m) { return m.adverb && holds(m.adverb->is_manner); }},
      {"frequency adverb", [](const DictWordMetadata& m) { return m.adverb && holds(m.adverb->is_frequency); }},
      {"degree adverb", [](const DictWordMetadata& m) { return m.adverb && holds(m.adverb->is_degree); }},
      {"pronoun", [](const DictWordMetadata& m) { return m.pronoun.has_value(); }},
      {"subject", [](const DictWordMetadata& m) { return m.pronoun && holds(m.pronoun->is_subject); }},
      {"object", [](const DictWordMetadata& m) { return m.pronoun && holds(m.pronoun->is_object); }},
      {"reflexive", [](const DictWordMetadata& m) { return m.pronoun && holds(m.pronoun->is_reflexive); }},
      {"first person", [](const DictWordMetadata& m) { return m.pronoun && m.pronoun->person == Person::First; }},
      {"second person", [](const DictWordMetadata& m) { return m.pronoun && m.pronoun->person == Person::Second; }},
      {"third person", [](const DictWordMetadata& m) { return m.pronoun && m.pronoun->person == Person::Third; }},
      {"singular pronoun", [](const DictWordMetadata& m) { return m.pronoun && holds(m.pronoun->is_singular); }},
      {"plural pronoun", [](const DictWordMetadata& m) { return m.pronoun && holds(m.pronoun->is_plural); }},
      {"determiner", [](const DictWordMetadata& m) { return m.determiner.has_value(); }},
      {"possessive determiner", [](const DictWordMetadata& m) { return m.determiner && holds(m.determiner->is_possessive); }},
      {"demonstrative", [](const DictWordMetadata& m) { return m.determiner && holds(m.determiner->is_demonstrative); }},
      {"quantifier", [](const DictWordMetadata& m) { return m.determiner && holds(m.determiner->is_quantifier); }},
      {"preposition", [](const DictWordMetadata& m) { return m.preposition; }},
      {"conjunction", [](const DictWordMetadata& m) { return m.conjunction.has_value(); }},
      {"common", [](const DictWordMetadata& m) { return m.common; }},
      {"American", [](const DictWordMetadata& m) { return m.dialects.contains(AMERICAN); }},
      {"British", [](const DictWordMetadata& m) { return m.dialects.contains(BRITISH); }},
      {"Canadian", [](const DictWordMetadata& m) { return m.dialects.contains(CANADIAN); }},
      {"Australian", [](const DictWordMetadata& m) { return m.dialects.contains(AUSTRALIAN); }},
      {"apostrophe", [](const DictWordMetadata& m) { return m.orth_info.contains(APOSTROPHE); }},
      {"titlecase", [](const DictWordMetadata& m) { return m.orth_info.contains(TITLECASE); }},
  };
  return table;
}

// One expectation: looking up word and applying the check named by fact must give expected.
struct Fact {
  const char* word;
  // Has to be spelled exactly like a key of facts(), because it is looked up with at(), which
  // throws for an unknown label.
  const char* fact;
  // False still requires the word to be in the dictionary; it denies only the one fact.
  bool expected;
};

// A word has a row for each role that matters, since roles can coexist: "can" is an auxiliary and
// a noun, "late" an adverb and an adjective, "her" an object pronoun and a possessive determiner.
// Rows with false pin the distinctions that would be lost if flags were set too generously, such
// as "I" as an object or "realise" as Canadian.
const Fact kFacts[] = {
    {"I", "subject", true}, {"I", "object", false}, {"I", "first person", true},
    {"I", "singular pronoun", true}, {"me", "object", true}, {"me", "subject", false},
    {"my", "possessive determiner", true}, {"my", "first person", true},
    {"myself", "reflexive", true}, {"myself", "first person", true},
    {"we", "plural pronoun", true}, {"we", "subject", true}, {"us", "object", true},
    {"you", "second person", true}, {"he", "subject", true}, {"he", "third person", true},
    {"him", "object", true}, {"him", "subject", false}, {"she", "subject", true},
    {"her", "object", true}, {"her", "possessive determiner", true},
    {"they", "plural pronoun", true}, {"them", "object", true}, {"their", "possessive determiner", true},
    {"themselves", "reflexive", true}, {"it", "third person", true},
    {"can", "auxiliary", true}, {"can", "noun", true}, {"could", "auxiliary", true},
    {"must", "auxiliary", true}, {"should", "auxiliary", true}, {"will", "auxiliary", true},
    {"is", "auxiliary", true}, {"is", "linking", true}, {"is", "third singular", true},
    {"was", "auxiliary", true}, {"was", "preterite", true}, {"been", "past participle", true},
    {"has", "third singular", true}, {"had", "past participle", true}, {"does", "third singular", true},
    {"walk", "lemma", true}, {"walked", "past", true}, {"walking", "progressive", true},
    {"walks", "third singular", true}, {"walks", "plural noun", true},
    {"went", "preterite", true}, {"went", "past participle", false}, {"gone", "past participle", true},
    {"took", "preterite", true}, {"taken", "past participle", true}, {"wrote", "preterite", true},
    {"written", "past participle", true}, {"go", "lemma", true}, {"run", "verb", true},
    {"in", "preposition", true}, {"on", "preposition", true}, {"between", "preposition", true},
    {"cat", "preposition", false}, {"and", "conjunction", true}, {"because", "conjunction", true},
    {"the", "determiner", true}, {"this", "demonstrative", true}, {"those", "demonstrative", true},
    {"many", "quantifier", true}, {"every", "quantifier", true},
    {"late", "adverb", true}, {"late", "adjective", true}, {"quickly", "manner adverb", true},
    {"always", "frequency adverb", true}, {"very", "degree adverb", true},
    {"happier", "comparative", true}, {"happiest", "superlative", true}, {"bigger", "comparative", true},
    {"advice", "mass noun", true}, {"information", "mass noun", true}, {"furniture", "mass noun", true},
    {"cat", "mass noun", false}, {"house", "noun", true}, {"houses", "plural noun", true},
    {"dog's", "possessive noun", true}, {"beautiful", "adjective", true}, {"the", "common", true},
    {"colour", "British", true}, {"colour", "American", false}, {"color", "American", true},
    {"color", "British", false}, {"honour", "British", true}, {"honour", "Canadian", true},
    {"realise", "British", true}, {"realise", "Canadian", false}, {"realize", "American", true},
    {"theatre", "British", true}, {"flavor", "American", true}, {"cat", "British", false},
    {"cat", "American", false}, {"Paris", "proper noun", true}, {"Paris", "titlecase", true},
    {"London", "proper noun", true}, {"don't", "apostrophe", true}, {"don't", "verb", true},
};

// One test over the whole table: every case needs the curated dictionary,
// which takes about a second to build in each test process.
TEST(CuratedWords, MetadataFactsHold) {
  auto dict = MutableDictionary::shared_curated();
  for (const Fact& f : kFacts) {
    const DictWordMetadata* m = dict->word_metadata_from_str(f.word);
    // Fatal, because the next line dereferences the pointer. One missing word thus ends the test
    // and the later rows are not tried, while a wrong fact is reported and the loop goes on.
    ASSERT_NE(m, nullptr) << f.word << " is not in the dictionary";
    EXPECT_EQ(facts().at(f.fact)(*m), f.expected) << f.word << ": " << f.fact;
  }
}

// Everyday words hunspell's en_US dictionary reaches only through stems
// that are no words of their own (simp + ly, passe + d, un + it + s) or
// through stems a hand-written closed-class entry replaced (the, one, most).
TEST(CuratedWords, EverydayInflectedWordsAreKnown) {
  auto dict = MutableDictionary::shared_curated();
  // Reuses the Fact rows, but each word must also pass the exact lookup below, so an entry stored
  // only with other capitals does not satisfy it.
  const Fact everyday[] = {
      {"things", "plural noun", true}, {"simply", "adverb", true}, {"passed", "past", true},
      {"alive", "adjective", true},    {"ones", "noun", true},     {"units", "plural noun", true},
      {"mostly", "adverb", true},      {"nearly", "adverb", true}, {"hardly", "adverb", true},
      {"forth", "adverb", true},       {"offers", "verb", true},   {"rebels", "plural noun", true},
      {"bitten", "verb", true},        {"lesser", "adjective", true}, {"sideways", "adverb", true},
  };
  for (const Fact& f : everyday) {
    EXPECT_TRUE(dict->has_exact_word_str(f.word)) << f.word;
    const DictWordMetadata* m = dict->word_metadata_from_str(f.word);
    ASSERT_NE(m, nullptr) << f.word;
    EXPECT_EQ(facts().at(f.fact)(*m), f.expected) << f.word << ": " << f.fact;
  }
}

// A proper noun beside a common word of the same letters keeps its own
// entry and never displaces the common word.
TEST(CuratedWords, ProperNounsStandBesideCommonWords) {
  auto dict = MutableDictionary::shared_curated();
  for (const char* word : {"numbers", "fields", "independence", "republicans", "parks", "chambers"}) {
    // Yields the spelling as the dictionary holds it. Comparing it with the lower-case word shows
    // which of two entries that differ only in capitals was picked: "Numbers" coming back for
    // "numbers" would fail here.
    auto stored = dict->stored_spelling(chars_from_str(word));
    ASSERT_TRUE(stored) << word;
    EXPECT_EQ(chars_to_string(*stored), word);
    const DictWordMetadata* m = dict->word_metadata_from_str(word);
    ASSERT_NE(m, nullptr) << word;
    EXPECT_FALSE(facts().at("proper noun")(*m)) << word;
  }
  // The capitalised twin must be found under its own spelling, with metadata separate from that of
  // "numbers", which was just shown not to be proper.
  EXPECT_TRUE(facts().at("proper noun")(*dict->word_metadata_from_str("Numbers")));
  // These names have no lower-case word beside them, so the exact lookup must refuse "london"
  // while it accepts "London".
  EXPECT_FALSE(dict->has_exact_word_str("london"));
  EXPECT_TRUE(dict->has_exact_word_str("London"));
  EXPECT_FALSE(dict->has_exact_word_str("paris"));
  // The letter i is a word of its own; the pronoun is I.
  EXPECT_TRUE(facts().at("pronoun")(*dict->word_metadata_from_str("I")));
  // "independece" is "independence" with one n left out. similar_words supplies the candidates and
  // suggest puts them in order; the lower-case word has to come first, so a capitalised
  // "Independence" in its place fails the comparison.
  const auto wrong = chars_from_str("independece");
  auto ranked = spell_check::suggest(wrong, dict->similar_words(wrong, 2, 100));
  ASSERT_FALSE(ranked.empty());
  EXPECT_EQ(chars_to_string(ranked[0]), "independence");
}

// Abbreviations that document construction joins with their full stops.
TEST(CuratedWords, AbbreviationsWithFullStops) {
  auto dict = MutableDictionary::shared_curated();
  // The stops belong to the stored entry: the whole string, final stop included, is looked up as a
  // single word.
  for (const char* word : {"e.g.", "i.e.", "etc.", "U.S.A.", "U.S.", "a.m.", "vs."}) {
    EXPECT_TRUE(dict->has_exact_word_str(word)) << word;
  }
}

// Looking up a word by its own spelling must give back that spelling unchanged, capitals and
// apostrophe included.
TEST(CuratedWords, StoredSpellings) {
  auto dict = MutableDictionary::shared_curated();
  for (const char* word : {"Paris", "I", "London", "don't", "English", "colour"}) {
    auto stored = dict->stored_spelling(chars_from_str(word));
    ASSERT_TRUE(stored) << word;
    EXPECT_EQ(chars_to_string(*stored), word);
  }
  EXPECT_TRUE(dict->has_exact_word_str("don't"));
  // The apostrophe counts as a letter of the word, so dropping it gives an unknown word and not
  // another way to write "don't".
  EXPECT_FALSE(dict->has_exact_word_str("dont"));
}

// Reads a whole file from the directory that the CORVEL_TEST_FIXTURES macro names. A fatal
// assertion can't be used in a function that returns a value, so a file that does not open is
// recorded as a failure and an empty string is returned; the callers then go on and miss their
// minimum counts too.
std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(CORVEL_TEST_FIXTURES) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Ordinary prose: the spelling check (a word token the dictionary lacks)
// must stay nearly silent on it.
TEST(CuratedWords, OrdinaryProseIsNearlyAllKnown) {
  auto dict = MutableDictionary::shared_curated();
  const std::string text = read_fixture("prose.txt");
  // Token spans are offsets into this sequence, not into the bytes of text, so the words below are
  // cut from chars. It must stay alive as long as slices of it are in use.
  const auto chars = chars_from_str(text);
  std::size_t words = 0;
  std::vector<std::string> flagged;
  for (const Token& t : lex_tokens(chars)) {
    if (t.kind.tag != TokenTag::Word) continue;
    ++words;
    const std::string w = chars_to_string(CharSlice(chars).subspan(t.span.start, t.span.len()));
    // The looser lookup is meant here: a word stored with other capitals is not flagged.
    if (!dict->has_word_str(w)) flagged.push_back(w);
  }
  // Without a floor, an empty text would flag nothing and satisfy the limit below.
  EXPECT_GE(words, 1400u);
  std::string list;
  for (const auto& w : flagged) list += w + " ";
  // Counts occurrences, not distinct words: one unknown name used six times is already over the
  // limit. The collected list becomes the failure message.
  EXPECT_LE(flagged.size(), 5u) << list;
}

// Each line of the fixture is a pair, the misspelling and then the word meant. The misspelling
// must be unknown, and the word meant must be among the first three suggestions.
TEST(CuratedWords, CommonMisspellingsSuggestTheIntendedWord) {
  auto dict = MutableDictionary::shared_curated();
  std::istringstream lines(read_fixture("misspellings.txt"));
  std::string line;
  int pairs = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first space only, so the meant part may contain spaces itself: "alot a lot"
    // would give "alot" and "a lot". A pair line has to contain a space.
    const auto space = line.find(' ');
    const std::string wrong = line.substr(0, space), meant = line.substr(space + 1);
    ++pairs;
    // Uses the looser lookup, so the misspelling may not be stored with other capitals either.
    EXPECT_FALSE(dict->has_word_str(wrong)) << wrong;
    const auto chars = chars_from_str(wrong);
    auto ranked = spell_check::suggest(chars, dict->similar_words(chars, 2, 100));
    std::string top;
    bool found = false;
    // Looks at three suggestions, or fewer if the list is shorter; an empty list leaves found
    // false. The loop does not stop at a hit, so top is complete for the message. The comparison
    // is exact, capitals included.
    for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) {
      top += chars_to_string(ranked[i]) + " ";
      found = found || chars_to_string(ranked[i]) == meant;
    }
    EXPECT_TRUE(found) << wrong << " -> " << meant << "; first three: " << top;
  }
  EXPECT_GE(pairs, 40);
}

// The committed extract lists every lower-case word of SCOWL's sizes up to
// 35 with whether hunspell's en_US and en_GB accept it (tools/wordlist
// writes it from the same packages as the word list). Each accepted word
// must be known as written, in the dialect of the dictionary that accepts
// it, and no such word may be known only capitalised.
TEST(CuratedWords, EveryCommonWordHunspellAcceptsIsKnown) {
  auto dict = MutableDictionary::shared_curated();
  std::istringstream lines(read_fixture("common_words.txt"));
  std::string line;
  std::size_t checked = 0;
  // A word lands in at most one of these lists. They are collected over the whole file and judged
  // at the end, so one run shows the extent of a problem and not just its first word.
  std::vector<std::string> unknown, capitalised_only, not_american, not_british;
  // An empty dialect set means the word is not restricted, so it passes for any dialect; only a
  // set that lacks the asked flag fails. Missing metadata passes as well, which keeps such a word
  // from being reported as a dialect problem.
  auto in_dialect = [&](const std::string& word, Dialect d) {
    const DictWordMetadata* m = dict->word_metadata_from_str(word);
    return m == nullptr || m->dialects.empty() || m->dialects.contains(dialect_flag(d));
  };
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string word, american, british;
    // Three fields separated by tabs: the word, then the American and the British flag. The last
    // read takes the rest of the line, and a missing or empty last field makes it fail. That ends
    // the test, because a malformed line means the fixture can't be relied on.
    ASSERT_TRUE(std::getline(fields, word, '\t') && std::getline(fields, american, '\t') &&
                std::getline(fields, british))
        << line;
    ++checked;
    const bool exact = dict->has_exact_word_str(word);
    // Comes first because it applies whatever the flags say: a lower-case word that is found only
    // with capitals is wrong even if neither dictionary accepts it. It also keeps such words out
    // of the unknown list.
    if (!exact && dict->has_word_str(word)) {
      capitalised_only.push_back(word);
    } else if ((american == "1" || british == "1") && !exact) {
      // Being accepted by one of the two dictionaries is enough to require the word. With both
      // flags off, an absent word is no error and falls through every branch.
      unknown.push_back(word);
    } else if (exact && american == "1" && !in_dialect(word, Dialect::American)) {
      // Only words stored as written get this far. For "colour" with flags 0 and 1, this branch is
      // skipped and the British one asks for the British flag. A word accepted by both but marked
      // for neither is listed here alone, as the chain stops at the first match.
      not_american.push_back(word);
    } else if (exact && british == "1" && !in_dialect(word, Dialect::British)) {
      not_british.push_back(word);
    }
  }
  // An empty or truncated extract would leave all four lists empty, so the number of lines
  // examined is checked as well.
  EXPECT_GT(checked, 40000u);
  // Limits a message to 40 words, since a broken build of the dictionary could fail thousands; the
  // full count is printed beside them.
  auto first = [](const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size() && i < 40; ++i) out += words[i] + " ";
    return out;
  };
  // None of the four checks is fatal, so each kind of failure is reported in the same run.
  EXPECT_TRUE(unknown.empty()) << unknown.size() << " unknown, among them: " << first(unknown);
  EXPECT_TRUE(capitalised_only.empty()) << capitalised_only.size() << " stored only capitalised, among them: "
                                        << first(capitalised_only);
  EXPECT_TRUE(not_american.empty()) << not_american.size() << " not American, among them: " << first(not_american);
  EXPECT_TRUE(not_british.empty()) << not_british.size() << " not British, among them: " << first(not_british);
}

}  // namespace
}  // namespace corvel
