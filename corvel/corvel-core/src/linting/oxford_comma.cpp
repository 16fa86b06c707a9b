#include "corvel/core/linting/oxford_comma.h"

#include <algorithm>

#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/spell/metadata_predicates.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel {

namespace {

// A list item: a noun or pronoun, with or without a determiner before it.
ExprSequence list_item() {
  std::vector<ExprBox> forms;
  forms.push_back(box(ExprSequence().then_token(token_pred::determiner).then_spaces().then_token(token_pred::nominal)));
  forms.push_back(box(ExprSequence().then_token(token_pred::nominal)));
  return ExprSequence::of_longest(std::move(forms));
}

// The next word with metadata at or after `from`; none past the end.
std::optional<std::size_t> next_known_word(TokenSlice tokens, std::size_t from) {
  for (std::size_t i = from; i < tokens.size(); ++i) {
    if (tokens[i].kind.word_metadata() != nullptr) return i;
  }
  return std::nullopt;
}

// A sentence that opens with a preposition followed by a word of several
// parts of speech opens with a prepositional phrase ("In spring, …"), whose
// nouns are no list: only what follows its first comma is searched.
TokenSlice searched_part(TokenSlice sentence) {
  const auto first = next_known_word(sentence, 0);
  if (!first || !sentence[*first].kind.word_metadata()->preposition) return sentence;
  const auto second = next_known_word(sentence, *first + 1);
  if (!second || !is_likely_homograph(*sentence[*second].kind.word_metadata())) return sentence;
  for (std::size_t i = 0; i < sentence.size(); ++i) {
    if (sentence[i].kind.is_punct(PunctKind::Comma)) return sentence.subspan(i);
  }
  return {};
}

bool capitalized(const Document& doc, const Token& t) {
  const CharSlice chars = doc.token_chars(t);
  return !chars.empty() && unicode::is_uppercase(chars[0]);
}

// A common word (one the dictionary spells in lower case) written with a
// capital.
bool capitalized_common_word(const Document& doc, const Token& t) {
  const DictWordMetadata* m = t.kind.word_metadata();
  return m != nullptr && m->orth_info.contains(orth::LOWERCASE) && capitalized(doc, t);
}

// Whether a match of the pattern, whose conjunction is at `conjunction`,
// is a list of three items or more. Three shapes of running text fit the
// pattern and are none:
// - a noun followed by names that say who or what it is ("both candidates,
//   Davis and Bush"): the first item is written in lower case, every later
//   one with a capital;
// - words of a name ("the Secretary of Health, Education and Welfare"):
//   every item written with a capital, common words among them;
// - two nouns under one determiner ("a man, a machinist and toolmaker"):
//   the item before the conjunction has a determiner, the one after it has
//   none, so the two are one item.
bool reads_as_list(const Document& doc, TokenSlice part, TokenSpan match, std::size_t conjunction) {
  // Each item ends where a comma follows it, two tokens before the
  // conjunction, and at the match's end.
  std::vector<const Token*> heads;
  for (std::size_t i = match.start + 1; i < conjunction; ++i) {
    if (part[i].kind.is_punct(PunctKind::Comma)) heads.push_back(&part[i - 1]);
  }
  heads.push_back(&part[conjunction - 2]);
  heads.push_back(&part[match.end - 1]);

  const auto later_capitalized = std::all_of(heads.begin() + 1, heads.end(), [&](const Token* t) { return capitalized(doc, *t); });
  if (!capitalized(doc, *heads.front()) && later_capitalized) return false;
  if (capitalized(doc, *heads.front()) && later_capitalized &&
      std::any_of(heads.begin(), heads.end(), [&](const Token* t) { return capitalized_common_word(doc, *t); }))
    return false;

  const auto determiner_at = [&](std::size_t i) {
    return i >= match.start && i < match.end && token_kind::is_determiner(part[i].kind);
  };
  const bool before_has_determiner = conjunction >= match.start + 4 && determiner_at(conjunction - 4);
  const bool after_has_determiner = match.end >= 3 && match.end - 3 > conjunction && determiner_at(match.end - 3);
  return !(before_has_determiner && !after_has_determiner);
}

// Whether the pattern can match at cursor `c` of `part`: it opens with an
// item and a comma, the item a nominal or a determiner, white space and a
// nominal (`list_item`'s two forms). Every cursor it matches at passes;
// most tokens are turned away by a test of their own kind and the next
// one's, without running the pattern.
bool may_open_list(TokenSlice part, CharSlice source, std::size_t c) {
  const std::size_t n = part.size();
  if (token_pred::nominal(part[c], source)) {
    if (c + 1 < n && token_pred::comma(part[c + 1], source)) return true;
  }
  if (!token_pred::determiner(part[c], source)) return false;
  std::size_t j = c + 1;
  while (j < n && part[j].kind.is_whitespace()) ++j;
  return j > c + 1 && j + 1 < n && token_pred::nominal(part[j], source) && token_pred::comma(part[j + 1], source);
}

}  // namespace

