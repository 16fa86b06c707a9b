/*
 * Builds suggestions in two ways: one carries the letter case of the text being replaced over to
 * the new text, the other takes the candidate exactly as spelled. The overloads taking strings
 * turn them into characters and pass them on until a single method runs the case iterator. The
 * list builders keep their candidates' order and don't remove duplicates.
 */
#include "corvel/core/base/inline_chars.h"
#include "corvel/core/linting/case_iter.h"
#include "corvel/core/linting/lint.h"

namespace corvel {

Suggestion Suggestion::replacement_matching_case(CharSlice template_chars, CharSlice matched) {
  InlineChars produced = InlineChars::from_case_iter(CaseIter(template_chars, matched));
  return replace_with(produced.to_vec());
}

Suggestion Suggestion::replacement_matching_case_str(std::string_view template_text, CharSlice matched) {
  // Kept in a local so that the characters behind the slice outlive the call below.
  InlineChars t = InlineChars::from_str(template_text);
  return replacement_matching_case(t.content(), matched);
}

Suggestion Suggestion::replacement_matching_case_of_str(std::string_view template_text, std::string_view matched) {
  InlineChars m = InlineChars::from_str(matched);
  return replacement_matching_case_str(template_text, m.content());
}

std::vector<Suggestion> Suggestion::list_matching_case_from(const std::vector<std::string>& candidates,
                                                            CharSlice matched) {
  std::vector<Suggestion> out;
  out.reserve(candidates.size());
  for (const auto& c : candidates) out.push_back(replacement_matching_case_str(c, matched));
  return out;
}

std::vector<Suggestion> exact_replacements(std::span<const std::u32string> candidates) {
  std::vector<Suggestion> out;
  out.reserve(candidates.size());
  for (const std::u32string& c : candidates) out.push_back(Suggestion::replace_with(CharVec(c.begin(), c.end())));
  return out;
}

// Appends to out, one suggestion for each choice, without clearing what is there. With prefix "a",
// word "b" and base "c", PrefixWordBase gives "a b c", PrefixWord "a b" and Base just "c".
void Suggestion::replace_keep_case(std::span<const KeepCaseChoice> choices, std::string_view base,
                                   std::string_view prefix, CharSlice matched, std::vector<Suggestion>& out) {
  using Shape = KeepCaseChoice::Shape;
  for (const auto& choice : choices) {
    std::string text;
    auto add = [&](std::string_view part) {
      if (!text.empty()) text += ' ';
      text += part;
    };
    if (choice.shape == Shape::PrefixWordBase || choice.shape == Shape::PrefixWord) add(prefix);
    if (choice.shape != Shape::Base) add(choice.word);
    if (choice.shape != Shape::PrefixWord) add(base);
    out.push_back(replacement_matching_case_str(text, matched));
  }
}

}  // namespace corvel
