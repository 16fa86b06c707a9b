// The stored rule list against the catalogue of rule names and kinds, and
// the group the list is built into.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "corvel/core/base/invariant.h"
#include "corvel/core/linting/linter.h"
#include "corvel/core/rulelang/parse_cache.h"
#include "corvel/core/rulelang/rule_linter.h"
#include "corvel/core/rulelang/stored_rules.h"
#include "corvel/core/spell/mutable_dictionary.h"

namespace corvel {
namespace {

// What a stored rule is expected to be, written down apart from the rule texts. A kind changed or
// mistyped in a text then disagrees with this table instead of passing unnoticed.
struct CatalogueEntry {
  // Must match the stored rule's name byte for byte, since it is used as the key into the group's
  // linters.
  const char* name;
  // Compared with the built rule's own kind. For names in `kExpectedMissing` there is no rule to
  // ask, so the value goes unchecked until the rule is stored.
  LintKind kind;
};

// The stored rules by lint kind, each group in list order.
const std::vector<CatalogueEntry> kCatalogue = {
    // Usage
    {"AsItHappens", LintKind::Usage}, {"AsOpposedTo", LintKind::Usage}, {"AwareOf", LintKind::Usage},
    {"BewareOf", LintKind::Usage}, {"BlacklistWhitelist", LintKind::Usage},
    {"BlanketStatement", LintKind::Usage}, {"ComprisesOf", LintKind::Usage},
    {"DegreesKelvin", LintKind::Usage}, {"DegreesKelvinSymbol", LintKind::Usage},
    {"DoToDueTo", LintKind::Usage}, {"DueDiligence", LintKind::Usage}, {"DuringAges", LintKind::Usage},
    {"EveryOnceAndAgain", LintKind::Usage}, {"EveryTime", LintKind::Usage},
    {"ForArgumentsSake", LintKind::Usage}, {"ForTheMostPart", LintKind::Usage},
    {"HeartToHeard", LintKind::Usage}, {"HiddenIn", LintKind::Usage}, {"ImitateFrom", LintKind::Usage},
    {"InAHurry", LintKind::Usage}, {"InNeedOf", LintKind::Usage}, {"InOfItself", LintKind::Usage},
    {"LastButNotLeast", LintKind::Usage}, {"LastDitch", LintKind::Usage}, {"LaughOfAt", LintKind::Usage},
    {"LeaveToFor", LintKind::Usage}, {"LikeThePlague", LintKind::Usage},
    {"LikeTheresNoTomorrow", LintKind::Usage}, {"LikelyHood", LintKind::Usage},
    {"LinesOfCode", LintKind::Usage}, {"LowHangingFruit", LintKind::Usage}, {"OnFirstGlance", LintKind::Usage},
    {"OnTopOf", LintKind::Usage}, {"OnceInAWhile", LintKind::Usage}, {"SimilarLike", LintKind::Usage},
    {"SimpleGrammatical", LintKind::Usage}, {"SoonerOrLater", LintKind::Usage},
    {"StateOfTheArt", LintKind::Usage}, {"SufficeItToSay", LintKind::Usage}, {"SupposedTo", LintKind::Usage},
    {"TakeItPersonally", LintKind::Usage}, {"TheDifferenceBetween", LintKind::Usage},
    {"TickingTimeClock", LintKind::Usage}, {"ToBackOut", LintKind::Usage}, {"Unless", LintKind::Usage},
    {"VeryKnown", LintKind::Usage}, {"WellKept", LintKind::Usage}, 
    // Typo
    {"AllThough", LintKind::Typo}, {"BeenThere", LintKind::Typo}, {"BestRegards", LintKind::Typo},
    {"BetterOffWith", LintKind::Typo}, {"CanBeSeen", LintKind::Typo}, {"DoNotWant", LintKind::Typo},
    {"EverSince", LintKind::Typo}, {"ForAWhile", LintKind::Typo}, {"GoingTo", LintKind::Typo},
    {"HalfAnHour", LintKind::Typo}, {"HeDos", LintKind::Typo}, {"HowMach", LintKind::Typo},
    {"HumanLife", LintKind::Typo}, {"IAm", LintKind::Typo}, {"InThe", LintKind::Typo},
    {"IsKnownFor", LintKind::Typo}, {"ItCan", LintKind::Typo}, {"IveGotTo", LintKind::Typo},
    {"KindRegards", LintKind::Typo}, {"KindSortOf", LintKind::Typo}, {"LetAlone", LintKind::Typo},
    {"LooksLikes", LintKind::Typo}, {"MoreThatLikely", LintKind::Typo}, {"MyHouse", LintKind::Typo},
    {"NeedHelp", LintKind::Typo}, {"NobelPeacePrize", LintKind::Typo}, {"NotIn", LintKind::Typo},
    {"NotTo", LintKind::Typo}, {"NowWay", LintKind::Typo}, {"OnSecondThought", LintKind::Typo},
    {"PedalToTheMetal", LintKind::Typo}, {"RallyToReally", LintKind::Typo}, {"SomeOfThe", LintKind::Typo},
    {"SpecialAttention", LintKind::Typo}, {"SpinalChord", LintKind::Typo}, {"StrikeChord", LintKind::Typo},
    {"ThatThis", LintKind::Typo}, {"The", LintKind::Typo}, {"ThoughtProcess", LintKind::Typo},
    {"TrialAndError", LintKind::Typo}, {"TuffEnough", LintKind::Typo}, {"TurnItOff", LintKind::Typo},
    {"WithoutOut", LintKind::Typo}, 
    // Eggcorn
    {"AlzheimersDisease", LintKind::Eggcorn}, {"AtTheExpenseOf", LintKind::Eggcorn},
    {"BadRap", LintKind::Eggcorn}, {"BanTogether", LintKind::Eggcorn}, {"BareInMind", LintKind::Eggcorn},
    {"BatedBreath", LintKind::Eggcorn}, {"BeckAndCall", LintKind::Eggcorn},
    {"BesideThePoint", LintKind::Eggcorn}, {"CoursingThroughVeins", LintKind::Eggcorn},
    {"CuttingAgeEggcorn", LintKind::Eggcorn}, {"DampSquib", LintKind::Eggcorn}, {"EggYolk", LintKind::Eggcorn},
    {"EnMasse", LintKind::Eggcorn}, {"EnRoute", LintKind::Eggcorn}, {"FairBit", LintKind::Eggcorn},
    {"FarAndFewBetween", LintKind::Eggcorn}, {"FastPaste", LintKind::Eggcorn}, {"FreeRein", LintKind::Eggcorn},
    {"GildedAge", LintKind::Eggcorn}, {"Haphazard", LintKind::Eggcorn}, {"HungerPang", LintKind::Eggcorn},
    {"JawDropping", LintKind::Eggcorn}, {"ManagerialReins", LintKind::Eggcorn},
    {"NerveRacking", LintKind::Eggcorn}, {"OldWivesTale", LintKind::Eggcorn},
    {"OnTheSpurOfTheMoment", LintKind::Eggcorn}, {"OneFellSwoop", LintKind::Eggcorn},
    {"PeaceOfMind", LintKind::Eggcorn}, {"PrayingMantis", LintKind::Eggcorn},
    {"RealTrouper", LintKind::Eggcorn}, {"RifeWith", LintKind::Eggcorn}, {"ScantilyClad", LintKind::Eggcorn},
    {"SneakingSuspicion", LintKind::Eggcorn}, {"StatuteOfLimitations", LintKind::Eggcorn},
    {"ToSomeDegree", LintKind::Eggcorn}, {"ToTheMannerBorn", LintKind::Eggcorn},
    {"WhetYourAppetite", LintKind::Eggcorn}, {"WroughtIron", LintKind::Eggcorn}, 
    // Grammar
    {"ALongTime", LintKind::Grammar}, {"AfterAWhile", LintKind::Grammar}, {"AllReady", LintKind::Grammar},
    {"AsFollows", LintKind::Grammar}, {"DoIAdjective", LintKind::Grammar}, {"DontCan", LintKind::Grammar},
    {"DoubleNegative", LintKind::Grammar}, {"ForALongTime", LintKind::Grammar}, {"HadOf", LintKind::Grammar},
    {"HumanBeings", LintKind::Grammar}, {"InAWhile", LintKind::Grammar},
    {"MissingDeterminer", LintKind::Grammar}, {"NotBeAfterNot", LintKind::Grammar},
    {"PartsOfSpeech", LintKind::Grammar}, {"PointsOfView", LintKind::Grammar},
    {"RulesOfThumb", LintKind::Grammar}, {"SameAs", LintKind::Grammar}, {"ShutdownVerb", LintKind::Grammar},
    {"SomebodyElses", LintKind::Grammar}, {"ThanksALot", LintKind::Grammar}, {"TheAnother", LintKind::Grammar},
    {"TheirToThere", LintKind::Grammar}, {"TheirToTheyre", LintKind::Grammar},
    {"ThereToTheir", LintKind::Grammar}, {"TheyToThem", LintKind::Grammar},
    {"TheyreToTheir", LintKind::Grammar}, {"ThreatenVerb", LintKind::Grammar}, {"VeryLess", LintKind::Grammar},
    {"YourPredicateAdjective", LintKind::Grammar}, 
    // Style
    {"AOkHyphen", LintKind::Style}, {"ArriveOnWeekday", LintKind::Style}, {"Cybersec", LintKind::Style},
    {"ExpandBecause", LintKind::Style}, {"ExpandControl", LintKind::Style}, {"ExpandForward", LintKind::Style},
    {"ExpandMinimum", LintKind::Style}, {"ExpandPrevious", LintKind::Style},
    {"ExpandThrough", LintKind::Style}, {"ExpandWith", LintKind::Style}, {"ExpandWithout", LintKind::Style},
    {"FatalOutcome", LintKind::Style}, {"PasswordProtectedHyphen", LintKind::Style},
    {"RainbowColoredHyphen", LintKind::Style}, {"RedundantPretty", LintKind::Style},
    {"SendAnEmailTo", LintKind::Style}, {"TrueToWord", LintKind::Style}, 
    // Punctuation
    {"BuiltIn", LintKind::Punctuation}, {"CaseSensitive", LintKind::Punctuation},
    {"ClickThroughRate", LintKind::Punctuation}, {"EagleEyed", LintKind::Punctuation},
    {"EverPresent", LintKind::Punctuation}, {"FaceFirst", LintKind::Punctuation},
    {"FromTheGetGo", LintKind::Punctuation}, {"GuineaBissau", LintKind::Punctuation},
    {"OffTheCuff", LintKind::Punctuation}, {"OneHanded", LintKind::Punctuation},
    {"PortAuPrince", LintKind::Punctuation}, {"PortoNovo", LintKind::Punctuation},
    {"RapidFire", LintKind::Punctuation}, {"WellBeing", LintKind::Punctuation},
    {"WorstCaseScenario", LintKind::Punctuation}, 
    // WordChoice
    {"Alongside", LintKind::WordChoice}, {"AsFarBackAs", LintKind::WordChoice},
    {"AsOfCurrently", LintKind::WordChoice}, {"AsOfLately", LintKind::WordChoice},
    {"AtFaceValue", LintKind::WordChoice}, {"AtTheEndOfTheDay", LintKind::WordChoice},
    {"Brutality", LintKind::WordChoice}, {"Insensitive", LintKind::WordChoice},
    {"Insurmountable", LintKind::WordChoice}, {"LastNight", LintKind::WordChoice},
    {"RoadMap", LintKind::WordChoice}, {"TongueInCheek", LintKind::WordChoice},
    {"WaveFunction", LintKind::WordChoice}, 
    // Spelling
    {"AdNauseam", LintKind::Spelling}, {"Albeit", LintKind::Spelling}, {"InLieuOf", LintKind::Spelling},
    {"JustDeserts", LintKind::Spelling}, {"MercedesBenzHyphen", LintKind::Spelling},
    {"OutOfSync", LintKind::Spelling}, {"PerSe", LintKind::Spelling}, {"ToLoseTooLoose", LintKind::Spelling},
    {"YeaToYeah", LintKind::Spelling}, {"YehToYeah", LintKind::Spelling}, 
    // Redundancy
    {"ACoupleMore", LintKind::Redundancy}, {"AnAnother", LintKind::Redundancy},
    {"AnotherAn", LintKind::Redundancy}, {"AsIfThough", LintKind::Redundancy},
    {"AvoidAndAlso", LintKind::Redundancy}, {"CondenseAllThe", LintKind::Redundancy},
    {"KindOf", LintKind::Redundancy}, {"RedundantIIRC", LintKind::Redundancy},
    {"Towards", LintKind::Redundancy}, 
    // Miscellaneous
    {"AheadAnd", LintKind::Miscellaneous}, {"Beforehand", LintKind::Miscellaneous},
    {"LikeAsIf", LintKind::Miscellaneous}, {"ThatChallenged", LintKind::Miscellaneous},
    {"ToDoHyphen", LintKind::Miscellaneous}, {"ToGreatLengths", LintKind::Miscellaneous},
    {"ToWorryAbout", LintKind::Miscellaneous}, {"WantBe", LintKind::Miscellaneous}, 
    // BoundaryError
    {"AfterAll", LintKind::BoundaryError}, {"AsLongAs", LintKind::BoundaryError},
    {"EachAndEveryOne", LintKind::BoundaryError}, {"InAnyWay", LintKind::BoundaryError},
    {"InsteadOf", LintKind::BoundaryError}, 
    // Agreement
    {"AnotherOnes", LintKind::Agreement}, {"AnotherThings", LintKind::Agreement}, {"IDo", LintKind::Agreement},
    {"WillContain", LintKind::Agreement}, 
    // Nonstandard
    {"AllOfASudden", LintKind::Nonstandard}, {"Initiatively", LintKind::Nonstandard},
    {"Monumentous", LintKind::Nonstandard}, {"QuiteMany", LintKind::Nonstandard}, 
    // Enhancement
    {"Excellent", LintKind::Enhancement}, {"Freezing", LintKind::Enhancement},
    {"Starving", LintKind::Enhancement}, 
    // Malapropism
    {"CaseInPoint", LintKind::Malapropism}, {"EludedTo", LintKind::Malapropism},
    {"FetalPosition", LintKind::Malapropism}, 
    // Repetition
    {"RedundantThat", LintKind::Repetition},
};

// The rules whose texts are not written yet.
const std::set<std::string, std::less<>> kExpectedMissing = {
    "ACoupleMore", "ALongTime", "AdNauseam", "AfterAWhile", "AheadAnd", "Alongside", "AlzheimersDisease",
    "AnotherAn", "AnotherThings", "AsFarBackAs", "AsFollows", "AsIfThough", "AsItHappens", "AsLongAs",
    "AsOfCurrently", "AsOfLately", "AsOpposedTo", "AtFaceValue", "AtTheEndOfTheDay", "AtTheExpenseOf",
    "AvoidAndAlso", "AwareOf", "BadRap", "BanTogether", "BareInMind", "BatedBreath", "BeckAndCall",
    "BeenThere", "Beforehand", "BesideThePoint", "BestRegards", "BetterOffWith", "BlanketStatement",
    "Brutality", "BuiltIn", "CanBeSeen", "CaseInPoint", "CaseSensitive", "ComprisesOf", "CondenseAllThe",
    "CoursingThroughVeins", "Cybersec", "DampSquib", "DegreesKelvin", "DoIAdjective", "DoNotWant", "DontCan",
    "DueDiligence", "EachAndEveryOne", "EagleEyed", "EggYolk", "EludedTo", "EnMasse", "EnRoute", "EverPresent",
    "EverSince", "EveryOnceAndAgain", "EveryTime", "ExpandBecause", "ExpandControl", "ExpandForward",
    "ExpandMinimum", "ExpandPrevious", "ExpandThrough", "ExpandWith", "FaceFirst", "FairBit",
    "FarAndFewBetween", "FastPaste", "FatalOutcome", "FetalPosition", "ForALongTime", "ForAWhile",
    "ForArgumentsSake", "FreeRein", "Freezing", "FromTheGetGo", "GildedAge", "GoingTo", "HadOf", "HalfAnHour",
    "Haphazard", "HeartToHeard", "HiddenIn", "HumanBeings", "HumanLife", "HungerPang", "IAm", "IDo",
    "InAHurry", "InAWhile", "InAnyWay", "InLieuOf", "InNeedOf", "InOfItself", "InThe", "Initiatively",
    "Insensitive", "InsteadOf", "Insurmountable", "IsKnownFor", "ItCan", "IveGotTo", "JawDropping",
    "JustDeserts", "KindOf", "KindRegards", "LastButNotLeast", "LastDitch", "LastNight", "LetAlone",
    "LikeAsIf", "LikeThePlague", "LikeTheresNoTomorrow", "LikelyHood", "LinesOfCode", "LooksLikes",
    "ManagerialReins", "MercedesBenzHyphen", "Monumentous", "MoreThatLikely", "MyHouse", "NeedHelp",
    "NerveRacking", "NotBeAfterNot", "NotIn", "NotTo", "NowWay", "OffTheCuff", "OldWivesTale",
    "OnSecondThought", "OnTheSpurOfTheMoment", "OnTopOf", "OnceInAWhile", "OneFellSwoop", "OutOfSync",
    "PartsOfSpeech", "PasswordProtectedHyphen", "PeaceOfMind", "PedalToTheMetal", "PerSe", "PointsOfView",
    "PortAuPrince", "PortoNovo", "PrayingMantis", "QuiteMany", "RapidFire", "RealTrouper", "RedundantIIRC",
    "RedundantPretty", "RifeWith", "RoadMap", "RulesOfThumb", "SameAs", "ScantilyClad", "SendAnEmailTo",
    "ShutdownVerb", "SimpleGrammatical", "SneakingSuspicion", "SomeOfThe", "SomebodyElses", "SoonerOrLater",
    "SpecialAttention", "SpinalChord", "Starving", "StateOfTheArt", "StatuteOfLimitations", "StrikeChord",
    "SufficeItToSay", "SupposedTo", "TakeItPersonally", "ThanksALot", "ThatChallenged", "ThatThis", "The",
    "TheAnother", "TheDifferenceBetween", "TheirToThere", "TheirToTheyre", "ThereToTheir", "TheyToThem",
    "TheyreToTheir", "ThoughtProcess", "ThreatenVerb", "TickingTimeClock", "ToBackOut", "ToDoHyphen",
    "ToGreatLengths", "ToLoseTooLoose", "ToSomeDegree", "ToTheMannerBorn", "Towards", "TrialAndError",
    "TuffEnough", "TurnItOff", "Unless", "VeryKnown", "VeryLess", "WantBe", "WaveFunction", "WellBeing",
    "WellKept", "WhetYourAppetite", "WillContain", "WithoutOut", "WorstCaseScenario", "WroughtIron",
    "YeaToYeah", "YehToYeah",
};

// Finds a rule in a group and hands it back as its concrete type, which gives the tests access to
// its kind, source and compiled expression. The reference belongs to the group, so the group must
// outlive it; callers keep theirs in a local variable.
const RuleLangLinter& stored_linter(const LintGroup& group, const std::string& name) {
  const auto found = group.expr_linters.find(name);
  // An unknown name throws, with the name as the message. gtest reports an exception that leaves a
  // test as a failure, so callers need no check of their own.
  if (found == group.expr_linters.end()) throw std::out_of_range(name);
  // A cast to a reference has no null to return: if the linter under this name were of another
  // type, it would throw std::bad_cast and fail the test there.
  return dynamic_cast<const RuleLangLinter&>(*found->second);
}

// Names are compared as strings, so upper case sorts before lower case: "AOkHyphen" comes before
// "AllOfASudden" because 'O' is less than 'l'. A new rule has to be put in by that order, not by a
// dictionary's.
TEST(StoredRules, ListIsInByteOrderOfUniqueCamelCaseNames) {
  // Starts empty, which is less than any other string, so the first name passes the comparison
  // without a special case. An empty first name would fail it.
  std::string previous;
  for (const StoredRule& rule : rulelang_rules_generated_list()) {
    const std::string name(rule.name);
    // Strictly greater checks two things at once: a smaller name is out of order, and an equal one
    // is a repeat. Because the list is sorted, comparing neighbours is enough to find repeats
    // anywhere in it.
    EXPECT_GT(name, previous) << "out of order or repeated";
    previous = name;
    // The two bounds are the lengths found in the catalogue: three letters as in "The", and 23 in
    // "PasswordProtectedHyphen". A longer name needs the upper bound raised along with it.
    EXPECT_GE(name.size(), 3u) << name;
    EXPECT_LE(name.size(), 23u) << name;
    // The length checks above do not stop the test, so an empty name can get here. Reading index 0
    // of an empty std::string gives the null character, which is outside the range and is reported
    // as a failure.
    EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z') << name;
    // Written as plain ranges so that the result does not depend on the locale. Digits,
    // underscores, hyphens and the bytes of non-ASCII letters fail, each reported with the name it
    // is in.
    for (char c : name) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << name;
  }
}

// Three loops tie three lists together. The first splits the catalogue into stored rules and
// expected-missing ones, with no overlap; the second and third check that neither of those lists
// holds a name the catalogue lacks. When they pass, the stored names are exactly the catalogue
// without `kExpectedMissing`. Adding a rule therefore means touching the catalogue, or the
// expected-missing list if the name was already there.
TEST(StoredRules, EveryCatalogueNameIsStoredWithItsKindOrExpectedMissing) {
  const LintGroup group = rulelang_rules_curated();
  // Filled by the first loop and used by the two after it, so the order of the loops matters. With
  // std::less<> a lookup takes other string types as they are, without building a std::string
  // first.
  std::set<std::string, std::less<>> catalogue_names;
  for (const CatalogueEntry& entry : kCatalogue) {
    // `insert` reports false in `second` for a name already in the set. Without this check one
    // name could stand under two kinds, and the kind comparison would blame the rule for it.
    EXPECT_TRUE(catalogue_names.insert(entry.name).second) << entry.name << " is catalogued twice";
    const bool stored = group.expr_linters.contains(entry.name);
    if (kExpectedMissing.contains(entry.name)) {
      // Makes the list shrink as rules are written: once a text is stored under this name, the
      // test fails until the name is taken off `kExpectedMissing`.
      EXPECT_FALSE(stored) << entry.name << " is written now: take it off the expected-missing list";
      // There is no linter to ask for its kind, so the steps below are left out for this entry.
      continue;
    }
    // Fatal, unlike the other checks in the loop, because the next line would throw for a name
    // that the group does not hold. The first such name ends the test, and later entries are not
    // looked at in that run.
    ASSERT_TRUE(stored) << entry.name << " is neither stored nor expected missing";
    EXPECT_EQ(stored_linter(group, entry.name).kind(), entry.kind) << entry.name;
  }
  // Catches a misspelt name in `kExpectedMissing`. The first loop looks up catalogue names only,
  // so it would never come across an entry that matches none of them.
  for (const std::string& missing : kExpectedMissing) {
    EXPECT_TRUE(catalogue_names.contains(missing)) << missing << " is not in the catalogue";
  }
  // The other direction: a rule added to the stored list but not to the catalogue would pass the
  // loops above, since neither starts from the stored names.
  for (const StoredRule& rule : rulelang_rules_generated_list()) {
    EXPECT_TRUE(catalogue_names.contains(rule.name)) << rule.name << " is stored but not catalogued";
  }
}

TEST(StoredRules, GroupHoldsEveryStoredRuleEnabledAndNothingElse) {
  LintGroup group = rulelang_rules_curated();
  // The group keeps two collections, and stored rules go into `expr_linters`. The other one has to
  // stay empty for the group to hold nothing else.
  EXPECT_TRUE(group.linters.empty());
  // Equal sizes, together with the check below that each stored name is present, leave no room for
  // an extra linter. This relies on the list having no repeated names, which the first test
  // checks.
  EXPECT_EQ(group.expr_linters.size(), rulelang_rules_generated_list().size());
  for (const StoredRule& rule : rulelang_rules_generated_list()) {
    const std::string name(rule.name);
    EXPECT_TRUE(group.expr_linters.contains(name)) << name;
    // Checked apart from presence, because the settings are looked up by name on their own: a rule
    // can be in the group and still be switched off.
    EXPECT_TRUE(group.settings.is_enabled(name)) << name;
  }
}

// Building the group twice must share the parsed texts and nothing that belongs to one linter. The
// parse result is the same object in both groups, while linters and compiled expressions are
// separate.
TEST(StoredRules, SecondBuildIsIndependentAndParsesNothing) {
  // This build has to come before the cache size is read. It puts the texts into the cache,
  // whether or not another test did so earlier in the same process, so the second build starts
  // from a filled one.
  const LintGroup first = rulelang_rules_curated();
  const std::size_t cached = rulelang_parse_cache().size();
  const LintGroup second = rulelang_rules_curated();
  // An unchanged size shows that no entry was added, but not that an existing one was left alone.
  // The comparison of sources in the loop covers that.
  EXPECT_EQ(rulelang_parse_cache().size(), cached);
  // Both groups are alive throughout the loop. That matters for comparing addresses, as memory
  // given back by one group could otherwise be handed out again and make two separate objects look
  // like one.
  for (const StoredRule& rule : rulelang_rules_generated_list()) {
    const std::string name(rule.name);
    const RuleLangLinter& a = stored_linter(first, name);
    const RuleLangLinter& b = stored_linter(second, name);
    EXPECT_NE(&a, &b) << name;
    // A compiled expression belongs to its linter. If two groups shared one, they would no longer
    // be independent of each other.
    EXPECT_NE(&a.expr(), &b.expr()) << name << " shares its compiled expression";
    // The same address means the same parsed text, taken from the cache. An equal but separate
    // copy would fail here, which is the point: it would have been parsed a second time.
    EXPECT_EQ(&a.source(), &b.source()) << name << " was parsed again";
  }
}

// One bad text must fail the build as a whole, rather than give a group that lacks a rule without
// saying so.
TEST(StoredRules, ATextThatDoesNotBuildStopsTheWholeBuild) {
  // The good rule comes first, so one rule has already built when the second fails. The error has
  // to win even then, and has to name the rule at fault and not its neighbour.
  const std::vector<StoredRule> rules = {
      {"Fine", "expr main x\nlet message \"m\"\nlet description \"d\"\nlet becomes \"y\"\n"},
      {"Broken", "expr main @nowhere\n"},
  };
  // Written out with try and catch because the message is checked as well as the type. An
  // exception of another type passes this handler, and gtest reports it as a failure.
  try {
    rulelang_rules_from(rules);
    // Reached when nothing was thrown. FAIL records the failure and returns from the test, so a
    // build that wrongly succeeds does not pass in silence.
    FAIL() << "a group was returned";
  } catch (const InvariantError& e) {
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses. The
    // sentence joins the rule's name with the debug form of its build error, so it also changes
    // when that form does.
    EXPECT_STREQ(e.what(), "The built-in rule \u201CBroken\u201D does not build: UnableToResolveExpr(\"nowhere\").");
  }
}

// The tests above look at the group of stored rules by itself. This one checks that the rules also
// reach the full curated group under the same names, switched on there too.
TEST(StoredRules, TheCuratedGroupRunsThem) {
  // An empty dictionary is enough, because no text is linted here: the test reads names and
  // settings only.
  LintGroup group = LintGroup::build_curated(std::make_shared<MutableDictionary>(), Dialect::American);
  for (const StoredRule& rule : rulelang_rules_generated_list()) {
    const std::string name(rule.name);
    // Presence is all that is asked, with no comparison of sizes as in the earlier test, so the
    // curated group is free to hold other linters beside the stored rules.
    EXPECT_TRUE(group.expr_linters.contains(name)) << name;
    EXPECT_TRUE(group.settings.is_enabled(name)) << name;
  }
}

}  // namespace
}  // namespace corvel
