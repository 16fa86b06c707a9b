#include "speller/hebrew_dictionary.h"

#include <gtest/gtest.h>

#include "process/tests/scratch_folder.h"
#include "speller/hebrew_speller.h"
#include "speller/tests/stand_in_spellers.h"
#include "stall/tests/stand_ins.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ScratchFolder;
using testing::StandInClock;
using testing::StandInSpellers;

const SpellCommand kHunspellHeIl{"hunspell", {"-d", "he_IL", "-a"}};
const SpellCommand kHunspellHe{"hunspell", {"-d", "he", "-a"}};
const SpellCommand kHspell{"hspell", {"-a"}};

TEST(FindHebrewDictionary, AnAnswerIsKeptForAMinute) {
  StandInClock clock(100s, 0);
  StandInSpellers spellers({"hunspell"});
  HebrewDictionaryFinder finder([] { return std::vector<fs::path>{}; }, spellers, clock);

  EXPECT_EQ(finder.find_hebrew_dictionary(), kHunspellHeIl);
  EXPECT_EQ(spellers.starts.size(), 1u);
  clock.set(110s);  // ten seconds on: the kept answer
  EXPECT_EQ(finder.find_hebrew_dictionary(), kHunspellHeIl);
  EXPECT_EQ(spellers.starts.size(), 1u);
  clock.set(159'999ms);  // 59.999 s: still under a minute in whole seconds
  EXPECT_EQ(finder.find_hebrew_dictionary(), kHunspellHeIl);
  EXPECT_EQ(spellers.starts.size(), 1u);
  clock.set(161s);  // 61 s after the first: probed again
  EXPECT_EQ(finder.find_hebrew_dictionary(), kHunspellHeIl);
  EXPECT_EQ(spellers.starts.size(), 2u);
}

TEST(FindHebrewDictionary, NothingFoundIsKeptTooAfterEveryCandidateWasTried) {
  StandInClock clock(0s, 0);
  StandInSpellers spellers(std::set<std::string>{});
  ScratchFolder scratch;
  scratch.write("dicts/he.dic", "1\n");
  const fs::path folder = scratch.path() / "dicts";
  HebrewDictionaryFinder finder([&] { return std::vector<fs::path>{folder}; }, spellers, clock);

  EXPECT_EQ(finder.find_hebrew_dictionary(), std::nullopt);
  const SpellCommand found{"hunspell", {"-d", (folder / "he").string(), "-a"}};
  EXPECT_EQ(spellers.starts, (std::vector<SpellCommand>{found, kHunspellHeIl, kHunspellHe, kHspell}));
  clock.set(30s);
  EXPECT_EQ(finder.find_hebrew_dictionary(), std::nullopt);
  EXPECT_EQ(spellers.starts.size(), 4u);
}

TEST(FindHebrewDictionary, TheFirstCandidateThatStartsWins) {
  StandInClock clock(0s, 0);
  StandInSpellers spellers({"hspell"});
  HebrewDictionaryFinder finder([] { return std::vector<fs::path>{}; }, spellers, clock);
  EXPECT_EQ(finder.find_hebrew_dictionary(), kHspell);
  EXPECT_EQ(spellers.starts, (std::vector<SpellCommand>{kHunspellHeIl, kHunspellHe, kHspell}));
}

// The command behind `hebrew_speller`, on the real confined starter: the
// system's dictionary and speller are found; with the dictionary folders
// and the search path on empty folders, nothing is.
TEST(HebrewSpeller, FoundWithTheSystemsDictionaryAndNotInEmptyFolders) {
  const SystemClock clock;
  HebrewSpeller found(SpellerPlaces::from_environment(std::nullopt), clock);
  const auto command = found.find_hebrew_dictionary();
  ASSERT_TRUE(command.has_value()) << "the setup installs hunspell and hunspell-he";
  EXPECT_EQ(*command, (SpellCommand{"hunspell", {"-d", "/usr/share/hunspell/he_IL", "-a"}}));

  ScratchFolder scratch;
  fs::create_directories(scratch.path() / "dicts");
  fs::create_directories(scratch.path() / "bin");
  SpellerPlaces empty;
  empty.dictionary_folders = [&] { return std::vector<fs::path>{scratch.path() / "dicts"}; };
  empty.search = [&] { return ProgramSearch{std::nullopt, (scratch.path() / "bin").string(), std::nullopt}; };
  HebrewSpeller missing(empty, clock);
  EXPECT_EQ(missing.find_hebrew_dictionary(), std::nullopt);
}

// A program that starts and ends at once without a word still passes the
// probe; its sessions then answer for no word, and say so (whether it ended
// before the words were written or after).
TEST(HebrewSpeller, AProgramThatStartsPassesTheProbe) {
  const SystemClock clock;
  ScratchFolder scratch;
  scratch.script("bin/hspell", "exit 0");
  SpellerPlaces places;
  places.dictionary_folders = [] { return std::vector<fs::path>{}; };
  places.search = [&] { return ProgramSearch{std::nullopt, (scratch.path() / "bin").string(), std::nullopt}; };
  HebrewSpeller speller(places, clock);
  EXPECT_EQ(speller.find_hebrew_dictionary(), kHspell);
  const SpellAnswer answer = speller.hunspell_session(kHspell, {"שלומ"});
  EXPECT_EQ(answer.verdicts, std::vector<std::optional<hebrew::SpellVerdict>>(1));
  EXPECT_TRUE(answer.unchecked == unchecked_because::kEnded || answer.unchecked == unchecked_because::kNotSent)
      << answer.unchecked.value_or("checked");
}

}  // namespace
}  // namespace tessarel
