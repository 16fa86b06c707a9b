// The Hebrew check through the command table, with the real Hunspell and
// Debian's Hebrew dictionary that the setup installs. The suggestions
// expected below are Hunspell's own answers for these words.

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <set>

#include "command_table.h"
#include "hebrew/words.h"
#include "lyx_hebrew.h"
#include "hebrew_check.h"
#include "process/tests/scratch_folder.h"
#include "run_command.h"
#include "stand_ins.h"

namespace tessarel::testing {
namespace {

class HebrewCheck : public ::testing::Test {
protected:
  void SetUp() override { table_ = make_command_table(state_, events_, main_thread_, test_clipboard()); }

  std::string answer(const std::string& name, const std::string& body) {
    auto outcome = call(*table_, json_request(name, body));
    EXPECT_TRUE(outcome.found);
    if (!outcome.answer) return "no answer";
    EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Json) << outcome.answer->body;
    return outcome.answer->body;
  }

  AppState state_;
  RecordingEmitter events_;
  NoMainThread main_thread_;
  std::unique_ptr<CommandTable> table_;
};

// A misspelt word first, then a word ending in a normal mem, then a doubled
// word: the misspelling sorts before the rule findings, and the final-letter
// finding carries the speller's first five suggestions instead of its own.
constexpr const char* kParagraph = "מכתבבב יפה: שלומ רב, קראתי ספר ספר.";

const std::string kMisspelling =
    R"({"from":0,"to":6,"message":"‘{word}’ is not in the Hebrew dictionary.","args":{"word":"מכתבבב"},)"
    R"("kind":"Spelling","suggestions":["מכמכתב","מכתב"]})";
const std::string kFinalLetter =
    R"({"from":12,"to":16,"message":"At the end of a word this letter takes its final form.","kind":"Spelling",)"
    R"("suggestions":["שלום","שלמו","לשמו","מלוש","שמול"]})";
const std::string kDoubled =
    R"({"from":27,"to":34,"message":"“ספר” is written twice.","kind":"Grammar","suggestions":["ספר"]})";

TEST_F(HebrewCheck, RuleFindingsAndMisspellingsMergedByStart) {
  const std::string body = std::string(R"({"text":")") + kParagraph + R"(","words":[]})";
  EXPECT_EQ(answer("check_hebrew", body), "[" + kMisspelling + "," + kFinalLetter + "," + kDoubled + "]");
  // The same paragraph again, answered by the same speller.
  EXPECT_EQ(answer("check_hebrew", body), "[" + kMisspelling + "," + kFinalLetter + "," + kDoubled + "]");
}

TEST_F(HebrewCheck, TheUsersOwnWordIsNotReported) {
  const std::string body = std::string(R"({"text":")") + kParagraph + R"(","words":[" מכתבבב "]})";
  EXPECT_EQ(answer("check_hebrew", body), "[" + kFinalLetter + "," + kDoubled + "]");
}

TEST_F(HebrewCheck, ATextWithoutHebrewWordsHasNoComplaints) {
  EXPECT_EQ(answer("check_hebrew", R"({"text":"ו x  y","words":[]})"),
            R"([{"from":3,"to":5,"message":"Two spaces here, where one is meant.","kind":"Typography",)"
            R"("suggestions":[" "]}])");
}

TEST(CheckHebrewText, WithoutASpellerTheRuleFindingsAlone) {
  ScratchFolder scratch;
  SpellerPlaces nowhere;
  nowhere.dictionary_folders = [&] { return std::vector<std::filesystem::path>{scratch.path()}; };
  nowhere.search = [&] { return ProgramSearch{std::nullopt, scratch.path().string(), std::nullopt}; };
  const SystemClock clock;
  HebrewSpeller speller(nowhere, clock);
  const tessarel::HebrewCheck check = check_hebrew_text(kParagraph, {}, speller);
  EXPECT_EQ(check.unchecked, std::nullopt);
  EXPECT_EQ(to_json(check.complaints),
            R"([{"from":12,"to":16,"message":"At the end of a word this letter takes its final form.",)"
            R"("kind":"Spelling","suggestions":["שלום"]},)" +
                kDoubled + "]");
}

TEST(CheckHebrewText, OnlyAWordOfTwoLettersOrMoreReachesTheSpeller) {
  const SystemClock clock;
  HebrewSpeller speller(SpellerPlaces::from_environment(std::nullopt), clock);
  EXPECT_TRUE(check_hebrew_text("ו 5 x", {}, speller).complaints.empty());
  EXPECT_EQ(speller.sessions_started(), 0u);
  EXPECT_EQ(check_hebrew_text("מכתבבב", {}, speller).complaints.size(), 1u);
  EXPECT_EQ(speller.sessions_started(), 1u);
}

SpellerPlaces only_in(const ScratchFolder& scratch) {
  SpellerPlaces places;
  places.dictionary_folders = [] { return std::vector<std::filesystem::path>{}; };
  places.search = [&] { return ProgramSearch{std::nullopt, (scratch.path() / "bin").string(), std::nullopt}; };
  return places;
}

// A speller that ends whenever it is asked one word ("קראתי"), and calls
// every other word misspelled. Both tries fail, so no word of the paragraph
// has a verdict: none is reported, the rule findings come back with their
// own suggestions, and the answer says why spelling went unchecked.
TEST(CheckHebrewText, SpellingThatCouldNotBeCheckedReportsNoWordAndSaysWhy) {
  ScratchFolder scratch;
  scratch.script("bin/hunspell", R"(echo '@(#) breaks at one word'
while IFS= read -r line; do
  case "$line" in "^קראתי") exit 0;; *) printf '& %s 1 0: תשובה\n\n' "${line#^}";; esac
done)");
  const SystemClock clock;
  HebrewSpeller speller(only_in(scratch), clock, std::chrono::milliseconds(2000));
  const tessarel::HebrewCheck check = check_hebrew_text(kParagraph, {}, speller);
  EXPECT_EQ(check_hebrew_answer(check),
            R"({"complaints":[{"from":12,"to":16,"message":"At the end of a word this letter takes its final form.",)"
            R"("kind":"Spelling","suggestions":["שלום"]},)" +
                kDoubled + R"(],"spelling":"unchecked","reason":"the speller stopped before it had answered"})");
  EXPECT_EQ(speller.sessions_started(), 2u);
}

// A word with two vavs is asked twice, as written and with bet for the
// vavs, the second spelling after every word of the text. When the speller
// breaks after judging the word but before its second spelling, the word
// is not reported: that spelling might have rescued it. The words before
// it, judged in full, are.
TEST(CheckHebrewText, AWordWhoseSecondSpellingWentUnansweredIsNotReported) {
  ScratchFolder scratch;
  scratch.script("bin/hunspell", R"(echo '@(#) breaks at a second spelling'
while IFS= read -r line; do
  case "$line" in "^קבם") exit 0;; *) printf '& %s 1 0: תשובה\n\n' "${line#^}";; esac
done)");
  const SystemClock clock;
  HebrewSpeller speller(only_in(scratch), clock, std::chrono::milliseconds(2000));
  // 199 different words, then the word with two vavs: the first exchange
  // of 200 words holds them all, the second only the second spelling.
  const std::string letters[] = {"א", "ב", "ג", "ד", "ה", "ז", "ח", "ט", "ל", "ס", "ע", "ק", "ר", "ש", "ת"};
  std::string text;
  std::vector<std::string> fillers;
  for (const auto& first : letters) {
    for (const auto& second : letters) {
      if (fillers.size() == 199) break;
      fillers.push_back("ש" + first + second);
      text += fillers.back() + " ";
    }
  }
  text += "קוום";
  const tessarel::HebrewCheck check = check_hebrew_text(text, {}, speller);
  EXPECT_EQ(check.unchecked, std::string(unchecked_because::kEnded));
  std::vector<std::string> reported;
  for (const Complaint& complaint : check.complaints) {
    if (complaint.message == kNotInHebrewDictionary) reported.push_back(complaint.args.at(0).second);
  }
  EXPECT_EQ(reported, fillers);
}

