// The Hebrew check through the command table, with the real Hunspell and
// Debian's Hebrew dictionary that the setup installs. The suggestions
// expected below are Hunspell's own answers for these words.

#include <gtest/gtest.h>

#include <filesystem>

#include "command_table.h"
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
  const std::vector<Complaint> complaints = check_hebrew_text(kParagraph, {}, speller);
  EXPECT_EQ(to_json(complaints),
            R"([{"from":12,"to":16,"message":"At the end of a word this letter takes its final form.",)"
            R"("kind":"Spelling","suggestions":["שלום"]},)" +
                kDoubled + "]");
}

TEST(CheckHebrewText, OnlyAWordOfTwoLettersOrMoreReachesTheSpeller) {
  const SystemClock clock;
  HebrewSpeller speller(SpellerPlaces::from_environment(std::nullopt), clock);
  EXPECT_TRUE(check_hebrew_text("ו 5 x", {}, speller).empty());
  EXPECT_EQ(speller.sessions_started(), 0u);
  EXPECT_EQ(check_hebrew_text("מכתבבב", {}, speller).size(), 1u);
  EXPECT_EQ(speller.sessions_started(), 1u);
}

}  // namespace
}  // namespace tessarel::testing
