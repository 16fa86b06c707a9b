#include "corvel/core/linting/sentence_capitalization.h"

#include <algorithm>

#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/spell/metadata_predicates.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel {

namespace {

constexpr std::size_t kMinClauseWords = 6;

bool is_paragraph_break(const Token& token) { return token.kind.tag == TokenTag::ParagraphBreak; }
using ParagraphIter = RunIter<is_paragraph_break>;

bool is_sentence_end(const Token& token) { return token_is_sentence_end_or_break(token); }

// A single-sentence paragraph is worth looking at only when it reads as
// prose: some clause of it holds more than five words.
bool has_long_clause(TokenSlice paragraph) {
  ClauseIter clauses(paragraph);
  while (auto clause = clauses.next()) {
    const auto words = std::count_if(clause->begin(), clause->end(), [](const Token& t) { return t.kind.is_word(); });
    if (static_cast<std::size_t>(words) >= kMinClauseWords) return true;
  }
  return false;
}

bool has_subject_and_verb(TokenSlice sentence) {
  bool nominal = false, verb = false;
  for (const Token& t : sentence) {
    const DictWordMetadata* m = t.kind.word_metadata();
    if (m == nullptr) continue;
    nominal = nominal || is_noun(*m) || is_pronoun(*m);
    verb = verb || is_verb(*m);
  }
  return nominal && verb;
}

// Whether the first char lets the check go on: a lower-case ASCII letter,
// or an alphabetic char from U+00AA on that is not upper case.
bool starts_lower(Char c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c < 0xAA) return false;
  if (!unicode::is_alphabetic(c)) return false;
  return !unicode::is_uppercase(c);
}

// A stored spelling with a capital before its first space, apostrophe or
// hyphen (past the first char) is a name that opens in lower case.
bool has_inner_capital(CharSlice stored) {
  for (std::size_t i = 1; i < stored.size(); ++i) {
    const Char c = stored[i];
    if (unicode::is_whitespace(c) || c == '\'' || c == '-') return false;
    if (unicode::is_uppercase(c)) return true;
  }
  return false;
}

}  // namespace

std::string SentenceCapitalization::description() const {
  return "The opening word of a sentence should almost always be capitalized.";
}

std::vector<Lint> SentenceCapitalization::lint(const Document& document) {
  std::vector<Lint> out;
  ParagraphIter paragraphs(document.tokens());
  while (auto paragraph = paragraphs.next()) {
    std::size_t inner_ends = 0;
    for (std::size_t i = 0; i + 1 < paragraph->size(); ++i) {
      if (is_sentence_end((*paragraph)[i])) ++inner_ends;
    }
    if (inner_ends == 0 && !has_long_clause(*paragraph)) continue;

    SentenceIter sentences(*paragraph);
    while (auto sentence = sentences.next()) {
      // The opening word's tests come first: most sentences open with a
      // capital, and are passed over without a walk of their words. Each
      // test only passes a sentence over.
      const Token* first = first_non_whitespace_token(*sentence);
      if (first == nullptr || !first->kind.is_word()) continue;
      const CharSlice word = document.token_chars(*first);
      if (word.empty() || !starts_lower(word[0])) continue;
      if (!has_subject_and_verb(*sentence)) continue;

      if (auto stored = dictionary_->stored_spelling(word)) {
        if (token_kind::is_proper_noun(first->kind)) continue;
        if (has_inner_capital(*stored)) continue;
      }

      CharVec replacement(word.begin(), word.end());
      if (replacement[0] >= 'a' && replacement[0] <= 'z') replacement[0] -= 32;
      Lint lint;
      lint.span = first->span;
      lint.lint_kind = LintKind::Capitalization;
      lint.priority = 31;
      lint.message = "This sentence does not start with a capital letter";
      lint.suggestions.push_back(Suggestion::replace_with(std::move(replacement)));
      out.push_back(std::move(lint));
    }
  }
  return out;
}

}  // namespace corvel
