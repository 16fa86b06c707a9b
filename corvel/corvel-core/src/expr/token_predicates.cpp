/*
 * Holds token predicates that combine a token's dictionary record or tag with its text, mostly to
 * carve single words out of a wider class. They keep no state between calls, apart from the word
 * list that time_unit_word builds on first use.
 */
#include "corvel/core/expr/token_predicates.h"

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/word_set.h"

namespace corvel::token_pred {

bool word_text_is(const Token& t, CharSlice source, std::string_view word) {
  return t.kind.is_word() && chars_eq_str(span_content(t.span, source), word);
}

// Needs both a record and the tag PRON. A token without a tag fails, as an empty optional equals
// no value.
bool pronoun_tagged_word(const Token& t, CharSlice) {
  return t.kind.word_metadata() != nullptr && t.kind.pos_tag() == UPOS::PRON;
}

bool frequency_adverb_except_sometimes(const Token& t, CharSlice source) {
  const DictWordMetadata* m = t.kind.word_metadata();
  if (m == nullptr || !m->adverb || !holds(m->adverb->is_frequency)) return false;
  return !chars_eq_str(span_content(t.span, source), "sometimes");
}

bool frequency_adverb_except_only(const Token& t, CharSlice source) {
  const DictWordMetadata* m = t.kind.word_metadata();
  if (m == nullptr || !m->adverb || !holds(m->adverb->is_frequency)) return false;
  return !chars_eq_str(span_content(t.span, source), "only");
}

bool is_word_like(const Token& t, CharSlice) { return token_is_word_like(t); }

// A record may carry several word classes at once, so one suitable class is not enough: a noun
// that is also a determiner or conjunction is refused. One-character words are refused too.
bool content_word(const Token& t, CharSlice source) {
  const DictWordMetadata* m = t.kind.word_metadata();
  if (m == nullptr || t.span.len() < 2) return false;
  if (!(m->noun || m->adjective || m->verb || m->adverb)) return false;
  if (m->determiner || m->conjunction) return false;
  // "bar" is a noun as well as a preposition ("behind the bar").
  return !m->preposition || chars_eq_str(span_content(t.span, source), "bar");
}

bool time_unit_word(const Token& t, CharSlice source) {
  // Built on the first call and only read afterwards. Each unit is listed in three forms, such as
  // "day", "days" and "day's"; "ms" has one.
  static const WordSet units = [] {
    WordSet set;
    for (std::string_view word : {"microsecond", "millisecond", "second", "minute", "hour", "day", "week", "month",
                                  "year", "decade", "moment", "night", "weekend"}) {
      set.add(word);
      set.add(std::string(word) + "s");
      set.add(std::string(word) + "'s");
    }
    set.add("ms");
    return set;
  }();
  return t.kind.is_word() && units.contains_chars(span_content(t.span, source));
}

// Decided by the text alone, with no check of the token's kind or record.
bool is_naming_participle(const Token& t, CharSlice source) {
  static constexpr std::string_view kWords[] = {"known", "named", "called", "termed", "titled"};
  return chars_eq_any_str(span_content(t.span, source), kWords);
}

}  // namespace corvel::token_pred
