#include "hebrew_check.h"

#include <algorithm>

#include "hebrew/check.h"
#include "hebrew/spelling.h"
#include "hebrew/words.h"

namespace tessarel {

namespace {

/// Plain verdicts from a partial answer: an unanswered word counts as
/// correct, and so does an answered word whose second spelling went
/// unanswered, since that spelling might have been the right one. Either
/// way nothing is reported for a word the speller did not judge in full.
std::vector<hebrew::SpellVerdict> judged_verdicts(std::string_view text, const SpellAnswer& answer) {
  std::vector<hebrew::SpellVerdict> verdicts;
  verdicts.reserve(answer.verdicts.size());
  for (const auto& verdict : answer.verdicts) verdicts.push_back(verdict.value_or(hebrew::SpellVerdict::ok()));
  if (!answer.unchecked) return verdicts;
  const std::vector<hebrew::HebrewWord> checked = hebrew::hebrew_words(hebrew::collect_chars(text));
  std::size_t second = checked.size();
  for (std::size_t i = 0; i < checked.size() && i < verdicts.size(); ++i) {
    if (!hebrew::vav_variant(checked[i].text)) continue;
    if (second >= answer.verdicts.size() || !answer.verdicts[second]) verdicts[i] = hebrew::SpellVerdict::ok();
    ++second;
  }
  return verdicts;
}

}  // namespace

HebrewCheck check_hebrew_text(std::string_view text, const std::vector<std::string>& words, HebrewSpeller& speller) {
  HebrewCheck check;
  std::vector<hebrew::HebrewFinding> findings = hebrew::check(text);
  // A text without a word to ask about starts no process, not even the
  // search's probes: it would answer the same without a speller.
  const std::vector<std::string> asked = hebrew::spelling_words(text);
  const std::optional<SpellCommand> command =
      asked.empty() ? std::nullopt : speller.find_hebrew_dictionary();
  std::vector<hebrew::Misspelling> misspelled;
  if (command) {
    const SpellAnswer answer = speller.hunspell_session(*command, asked);
    const std::vector<hebrew::SpellVerdict> verdicts = judged_verdicts(text, answer);
    hebrew::lend_suggestions(text, verdicts, findings);
    misspelled = hebrew::misspellings(text, verdicts, findings, words);
    check.unchecked = answer.unchecked;
  }

  std::vector<Complaint>& complaints = check.complaints;
  complaints.reserve(findings.size() + misspelled.size());
  for (hebrew::HebrewFinding& finding : findings) {
    complaints.push_back({finding.from, finding.to, std::move(finding.message), {}, std::move(finding.kind),
                          std::move(finding.suggestions)});
  }
  if (misspelled.empty()) return check;  // the rule findings, already in order

  for (hebrew::Misspelling& missed : misspelled) {
    complaints.push_back({missed.from, missed.to, std::string(kNotInHebrewDictionary), {{"word", missed.word}},
                          "Spelling", std::move(missed.suggestions)});
  }
  std::stable_sort(complaints.begin(), complaints.end(),
                   [](const Complaint& a, const Complaint& b) { return a.from < b.from; });
  return check;
}

std::string check_hebrew_answer(const HebrewCheck& check) {
  if (!check.unchecked) return to_json(check.complaints);
  JsonWriter out;
  out.begin_object().key("complaints");
  write(out, check.complaints);
  out.key("spelling").text("unchecked").key("reason").text(*check.unchecked).end_object();
  return out.take();
}

std::string hebrew_speller_answer(bool available) {
  return JsonWriter().begin_array().boolean(available).text(HEBREW_SPELLER_HINT).end_array().take();
}

}  // namespace tessarel
