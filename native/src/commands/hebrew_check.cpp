#include "hebrew_check.h"

#include <algorithm>

#include "hebrew/check.h"
#include "hebrew/spelling.h"

namespace tessarel {

std::vector<Complaint> check_hebrew_text(std::string_view text, const std::vector<std::string>& words,
                                         HebrewSpeller& speller) {
  std::vector<hebrew::HebrewFinding> findings = hebrew::check(text);
  // A text without a word to ask about starts no process, not even the
  // search's probes: it would answer the same without a speller.
  const std::vector<std::string> asked = hebrew::spelling_words(text);
  const std::optional<SpellCommand> command =
      asked.empty() ? std::nullopt : speller.find_hebrew_dictionary();
  std::vector<hebrew::Misspelling> misspelled;
  if (command) {
    const std::vector<hebrew::SpellVerdict> verdicts = speller.hunspell_session(*command, asked);
    hebrew::lend_suggestions(text, verdicts, findings);
    misspelled = hebrew::misspellings(text, verdicts, findings, words);
  }

  std::vector<Complaint> complaints;
  complaints.reserve(findings.size());
  for (hebrew::HebrewFinding& finding : findings) {
    complaints.push_back({finding.from, finding.to, std::move(finding.message), {}, std::move(finding.kind),
                          std::move(finding.suggestions)});
  }
  if (!command) return complaints;  // the rule findings, already in order

  for (hebrew::Misspelling& missed : misspelled) {
    complaints.push_back({missed.from, missed.to, std::string(kNotInHebrewDictionary), {{"word", missed.word}},
                          "Spelling", std::move(missed.suggestions)});
  }
  std::stable_sort(complaints.begin(), complaints.end(),
                   [](const Complaint& a, const Complaint& b) { return a.from < b.from; });
  return complaints;
}

std::string hebrew_speller_answer(bool available) {
  return JsonWriter().begin_array().boolean(available).text(HEBREW_SPELLER_HINT).end_array().take();
}

}  // namespace tessarel
