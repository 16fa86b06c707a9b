/*
 * Checks the search order for dictionaries and spell commands, using real files, folders and links
 * in a scratch folder for the lookups.
 */
#include "speller/spell_command.h"

#include <gtest/gtest.h>

#include "process/tests/scratch_folder.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

TEST(DictionaryFolders, HomeFoldersComeAfterTheFixedOnes) {
  const std::vector<fs::path> without = dictionary_folders(std::nullopt);
  EXPECT_EQ(without, (std::vector<fs::path>(DICTIONARY_FOLDERS.begin(), DICTIONARY_FOLDERS.end())));

  const std::vector<fs::path> with = dictionary_folders(fs::path("/home/tester"));
  std::vector<fs::path> expected = without;
  // The order matters as well as the content, since the vectors are compared element by element.
  expected.insert(expected.end(), {"/home/tester/Library/Spelling", "/home/tester/.local/share/hunspell",
                                   "/home/tester/.hunspell"});
  EXPECT_EQ(with, expected);
}

TEST(DictionaryBase, FirstFolderThenFirstNameWins) {
  ScratchFolder scratch;
  const fs::path first = scratch.path() / "first", second = scratch.path() / "second";
  fs::create_directories(first);
  scratch.write("first/he.dic", "1\n");
  scratch.write("second/he_IL.dic", "1\n");
  // The second folder holds the preferred name, yet the first folder wins with its lesser one.
  EXPECT_EQ(find_dictionary_base({first, second}), (first / "he").string());
  scratch.write("first/he_IL.dic", "1\n");
  // With both names in the same folder, "he_IL" is tried first.
  EXPECT_EQ(find_dictionary_base({first, second}), (first / "he_IL").string());
}

TEST(DictionaryBase, OnlyRegularFilesCountLinksFollowed) {
  ScratchFolder scratch;
  const fs::path folder = scratch.path() / "dicts";
  fs::create_directories(folder / "he_IL.dic");  // a folder of that name
  // The link's target does not exist, so following it leads to no regular file.
  fs::create_symlink(scratch.path() / "nowhere.dic", folder / "he.dic");
  // The second folder was never created: it is passed over without an exception.
  EXPECT_EQ(find_dictionary_base({folder, scratch.path() / "missing"}), std::nullopt);
  scratch.write("real.dic", "1\n");
  // The dangling link has to go first, because creating a link fails where the path is already
  // taken.
  fs::remove(folder / "he.dic");
  fs::create_symlink(scratch.path() / "real.dic", folder / "he.dic");
  // The answer is built from the folder and the name, so it keeps the link's own path and not that
  // of real.dic. The directory he_IL.dic is still there and is still passed over.
  EXPECT_EQ(find_dictionary_base({folder}), (folder / "he").string());
}

TEST(SpellCandidates, TheFoundDictionaryFirstThenTheFallbacks) {
  const std::vector<SpellCommand> fallbacks = {
      {"hunspell", {"-d", "he_IL", "-a"}}, {"hunspell", {"-d", "he", "-a"}}, {"hspell", {"-a"}}};
  EXPECT_EQ(spell_candidates(std::nullopt), fallbacks);
  std::vector<SpellCommand> with = {{"hunspell", {"-d", "/usr/share/hunspell/he_IL", "-a"}}};
  // The fallbacks stay complete and in order behind the found dictionary.
  with.insert(with.end(), fallbacks.begin(), fallbacks.end());
  EXPECT_EQ(spell_candidates("/usr/share/hunspell/he_IL"), with);
}

}  // namespace
}  // namespace tessarel
