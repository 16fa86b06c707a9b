#include "speller/spell_sessions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "process/tests/scratch_folder.h"
#include "speller/hebrew_speller.h"
#include "speller/tests/stand_in_spellers.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;
using hebrew::SpellVerdict;
using testing::ScratchFolder;

const SpellCommand kHunspellHeIl{"hunspell", {"-d", "he_IL", "-a"}};
const std::vector<SpellVerdict> kTwoCorrect(2);

SpellerPlaces places_in(const fs::path& bin, std::vector<fs::path> folders) {
  SpellerPlaces places;
  places.dictionary_folders = [folders = std::move(folders)] { return folders; };
  places.search = [bin] { return ProgramSearch{std::nullopt, bin.string(), std::nullopt}; };
  return places;
}

TEST(SpellSessions, NoWordsStartNothing) {
  testing::StandInSpellers spellers({"hunspell"});
  SpellSessions sessions(spellers);
  EXPECT_TRUE(sessions.hunspell_session(kHunspellHeIl, {}).empty());
  EXPECT_TRUE(spellers.starts.empty());
}

TEST(SpellSessions, ASpellerThatCannotStartLeavesEveryWordCorrect) {
  testing::StandInSpellers spellers({});
  SpellSessions sessions(spellers);
  EXPECT_EQ(sessions.hunspell_session(kHunspellHeIl, {"אבג", "דהז"}), kTwoCorrect);
  EXPECT_EQ(sessions.started(), 0u);
}

// Broken spellers placed first in the search, each answering a fresh
// process's first word the way it breaks, and any other word as misspelled.
// The check that meets the fault reports nothing; the next one starts a
// new speller and hears it again. A session kept after the fault would be
// dead or silent, and answer nothing.
struct BrokenCase {
  const char* name;
  const char* script;
};


class BrokenSpeller : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSpeller, ThatCheckGivesNothingAndTheNextStartsAfresh) {
  ScratchFolder scratch;
  scratch.script("bin/hunspell", std::string("echo '@(#) a speller that breaks'\n") + GetParam().script);
  const SystemClock clock;
  HebrewSpeller speller(places_in(scratch.path() / "bin", {}), clock);
  const auto command = speller.find_hebrew_dictionary();
  ASSERT_EQ(command, kHunspellHeIl);

  EXPECT_EQ(speller.hunspell_session(*command, {"רע", "אבג"}), kTwoCorrect);
  EXPECT_EQ(speller.hunspell_session(*command, {"אבג"}), (std::vector<SpellVerdict>{SpellVerdict::wrong({"תשובה"})}));
  EXPECT_EQ(speller.sessions_started(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenSpeller,
    ::testing::Values(
        BrokenCase{"dies_after_an_answer", R"(IFS= read -r line; printf '& %s 1 0: תשובה\n\n' "${line#^}"; exit 0)"},
        BrokenCase{"writes_invalid_utf8", R"(while IFS= read -r line; do
  case "$line" in "^רע") printf '& \377\376 1 0: x\n\n'; exec sleep 600;; *) printf '& %s 1 0: תשובה\n\n' "${line#^}";; esac
done)"},
        BrokenCase{"never_answers", R"(while IFS= read -r line; do
  case "$line" in "^רע") exec sleep 600;; *) printf '& %s 1 0: תשובה\n\n' "${line#^}";; esac
done)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Far more words than the pipes hold, answered line by line: written all at
// once, the answers would fill the output pipe while the words still wait
// to be taken, and both sides would wait until the time limit.
TEST(SpellSessions, ALongParagraphIsAskedInExchangesThePipesCanHold) {
  ScratchFolder scratch;
  scratch.script("bin/hunspell", R"(echo '@(#) quick'
while IFS= read -r line; do printf '& %s 1 0: מילה, מלה, מילים\n\n' "${line#^}"; done)");
  const SystemClock clock;
  HebrewSpeller speller(places_in(scratch.path() / "bin", {}), clock);
  const auto command = speller.find_hebrew_dictionary();
  ASSERT_EQ(command, kHunspellHeIl);
  const std::vector<std::string> words(5000, "אבגדהוזחטיכלמנסעפצקרשת");
  const auto verdicts = speller.hunspell_session(*command, words);
  ASSERT_EQ(verdicts.size(), words.size());
  EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), SpellVerdict::wrong({"מילה", "מלה", "מילים"})), 5000);
  EXPECT_EQ(speller.sessions_started(), 1u);
}

// The real Hunspell with Debian's Hebrew dictionary, in one session across
// checks; its version line is read past.
TEST(SpellSessions, HunspellAnswersCheckAfterCheckInOneSession) {
  const SystemClock clock;
  HebrewSpeller speller(SpellerPlaces::from_environment(std::nullopt), clock);
  const auto command = speller.find_hebrew_dictionary();
  ASSERT_TRUE(command.has_value());
  for (int round = 0; round < 2; ++round) {
    const auto verdicts = speller.hunspell_session(*command, {"שלום", "שלומ", "ספרים"});
    ASSERT_EQ(verdicts.size(), 3u);
    EXPECT_TRUE(verdicts[0].correct);
    EXPECT_FALSE(verdicts[1].correct);
    ASSERT_FALSE(verdicts[1].suggestions.empty());
    EXPECT_EQ(verdicts[1].suggestions[0], "שלום");
    EXPECT_TRUE(verdicts[2].correct);
  }
  EXPECT_EQ(speller.sessions_started(), 1u);
}

// A session outlives the thread of the check that started it: a pool
// thread may end, the speller it started stays.
TEST(SpellSessions, ASessionOutlivesTheThreadThatStartedIt) {
  const SystemClock clock;
  HebrewSpeller speller(SpellerPlaces::from_environment(std::nullopt), clock);
  const auto command = speller.find_hebrew_dictionary();
  ASSERT_TRUE(command.has_value());
  std::vector<SpellVerdict> first;
  std::thread([&] { first = speller.hunspell_session(*command, {"שלומ"}); }).join();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_FALSE(first[0].correct);
  EXPECT_EQ(speller.hunspell_session(*command, {"שלומ"}), first);
  EXPECT_EQ(speller.sessions_started(), 1u);
}

// With Hunspell hidden from the search, the search falls back on Hspell,
// which speaks ISO-8859-8: the words go out and the answers come back in
// it, and pointed words lose their points on the way.
TEST(SpellSessions, HspellIsTheFallbackInItsOwnEncoding) {
  ScratchFolder scratch;
  fs::create_directories(scratch.path() / "bin");
  fs::create_symlink("/usr/bin/hspell", scratch.path() / "bin" / "hspell");
  const SystemClock clock;
  HebrewSpeller speller(places_in(scratch.path() / "bin", dictionary_folders(std::nullopt)), clock);
  const auto command = speller.find_hebrew_dictionary();
  ASSERT_EQ(command, (SpellCommand{"hspell", {"-a"}}));
  EXPECT_EQ(speller.hunspell_session(*command, {"שלום", "שלומ", "שָׁלוֹם"}),
            (std::vector<SpellVerdict>{SpellVerdict::ok(), SpellVerdict::wrong({"שלום"}), SpellVerdict::ok()}));
  EXPECT_EQ(speller.hunspell_session(*command, {"ספרים"}), std::vector<SpellVerdict>(1));
  EXPECT_EQ(speller.sessions_started(), 1u);
}

}  // namespace
}  // namespace tessarel