OxfordComma::OxfordComma() {
  for (std::string_view word : {"and", "or", "nor"}) conjunctions_.add(word);
  const auto item = std::make_shared<const ExprSequence>(list_item());
  const auto shared = [&item] { return box(SharedSequence(item)); };
  ExprSequence listed;
  listed.then(shared()).then_token(token_pred::comma).then_spaces();
  expr_.then(Repeat(box(std::move(listed)), 1))
      .then(shared())
      .then_spaces()
      .then_any_word_of({"and", "or", "nor"})
      .then_spaces()
      .then(shared());
}

std::string OxfordComma::description() const {
  return "The Oxford comma is one of the more controversial rules in common use today. Enabling this lint checks "
         "that there is a comma before `and`, `or`, or `nor` when listing out more than two ideas.";
}

std::vector<Lint> OxfordComma::lint(const Document& document) {
  std::vector<Lint> out;
  std::vector<std::uint32_t> cursors;
  SentenceIter sentences(document.tokens());
  while (auto sentence = sentences.next()) {
    const TokenSlice part = searched_part(*sentence);
    // A match opens with an item and a comma, and its conjunction comes
    // after that comma: it starts before the last comma that has `and`,
    // `or` or `nor` after it, and the pattern is tried only at the tokens
    // before that one. A part without such a comma is passed over.
    std::size_t bound = 0;
    bool conjunction_after = false;
    for (std::size_t i = part.size(); i-- > 0;) {
      if (!conjunction_after) {
        conjunction_after = conjunctions_.contains_chars(document.token_chars(part[i]));
      } else if (token_pred::comma(part[i], {})) {
        bound = i;
        break;
      }
    }
    if (bound == 0) continue;
    cursors.clear();
    for (std::size_t c = 0; c < bound; ++c) {
      if (may_open_list(part, document.source(), c)) cursors.push_back(static_cast<std::uint32_t>(c));
    }
    if (cursors.empty()) continue;
    MatchIter matches(expr_, part, document.source(), cursors);
    while (auto match = matches.next()) {
      // The conjunction closest to the match's end; the item before it
      // ends two tokens earlier, past the white space.
      std::optional<std::size_t> conjunction;
      for (std::size_t i = match->end; i-- > match->start;) {
        if (token_kind::is_conjunction(part[i].kind)) {
          conjunction = i;
          break;
        }
      }
      if (!conjunction || *conjunction < match->start + 2) continue;
      if (!reads_as_list(document, part, *match, *conjunction)) continue;
      Lint lint;
      lint.span = part[*conjunction - 2].span;
      lint.lint_kind = LintKind::Style;
      lint.priority = 31;
      lint.suggestions.push_back(Suggestion::insert_after({U','}));
      lint.message = "An Oxford comma is necessary here.";
      out.push_back(std::move(lint));
    }
  }
  return out;
}

}  // namespace corvel
