#include "corvel/core/linting/an_a.h"

#include <optional>
#include <string_view>

#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/unicode/case_classes.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel {

namespace {

enum class Article : std::uint8_t { A, An };
enum class Sound : std::uint8_t { Vowel, Consonant, Undecided };

constexpr std::uint8_t kUpper = 0, kLower = 1;

std::optional<Article> article_of(CharSlice w) {
  if (w.size() == 1 && (w[0] == 'a' || w[0] == 'A')) return Article::A;
  // "AN" is no article: a word in capitals is more likely an abbreviation.
  if (w.size() == 2 && (w[0] == 'a' || w[0] == 'A') && w[1] == 'n') return Article::An;
  return std::nullopt;
}

bool is_letter(Char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x80 && unicode::is_alphabetic(c));
}
bool is_letter_or_digit(Char c) {
  return is_letter(c) || (c >= '0' && c <= '9') || (c >= 0x80 && unicode::is_numeric(c));
}
bool is_vowel_letter(Char c) {
  switch (c) {
    case 'a': case 'e': case 'i': case 'o': case 'u':
    case 'A': case 'E': case 'I': case 'O': case 'U': return true;
    default: return false;
  }
}

// Tokens that may stand between an article and its word: anything but a
// number, a decade, an address, a token the engine does not read, or an
// ampersand: no article stands before "&", but the letters of a name do
// ("Texas A & I College", "R & D").
bool blocks_pair(const Token& t) {
  switch (t.kind.tag) {
    case TokenTag::Opaque: case TokenTag::Number: case TokenTag::Decade:
    case TokenTag::EmailAddress: case TokenTag::Hostname: return true;
    default: return t.kind.is_punct(PunctKind::Ampersand);
  }
}

// A word that can only join or relate (a known word whose only parts are
// preposition and conjunction) opens no noun phrase, so the "a" before it
// is a letter: "vitamin A or B", "Lane A of a freeway", "F & A and".
bool only_joins(const Token& t) {
  const DictWordMetadata* m = t.kind.word_metadata();
  if (m == nullptr || (!m->preposition && !m->conjunction)) return false;
  return !m->noun && !m->pronoun && !m->verb && !m->adjective && !m->adverb && !m->determiner;
}

std::u32string_view view(CharSlice chars) { return {chars.data(), chars.size()}; }

// A letter whose name begins with a vowel sound ("an F", "an X").
Sound letter_sound(Char first) {
  if (first >= 'a' && first <= 'z') first -= 32;
  switch (first) {
    case 'A': case 'E': case 'F': case 'H': case 'I': case 'L':
    case 'M': case 'N': case 'O': case 'R': case 'S': case 'X': return Sound::Vowel;
    default: return Sound::Consonant;
  }
}

// The first row of the exception table that fits the lower-cased word.
Sound word_sound(std::u32string_view w, Dialect dialect) {
  const auto starts = [&](std::u32string_view prefix) { return w.starts_with(prefix); };
  const auto at = [&](std::size_t i) -> Char { return i < w.size() ? w[i] : 0; };
  const auto one_of = [](Char c, std::u32string_view set) { return c != 0 && set.find(c) != set.npos; };
  if (starts(U"ubi")) return Sound::Undecided;  // "a ubiquitous" and "an ubiquitous" are both heard
  if (starts(U"eu") && one_of(at(2), U"cgr")) return Sound::Consonant;          // a eucalyptus, a euro
  if (starts(U"eul") && at(3) != 'e') return Sound::Consonant;                   // a eulogy; an Euler
  if (starts(U"euph")) return Sound::Consonant;                                  // a euphemism
  if (starts(U"one") || w == U"once") return Sound::Consonant;                   // a one
  if (starts(U"uk") || starts(U"uw") || starts(U"ude")) return Sound::Consonant;
  if (starts(U"uni") && at(3) != 'm' && at(3) != 'n') return Sound::Consonant;   // a unicorn; an unimportant
  if (starts(U"unan")) return Sound::Consonant;  // a unanimous vote; an unable, an unaware
  if (w == U"ur" || (starts(U"ur") && w.size() > 2 && at(2) != 'b' && at(2) != 'g'))
    return Sound::Consonant;                                                     // a urine test; an urban
  if (w == U"ut" || (starts(U"ut") && w.size() > 2 && at(2) != 't')) return Sound::Consonant;  // a utility
  if (starts(U"us") && one_of(at(2), U"aeiu")) return Sound::Consonant;          // a usual
  if (starts(U"hour") || starts(U"heir")) return Sound::Vowel;
  if (starts(U"herb") && (dialect == Dialect::American || dialect == Dialect::Canadian)) return Sound::Vowel;
  if (w.size() >= 5 && (starts(U"hones") || starts(U"honor"))) return Sound::Vowel;
  for (std::u32string_view p : {U"ng", U"nv", U"rz", U"xo", U"xs"}) {
    if (starts(p)) return Sound::Vowel;
  }
  if (w == U"sos" || w == U"xbox") return Sound::Vowel;
  return is_vowel_letter(w[0]) ? Sound::Vowel : Sound::Consonant;
}

