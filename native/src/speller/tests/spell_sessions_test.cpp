#include "speller/spell_sessions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "process/tests/scratch_folder.h"
#include "speller/confined_speller.h"
#include "speller/hebrew_speller.h"
#include "speller/tests/stand_in_spellers.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;
using hebrew::SpellVerdict;
using testing::ScratchFolder;

const SpellCommand kHunspellHeIl{"hunspell", {"-d", "he_IL", "-a"}};

SpellerPlaces places_in(const fs::path& bin, std::vector<fs::path> folders) {
  SpellerPlaces places;
  places.dictionary_folders = [folders = std::move(folders)] { return folders; };
  places.search = [bin] { return ProgramSearch{std::nullopt, bin.string(), std::nullopt}; };
  return places;
}

std::vector<std::optional<SpellVerdict>> unanswered(std::size_t count) { return std::vector<std::optional<SpellVerdict>>(count); }

// What the scripted stand-in answers for a word it judged.
std::vector<std::optional<SpellVerdict>> judged(const std::vector<std::string>& words) {
  std::vector<std::optional<SpellVerdict>> verdicts;
  for (const auto& word : words) verdicts.push_back(SpellVerdict::wrong({word, "תשובה"}));
  return verdicts;
}

TEST(SpellSessions, NoWordsStartNothing) {
  testing::StandInSpellers spellers({"hunspell"});
  SpellSessions sessions(spellers);
  EXPECT_EQ(sessions.hunspell_session(kHunspellHeIl, {}), SpellAnswer{});
  EXPECT_TRUE(spellers.starts.empty());
}

TEST(SpellSessions, ASpellerThatCannotStartAnswersNoWord) {
  testing::StandInSpellers spellers(std::set<std::string>{});
  SpellSessions sessions(spellers);
  EXPECT_EQ(sessions.hunspell_session(kHunspellHeIl, {"אבג", "דהז"}),
            (SpellAnswer{unanswered(2), std::string(unchecked_because::kNotStarted)}));
  EXPECT_EQ(sessions.started(), 0u);
}

// A word met twice in one call is asked once, and both get its verdict.
TEST(SpellSessions, AWordAskedTwiceIsSentOnce) {
  std::vector<testing::ScriptedSpeller*> made;
  std::string sent;
  struct Recording final : SpellerProcess {
    testing::ScriptedSpeller inner{testing::Fault::None, ""};
    std::string* sent;
    explicit Recording(std::string* into) : sent(into) {}
    Status write_all(std::string_view bytes, Deadline deadline) override {
      sent->append(bytes);
      return inner.write_all(bytes, deadline);
    }
    ReadEnd read_some(std::string& into, std::size_t most, Deadline deadline) override {
      return inner.read_some(into, most, deadline);
    }
  };
  testing::StandInSpellers spellers([&](std::size_t) { return std::make_unique<Recording>(&sent); });
  SpellSessions sessions(spellers);
  const std::vector<std::string> words{"אבג", "דהז", "אבג"};
  EXPECT_EQ(sessions.hunspell_session(kHunspellHeIl, words), (SpellAnswer{judged(words), std::nullopt}));
  EXPECT_EQ(sent, "^אבג\n^דהז\n");
}

// The ways a speller breaks, met at one word of a call of 450 words: the
// exchanges before the broken one keep their verdicts. Broken once, the
// batch is asked again of a fresh speller and every word is answered;
// broken on the second try as well, the words from that batch on have no
// verdict and the answer names the fault. Either way the next call finds a
// working speller.
struct FaultCase {
  const char* name;
  testing::Fault fault;
  std::string_view reason;
};

// Cases print by name, not as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class SpellerFault : public ::testing::TestWithParam<std::tuple<FaultCase, int>> {};

