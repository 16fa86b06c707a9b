/*
 * Reports a form of "throw" whose object is a rubbish word when the same clause doesn't say where
 * the thing goes. Each clause is scanned for such verbs, and from each verb onwards for objects
 * and particles. One lint covers the text from the verb to the object.
 */
#include "corvel/core/linting/throw_rubbish.h"

#include <optional>
#include <string_view>
#include <unordered_set>

#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/linting/lint_order.h"
#include "corvel/core/spell/word_hash.h"

namespace corvel {

namespace {

using WordTable = std::unordered_set<std::u32string_view>;

// Built on first use; C++ guarantees one construction when first uses race.
const WordTable& throw_forms() {
  // The entries are views of string literals, so they stay valid for the whole run.
  static const WordTable set = {U"throw", U"throws", U"threw", U"thrown", U"throwing"};
  return set;
}
const WordTable& rubbish_nouns() {
  static const WordTable set = {U"rubbish", U"trash", U"garbage", U"junk"};
  return set;
}
const WordTable& disposal_particles() {
  static const WordTable set = {U"away", U"out", U"back", U"everywhere", U"in", U"into", U"at", U"on"};
  return set;
}

// Owns nothing: the characters must outlive the view. A temporary lasts only to the end of the
// full expression, which is enough for the lookups here.
std::u32string_view view(const CharVec& chars) { return {chars.data(), chars.size()}; }

bool ends_with_ing(const CharVec& lower) { return view(lower).ends_with(U"ing"); }

// A rubbish word that modifies the noun after it ("rubbish bins") is no
// object; a gerund after it ("rubbish collecting") leaves it one.
bool modifies_next_noun(TokenSlice c, std::size_t k, const Document& document) {
  // The noun must be two tokens on, with white space between. At the end of a clause there is
  // none, so the rubbish word counts as an object.
  if (k + 2 >= c.size() || !c[k + 1].kind.is_whitespace()) return false;
  const DictWordMetadata* m = c[k + 2].kind.word_metadata();
  if (m == nullptr || !m->noun) return false;
  const bool gerund = m->verb && m->verb->verb_form && m->verb->verb_form->contains(verb_form::PROGRESSIVE) &&
                      ends_with_ing(chars_to_lowercase(document.token_chars(c[k + 2])));
  return !gerund;
}

}  // namespace

std::string ThrowRubbish::description() const { return "Checks for throwing rubbish rather than throwing it away."; }

std::vector<Lint> ThrowRubbish::lint(const Document& document) {
  std::vector<Lint> out;
  ClauseIter clauses(document.tokens());
  while (auto clause = clauses.next()) {
    const TokenSlice c = *clause;
    for (std::size_t v = 0; v < c.size(); ++v) {
      const DictWordMetadata* m = c[v].kind.word_metadata();
      if (m == nullptr || !m->verb) continue;
      // Most verbs are ruled out by their length and first letter before
      // their text is lower-cased.
      const CharSlice word = document.token_chars(c[v]);
      // The bounds are those of "throw" (5) and "throwing" (8); they also make reading the first
      // letter valid.
      if (word.size() < 5 || word.size() > 8 || (word[0] != 't' && word[0] != 'T')) continue;
      if (!throw_forms().contains(view(chars_to_lowercase(word)))) continue;

      bool particle_seen = false;
      std::optional<std::size_t> object;
      bool told_where = false;
      // Stops once the place is known. In "threw the rubbish away" the object comes first and
      // "away" settles it; in "throw away the rubbish" the particle is remembered and the noun
      // settles it.
      for (std::size_t k = v + 1; k < c.size() && !told_where; ++k) {
        const CharVec lower = chars_to_lowercase(document.token_chars(c[k]));
        if (disposal_particles().contains(view(lower))) {
          particle_seen = true;
          told_where = object.has_value();
        } else if (rubbish_nouns().contains(view(lower)) && !modifies_next_noun(c, k, document)) {
          if (particle_seen) {
            told_where = true;
          } else {
            // A later rubbish word replaces an earlier one, so the lint reaches to the last of
            // them.
            object = k;
          }
        }
      }
      if (told_where || !object || particle_seen) continue;

      const std::string verb = document.span_text(c[v].span);
      // Begins right at the verb's end and so keeps the white space: " the rubbish" for "throw the
      // rubbish".
      const std::string rest = document.span_text(Span(c[v].span.end, c[*object].span.end));
      Lint lint;
      lint.span = Span(c[v].span.start, c[*object].span.end);
      lint.lint_kind = LintKind::Miscellaneous;
      lint.priority = 63;
      push_throw_rubbish_suggestions({}, verb, rest, lint.suggestions);
      lint.message = "To dispose of rubbish we don't just throw it, we throw it away";
      out.push_back(std::move(lint));
    }
  }
  return out;
}

}  // namespace corvel