Sound word_sound_lowercased(CharSlice w, const CaseClasses& classes, Dialect dialect) {
  bool has_upper = false;
  for (std::size_t i = 0; i < classes.size(); ++i) has_upper = has_upper || classes[i] == kUpper;
  if (!has_upper) return word_sound(view(w), dialect);
  const CharVec lower = chars_to_lowercase(w);
  return word_sound(view(lower), dialect);
}

// How the word after an article sounds at its start.
Sound sound_of(CharSlice word, Dialect dialect) {
  std::size_t n = 0;
  while (n < word.size() && is_letter_or_digit(word[n])) ++n;
  CharSlice w = word.first(n);
  if (w.empty()) return Sound::Undecided;  // nothing to judge ("a _name_")
  const std::u32string_view text = view(w);
  if (text == U"LED" || text == U"SQL") return Sound::Undecided;  // "an LED" and "a LED" are both said

  CaseClasses classes = char_case_classes(w);
  // A word whose second char is a capital changes how it reads where its
  // case first changes: "iPhone" is read from "i", "LEDs" as "LED".
  if (w.size() >= 2 && classes[0] != 2 && classes[1] == kUpper) {
    std::size_t run = 1;
    while (run < w.size() && classes[run] == classes[0]) ++run;
    w = w.first(run);
    classes = char_case_classes(w);
  }

  bool has_lower = false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    // A letter below U+00C0 that is no ASCII letter ("ª", "µ") has no
    // capital form and reads as lower case.
    if (is_letter(w[i]) && (classes[i] == kLower || (w[i] >= 0x80 && w[i] < 0xC0))) has_lower = true;
  }
  if (!has_lower) {
    // Capitals alone: an acronym that can be pronounced is read as a word
    // ("NASA", "LASER"), anything else letter by letter ("FBI", "X11").
    bool no_vc = true;
    for (std::size_t i = 0; i + 1 < w.size(); ++i) no_vc = no_vc && !(w[i] == 'V' && w[i + 1] == 'C');
    const bool pronounceable = w.size() >= 3 && is_letter(w[0]) && is_letter(w[1]) && is_letter(w[2]) && no_vc &&
                               is_vowel_letter(w[1]) && !is_vowel_letter(w[0]);
    return pronounceable ? word_sound_lowercased(w, classes, dialect) : letter_sound(w[0]);
  }
  if (w.size() == 1) return letter_sound(w[0]);
  return word_sound_lowercased(w, classes, dialect);
}

}  // namespace

std::string AnA::description() const {
  return "A rule that looks for incorrect indefinite articles. For example, `this is an mule` would be flagged as "
         "incorrect.";
}

std::vector<Lint> AnA::lint(const Document& document) {
  std::vector<Lint> out;
  ClauseIter clauses(document.tokens());
  while (auto clause = clauses.next()) {
    const TokenSlice c = *clause;
    std::optional<std::size_t> first;  // the previous word token of the clause
    bool blocked = false;              // something between it and the next word keeps them apart
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (!c[i].kind.is_word()) {
        blocked = blocked || blocks_pair(c[i]);
        continue;
      }
      const std::optional<std::size_t> previous = first;
      const bool apart = blocked;
      first = i;
      blocked = false;
      if (!previous || apart) continue;
      const CharSlice article_chars = document.token_chars(c[*previous]);
      const std::optional<Article> article = article_of(article_chars);
      if (!article || only_joins(c[i])) continue;
      const Sound sound = sound_of(document.token_chars(c[i]), dialect_);
      const bool wrong = (*article == Article::A && sound == Sound::Vowel) ||
                         (*article == Article::An && sound == Sound::Consonant);
      if (!wrong) continue;
      Lint lint;
      lint.span = c[*previous].span;
      lint.lint_kind = LintKind::Miscellaneous;
      lint.priority = 31;
      lint.suggestions.push_back(
          Suggestion::replacement_matching_case_str(*article == Article::A ? "an" : "a", article_chars));
      lint.message = "Incorrect indefinite article.";
      out.push_back(std::move(lint));
    }
  }
  return out;
}

}  // namespace corvel