// The Hebrew lines of the manuals LyX ships in Hebrew, about 66,000
// characters, in one check through the real Hunspell, against Hunspell's
// own list of the unknown words of the same text ("-l"). Hunspell's verdict
// on a word is the word's, wherever it stands, so each checked word of the
// text is reported exactly when Hunspell lists it, except where the check
// means to say nothing: when its second spelling (bet for two vavs) is one
// Hunspell knows, or a rule finding covers it. What Hunspell lists and is
// no checked word is what the check leaves out on purpose: one letter,
// parts of a hyphenated run, runs with marks, Latin letters or digits.
// The same check of the text's first 20,000 characters or so (whole lines)
// reports the same words at the same places with the same suggestions.
TEST(CheckHebrewText, ALongTextGetsEveryMisspellingHunspellLists) {
  const auto lines = lyx_hebrew_lines();
  ASSERT_TRUE(lines.has_value()) << "lyx-common's Hebrew manuals are missing";
  std::string text, start;
  std::size_t start_chars = 0;
  for (const auto& line : *lines) {
    text += line;
    const std::size_t chars = hebrew::collect_chars(line).size();
    if (start_chars + chars <= 20000) {
      start += line;
      start_chars += chars;
    }
  }
  const std::vector<hebrew::HebrewWord> words = hebrew::hebrew_words(hebrew::collect_chars(text));
  ASSERT_GT(hebrew::collect_chars(text).size(), 60000u);

  const auto unknown = hunspell_unknown_words(text);
  ASSERT_TRUE(unknown.has_value()) << "hunspell -d he_IL -l could not be run";
  const std::set<std::string> listed(unknown->begin(), unknown->end());
  std::string second_spellings;
  for (const auto& word : words) {
    if (auto variant = hebrew::vav_variant(word.text)) second_spellings += *variant + "\n";
  }
  const auto unknown_second = hunspell_unknown_words(second_spellings);
  ASSERT_TRUE(unknown_second.has_value());
  const std::set<std::string> listed_second(unknown_second->begin(), unknown_second->end());

  const SystemClock clock;
  HebrewSpeller speller(SpellerPlaces::from_environment(std::nullopt), clock);
  const tessarel::HebrewCheck whole = check_hebrew_text(text, {}, speller);
  ASSERT_EQ(whole.unchecked, std::nullopt);

  std::vector<std::string> expected, reported;
  std::size_t listed_checked = 0;
  for (const auto& word : words) {
    if (!listed.contains(word.text)) continue;
    ++listed_checked;
    const auto variant = hebrew::vav_variant(word.text);
    if (variant && !listed_second.contains(*variant)) continue;
    const bool covered = std::any_of(whole.complaints.begin(), whole.complaints.end(), [&](const Complaint& c) {
      return c.message != kNotInHebrewDictionary && c.from < word.to && c.to > word.from;
    });
    if (!covered) expected.push_back(std::to_string(word.from) + " " + word.text);
  }
  for (const Complaint& complaint : whole.complaints) {
    if (complaint.message == kNotInHebrewDictionary)
      reported.push_back(std::to_string(complaint.from) + " " + complaint.args.at(0).second);
  }
  EXPECT_EQ(reported, expected);
  // Each of Hunspell's unknown Hebrew words that is no checked word is one
  // the check leaves out on purpose.
  std::set<std::string> checked;
  for (const auto& word : words) checked.insert(word.text);
  std::vector<std::string> unexplained;
  std::size_t listed_hebrew = 0, left_out = 0;
  for (const auto& word : *unknown) {
    if (!holds_hebrew_letter(word)) continue;
    ++listed_hebrew;
    if (checked.contains(word)) continue;
    ++left_out;
    const bool one_letter = hebrew::collect_chars(word).size() == 1;
    const bool marked = word.find_first_of("\"'-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") !=
                            std::string::npos ||
                        word.find("\u05F3") != std::string::npos || word.find("\u05F4") != std::string::npos;
    const bool hyphenated = text.find(word + "-") != std::string::npos || text.find("-" + word) != std::string::npos;
    if (!one_letter && !marked && !hyphenated) unexplained.push_back(word);
  }
  EXPECT_EQ(unexplained, std::vector<std::string>{});
  std::printf("Hunspell lists %zu unknown Hebrew words, %zu of them no checked word; of the checked words, %zu "
              "listed and %zu reported\n",
              listed_hebrew, left_out, listed_checked, reported.size());

  const tessarel::HebrewCheck first = check_hebrew_text(start, {}, speller);
  ASSERT_EQ(first.unchecked, std::nullopt);
  std::vector<std::string> in_first, in_whole;
  for (const Complaint& complaint : first.complaints) {
    if (complaint.message == kNotInHebrewDictionary) in_first.push_back(to_json(complaint));
  }
  for (const Complaint& complaint : whole.complaints) {
    if (complaint.message == kNotInHebrewDictionary && complaint.to <= start_chars) in_whole.push_back(to_json(complaint));
  }
  EXPECT_GT(in_first.size(), 50u);
  EXPECT_EQ(in_first, in_whole);
}

}  // namespace
}  // namespace tessarel::testing