TEST_P(SpellerFault, TheBatchIsAskedOnceMoreThenLeftUnanswered) {
  // Named, not bound: a lambda below takes them, which clang 14 refuses for
  // structured bindings.
  const FaultCase& fault = std::get<0>(GetParam());
  const int broken_spellers = std::get<1>(GetParam());
  std::vector<std::string> words;
  for (int i = 0; i < 450; ++i) words.push_back("מילה" + std::to_string(i));
  const std::string breaks_at = words[230];  // in the second exchange of 200
  testing::StandInSpellers spellers([&](std::size_t before) {
    return std::make_unique<testing::ScriptedSpeller>(
        static_cast<int>(before) < broken_spellers ? fault.fault : testing::Fault::None, breaks_at);
  });
  SpellSessions sessions(spellers);

  const SpellAnswer answer = sessions.hunspell_session(kHunspellHeIl, words);
  if (broken_spellers == 1) {
    EXPECT_EQ(answer, (SpellAnswer{judged(words), std::nullopt}));
  } else {
    std::vector<std::optional<SpellVerdict>> expected = judged(std::vector<std::string>(words.begin(), words.begin() + 200));
    expected.resize(words.size());
    EXPECT_EQ(answer, (SpellAnswer{expected, std::string(fault.reason)}));
  }
  EXPECT_EQ(sessions.started(), 2u);

  EXPECT_EQ(sessions.hunspell_session(kHunspellHeIl, {breaks_at}),
            (SpellAnswer{judged(std::vector<std::string>{breaks_at}), std::nullopt}));
  EXPECT_EQ(sessions.started(), broken_spellers == 1 ? 2u : 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SpellerFault,
    ::testing::Combine(::testing::Values(FaultCase{"answer_cut_off", testing::Fault::CutOff, unchecked_because::kEnded},
                                         FaultCase{"speller_exits", testing::Fault::Exits, unchecked_because::kEnded},
                                         FaultCase{"line_not_utf8", testing::Fault::NotUtf8, unchecked_because::kNotText},
                                         FaultCase{"time_limit", testing::Fault::Silent, unchecked_because::kSilent},
                                         FaultCase{"answer_cap", testing::Fault::Endless, unchecked_because::kTooLong}),
                       ::testing::Values(1, 2)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == 1 ? "_once" : "_twice");
    });

// Real processes that break, placed first in the search: each answers a
// fresh process's first word the way it breaks, and any other word as
// misspelled. Both tries of the check fail at "רע"; the next check starts a
// new speller and hears it again. A session kept after the fault would be
// dead or silent, and answer nothing.
struct BrokenCase {
  const char* name;
  const char* script;
  std::string_view reason;
};

// Cases print by name, not as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenSpeller : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSpeller, ThatCheckSaysSoAndTheNextStartsAfresh) {
  ScratchFolder scratch;
  scratch.script("bin/hunspell", std::string("echo '@(#) a speller that breaks'\n") + GetParam().script);
  const SystemClock clock;
  HebrewSpeller speller(places_in(scratch.path() / "bin", {}), clock, std::chrono::milliseconds(1000));
  const auto command = speller.find_hebrew_dictionary();
  ASSERT_EQ(command, kHunspellHeIl);

  EXPECT_EQ(speller.hunspell_session(*command, {"רע", "אבג"}), (SpellAnswer{unanswered(2), std::string(GetParam().reason)}));
  EXPECT_EQ(speller.hunspell_session(*command, {"אבג"}),
            (SpellAnswer{{SpellVerdict::wrong({"תשובה"})}, std::nullopt}));
  EXPECT_EQ(speller.sessions_started(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenSpeller,
    ::testing::Values(
        BrokenCase{"dies_after_an_answer", R"(IFS= read -r line; printf '& %s 1 0: תשובה\n\n' "${line#^}"; exit 0)",
                   unchecked_because::kEnded},
        BrokenCase{"writes_invalid_utf8", R"(while IFS= read -r line; do
  case "$line" in "^רע") printf '& \377\376 1 0: x\n\n'; exec sleep 600;; *) printf '& %s 1 0: תשובה\n\n' "${line#^}";; esac
done)",
                   unchecked_because::kNotText},
        BrokenCase{"never_answers", R"(while IFS= read -r line; do
  case "$line" in "^רע") exec sleep 600;; *) printf '& %s 1 0: תשובה\n\n' "${line#^}";; esac
done)",
                   unchecked_because::kSilent}),
    [](const auto& info) { return std::string(info.param.name); });

