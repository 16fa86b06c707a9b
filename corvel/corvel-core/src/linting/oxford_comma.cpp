#include "corvel/core/linting/oxford_comma.h"

#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/spell/metadata_predicates.h"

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

}  // namespace

OxfordComma::OxfordComma() {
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
  SentenceIter sentences(document.tokens());
  while (auto sentence = sentences.next()) {
    const TokenSlice part = searched_part(*sentence);
    auto matches = expr_.iter_matches(part, document.source());
    while (auto match = matches->next()) {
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