// A speller that takes its time over every word, as Hunspell does over the
// suggestions for an unknown one: the whole exchange lasts several times
// the limit, yet the speller is never silent for as long as the limit, so
// every word is answered.
TEST(SpellSessions, ASlowButSteadySpellerIsHeardOut) {
  ScratchFolder scratch;
  scratch.script("bin/hunspell", R"(echo '@(#) slow'
while IFS= read -r line; do sleep 0.25; printf '& %s 1 0: תשובה\n\n' "${line#^}"; done)");
  const SystemClock clock;
  HebrewSpeller speller(places_in(scratch.path() / "bin", {}), clock, std::chrono::milliseconds(1000));
  const auto command = speller.find_hebrew_dictionary();
  ASSERT_EQ(command, kHunspellHeIl);
  const std::vector<std::string> words{"א1", "א2", "א3", "א4", "א5", "א6", "א7", "א8", "א9", "א10", "א11", "א12"};
  const SpellAnswer answer = speller.hunspell_session(*command, words);
  EXPECT_EQ(answer.unchecked, std::nullopt);
  EXPECT_EQ(answer.verdicts, std::vector<std::optional<SpellVerdict>>(words.size(), SpellVerdict::wrong({"תשובה"})));
  EXPECT_EQ(speller.sessions_started(), 1u);
}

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
  std::vector<std::string> words;
  for (int i = 0; i < 5000; ++i) words.push_back("אבגדהוזחטיכלמנסעפצקרשת" + std::to_string(i));
  const SpellAnswer answer = speller.hunspell_session(*command, words);
  EXPECT_EQ(answer.unchecked, std::nullopt);
  EXPECT_EQ(answer.verdicts, std::vector<std::optional<SpellVerdict>>(words.size(), SpellVerdict::wrong({"מילה", "מלה", "מילים"})));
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
    const SpellAnswer answer = speller.hunspell_session(*command, {"שלום", "שלומ", "ספרים"});
    EXPECT_EQ(answer.unchecked, std::nullopt);
    ASSERT_EQ(answer.verdicts.size(), 3u);
    ASSERT_TRUE(answer.verdicts[0] && answer.verdicts[1] && answer.verdicts[2]);
    EXPECT_TRUE(answer.verdicts[0]->correct);
    EXPECT_FALSE(answer.verdicts[1]->correct);
    ASSERT_FALSE(answer.verdicts[1]->suggestions.empty());
    EXPECT_EQ(answer.verdicts[1]->suggestions[0], "שלום");
    EXPECT_TRUE(answer.verdicts[2]->correct);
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
  SpellAnswer first;
  std::thread([&] { first = speller.hunspell_session(*command, {"שלומ"}); }).join();
  ASSERT_EQ(first.verdicts.size(), 1u);
  ASSERT_TRUE(first.verdicts[0].has_value());
  EXPECT_FALSE(first.verdicts[0]->correct);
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
  EXPECT_EQ(speller.hunspell_session(*command, {"שלום", "שלומ", "שָׁלוֹם"}).verdicts,
            (std::vector<std::optional<SpellVerdict>>{SpellVerdict::ok(), SpellVerdict::wrong({"שלום"}), SpellVerdict::ok()}));
  EXPECT_EQ(speller.hunspell_session(*command, {"ספרים"}).verdicts, std::vector<std::optional<SpellVerdict>>{SpellVerdict::ok()});
  EXPECT_EQ(speller.sessions_started(), 1u);
}

// A speller runs confined like every program that reads the document, its
// work folder capped: one that writes without end there (into one file, or
// into ever new small ones) is ended, and the words go unchecked with the
// cap's sentence, the speller not started again for them.
TEST(SpellSessions, ASpellerWhoseWorkGrowsPastItsCapIsStopped) {
  struct Loop {
    const char* label;
    const char* script;
  };
  const Loop loops[] = {
      {"one file", "echo '@(#) International Ispell Version 3.2.06 (a stand-in)'\n"
                   "cat /dev/zero > \"$HOME/fill\"\nsleep 60\n"},
      {"ever new files", "echo '@(#) International Ispell Version 3.2.06 (a stand-in)'\n"
                         "i=0\nwhile :; do head -c 65536 /dev/zero > \"$HOME/fill$i\"; i=$((i+1)); done\n"},
  };
  for (const Loop& loop : loops) {
    SCOPED_TRACE(loop.label);
    ScratchFolder scratch;
    scratch.script("bin/hunspell", loop.script);
    const fs::path bin = scratch.path() / "bin";
    ConfinedSpellers starter([bin] { return ProgramSearch{std::nullopt, bin.string(), std::nullopt}; },
                             std::uint64_t{1} << 20);
    SpellSessions sessions(starter, std::chrono::seconds(20));
    const SpellAnswer answer = sessions.hunspell_session(kHunspellHeIl, {"שלום", "ספרים"});
    EXPECT_EQ(answer.unchecked, "the work of this spelling check grew past 1 MiB, so it was stopped");
    EXPECT_EQ(answer.verdicts, unanswered(2));
    EXPECT_EQ(sessions.started(), 1u);
  }
}

}  // namespace
}  // namespace tessarel
