// Where the page may write: a table of places against one set of choices
// (a document the user opened, a file chosen in a save dialog, a chosen
// folder, the data folder), with links and `..` that try to lead out.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/write_places.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// Builds a tree in which places that may be written lie next to ones that may not, and a
// WritePlaces with one choice of each kind. Its record is a real file in the data folder, so a
// second WritePlaces given that folder sees what a later run would.
class WritePlacesTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tessarel-places-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Resolved once, so that a link above the test folder has no part in the results; the links
    // that matter are made below.
    root_ = fs::canonical(pattern);
    for (const char* folder : {"docs/sub", "chosen-folder", "outside", "data/templates", "data/tools", "exports"})
      fs::create_directories(root_ / folder);
    for (const char* file : {"docs/paper.tsrl", "docs/notes.txt", "docs/sub/deep.tsrl", "chosen-folder/old.tex",
                             "outside/victim.txt", "data/templates/letter.tsrl", "data/tools/xelatex"})
      std::ofstream(root_ / file) << "x";
    // These links lead out of the allowed folders, except docs-by-link, which is another way to
    // the same docs folder.
    fs::create_symlink(root_ / "outside/victim.txt", root_ / "docs/link-to-victim.txt");
    fs::create_symlink(root_ / "outside", root_ / "docs/link-to-outside");
    fs::create_symlink(root_ / "outside", root_ / "data/templates/link-to-outside");
    fs::create_symlink(root_ / "outside/missing.txt", root_ / "docs/dangling.txt");
    fs::create_symlink(root_ / "docs", root_ / "docs-by-link");

    // Comes before the choices: it names the record file but does not write it, so an earlier
    // choice would reach the disk only with a later save.
    places_.use_data_folder(root_ / "data");
    places_.choose(root_ / "docs/paper.tsrl");          // an opened document
    places_.choose(root_ / "exports/paper.pdf");        // a save dialog's answer, not written yet
    places_.choose(root_ / "chosen-folder", true);      // a folder dialog's answer
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The text is passed on with its ".." and trailing "/" still in it, so that check has to deal
  // with them.
  bool allowed(const std::string& relative) const { return places_.check((root_ / relative).string()).ok(); }

  fs::path root_;
  WritePlaces places_;
};

// check tries, in order, the exact place, the same place with links resolved, the data folders it
// was given, and last a new visible name beside a choice. A refusal means that all of these
// failed.
TEST_F(WritePlacesTest, WritesOnlyWhereTheUserChoseOrBesideIt) {
  struct Case {
    const char* path;
    bool allowed;
    const char* why;
  };
  // For example, docs/sub/../paper.tsrl becomes docs/paper.tsrl by its text alone and matches at
  // once, while docs-by-link/paper.tsrl matches only after its link is followed.
  // docs/link-to-outside/new.txt does not exist, but its real parent is outside, where nothing was
  // chosen. docs/dangling.txt is refused because lstat sees the link itself, whether or not its
  // target exists.
  const Case cases[] = {
      {"docs/paper.tsrl", true, "the open document"},
      {"exports/paper.pdf", true, "the place a save dialog chose"},
      {"docs-by-link/paper.tsrl", true, "the open document by a link to its folder"},
      {"docs/sub/../paper.tsrl", true, "the open document with a step down and back"},
      {"docs/paper.tsrl/", true, "the open document with a trailing separator"},
      {"docs/figure.png", true, "a new file beside the open document"},
      {"docs/figures", true, "a new folder beside the open document"},
      {"chosen-folder/new.tex", true, "a new file in a chosen folder"},
      {"chosen-folder", true, "the chosen folder itself"},
      {"data/templates/letter.tsrl", true, "a template, in the data folder"},
      {"data/templates/new.tsrl", true, "a new template"},
      {"data/fonts/Frank.ttf", true, "an added font, its folder not made yet"},
      {"docs/notes.txt", false, "a file that was there beside the document"},
      {"chosen-folder/old.tex", false, "a file that was there in the chosen folder"},
      {"docs/.profile", false, "a hidden name beside the document"},
      {"docs/sub/new.tsrl", false, "deeper down than beside the document"},
      {"docs/sub/deep.tsrl", false, "a file deeper down"},
      {"exports/other.pdf", true, "a new file beside a place a save dialog chose"},
      {"docs/../outside/new.txt", false, "climbing out with .."},
      {"docs/sub/../../outside/victim.txt", false, "climbing out with .. to a file"},
      {"docs/link-to-victim.txt", false, "a link beside the document to a file elsewhere"},
      {"docs/link-to-outside/new.txt", false, "a new file through a link to a folder elsewhere"},
      {"docs/dangling.txt", false, "a dangling link beside the document"},
      {"data/templates/link-to-outside/victim.txt", false, "a link out of the data folder"},
      {"data/tools/xelatex", false, "the programs of the data folder"},
      {"data/chosen-places", false, "the record of chosen places"},
      {"outside/victim.txt", false, "an unrelated file"},
      {"outside/new.txt", false, "a new file in an unrelated folder"},
  };
  for (const Case& c : cases) EXPECT_EQ(allowed(c.path), c.allowed) << c.path << ": " << c.why;
  EXPECT_FALSE(places_.check("").ok());
  // The root has no file name, so it fails at the test for a visible name.
  EXPECT_FALSE(places_.check("/").ok());
}

TEST_F(WritePlacesTest, TheRefusalNamesThePlaceAndSaysWhatIsAllowed) {
  const std::string victim = (root_ / "outside/victim.txt").string();
  const Status refused = places_.check(victim);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().code, ErrorCode::write_refused);
  // The message gives the path as it was asked for, not a resolved form.
  EXPECT_EQ(refused.error(), "Tessarel did not change " + victim +
                                 ": it changes only what you chose in a dialog or opened, new files beside it, and "
                                 "its own folders.");
}

TEST_F(WritePlacesTest, WhatThePageMadeBesideADocumentItMayChangeAgain) {
  const fs::path figure = root_ / "docs/figure.png";
  // Allowed as a new name: nothing is there yet, and its parent is the open document's folder.
  ASSERT_TRUE(places_.check(figure.string()).ok());
  std::ofstream(figure) << "png";
  // check records nothing itself. Once the file exists, only note_made tells the page's own file
  // from one that was there before.
  EXPECT_FALSE(places_.check(figure.string()).ok()) << "there now, and not noted as made";
  places_.note_made(figure);
  EXPECT_TRUE(places_.check(figure.string()).ok());
  // Nothing inside a folder the page made is open to it.
  const fs::path folder = root_ / "docs/figures";
  fs::create_directory(folder);
  places_.note_made(folder);
  // A made place matches only itself. The parent of a.png is docs/figures, which is neither a
  // chosen folder nor the folder of a chosen file.
  EXPECT_FALSE(places_.check((folder / "a.png").string()).ok());
}

TEST_F(WritePlacesTest, ARenamedDocumentStaysChosenUnderItsNewName) {
  const fs::path old_name = root_ / "docs/paper.tsrl";
  const fs::path new_name = root_ / "docs/article.tsrl";
  fs::rename(old_name, new_name);
  // Moves the choice to the new name and drops the old one. The file itself was renamed
  // beforehand; this call changes only the list and its record.
  places_.note_renamed(old_name, new_name);
  EXPECT_TRUE(places_.check(new_name.string()).ok());
  EXPECT_TRUE(places_.check((root_ / "docs/new.png").string()).ok()) << "beside it still";
  // The old name must exist again for this check: while free, it would be allowed as a new file
  // beside article.tsrl.
  std::ofstream(old_name) << "someone else's";
  EXPECT_FALSE(places_.check(old_name.string()).ok()) << "the old name is no longer the document";
}

TEST_F(WritePlacesTest, ChoicesAndWhatThePageMadeOutliveTheRunInTheDataFolder) {
  // An export made its picture beside the document; the same export run
  // again after a restart must be able to replace it.
  const fs::path figure = root_ / "docs/figure.png";
  std::ofstream(figure) << "png";
  places_.note_made(figure);
  const fs::path drawing = root_ / "docs/drawing.svg";
  std::ofstream(drawing) << "svg";
  places_.note_made(drawing);
  const fs::path renamed = root_ / "docs/drawing-1.svg";
  fs::rename(drawing, renamed);
  // The drawing was made and not chosen, so this goes through the other branch of note_renamed,
  // which moves the entry in the list of made places.
  places_.note_renamed(drawing, renamed);
  std::ofstream(drawing) << "someone else's";

  // Shares nothing with places_ but the record file, so each answer below comes from what was
  // saved there or from the data folder's own rules.
  WritePlaces next_run;
  next_run.use_data_folder(root_ / "data");
  EXPECT_TRUE(next_run.check((root_ / "docs/paper.tsrl").string()).ok());
  EXPECT_TRUE(next_run.check((root_ / "exports/paper.pdf").string()).ok());
  // Had the folder mark been lost, the entry would count as a file, and new names would be allowed
  // beside chosen-folder instead of in it.
  EXPECT_TRUE(next_run.check((root_ / "chosen-folder/new.tex").string()).ok()) << "still a folder";
  EXPECT_TRUE(next_run.check(figure.string()).ok()) << "made in the earlier run";
  EXPECT_TRUE(next_run.check(renamed.string()).ok()) << "made, then renamed";
  EXPECT_FALSE(next_run.check(drawing.string()).ok()) << "a made file's old name is no longer the page's";
  EXPECT_FALSE(next_run.check((root_ / "docs/notes.txt").string()).ok()) << "never made by the page";

  // A record of an earlier version (chosen places only) still reads.
  const std::string old_record = std::string("F\0", 2) + (root_ / "docs/paper.tsrl").string() + std::string(1, '\0');
  // Replaces the whole record, so the entries for made places are gone. figure.png is still on
  // disk and is therefore refused below.
  std::ofstream(root_ / "data/chosen-places", std::ios::trunc | std::ios::binary) << old_record;
  WritePlaces older;
  older.use_data_folder(root_ / "data");
  EXPECT_TRUE(older.check((root_ / "docs/paper.tsrl").string()).ok());
  EXPECT_FALSE(older.check(figure.string()).ok());

  // A record that does not read as one counts as empty, and a run without
  // a record keeps its own choices.
  std::ofstream(root_ / "data/chosen-places", std::ios::trunc) << "not a record";
  // The second byte of the text is not a NUL, so reading stops at the first entry with nothing
  // kept.
  WritePlaces damaged;
  damaged.use_data_folder(root_ / "data");
  EXPECT_FALSE(damaged.check((root_ / "docs/paper.tsrl").string()).ok());
  // Without use_data_folder there is no record file, and saving returns at once; the choice lives
  // in memory alone.
  WritePlaces unrecorded;
  unrecorded.choose(root_ / "outside/victim.txt");
  EXPECT_TRUE(unrecorded.check((root_ / "outside/victim.txt").string()).ok());
}

TEST_F(WritePlacesTest, TheRecordKeepsTheLatestChoices) {
  // Makes one choice more than the limit, on top of the three from SetUp. The list drops its
  // oldest entry each time it is over the limit, so those three go first and then outside/0, which
  // leaves outside/1 up to the last.
  for (std::size_t i = 0; i <= WritePlaces::kMostKept; ++i) places_.choose(root_ / ("outside/" + std::to_string(i)));
  // There, so that only a choice lets it be written.
  std::ofstream(root_ / "outside/0") << "x";
  std::ofstream(root_ / "outside/1") << "x";
  WritePlaces next_run;
  next_run.use_data_folder(root_ / "data");
  EXPECT_TRUE(next_run.check((root_ / "outside" / std::to_string(WritePlaces::kMostKept)).string()).ok());
  EXPECT_TRUE(next_run.check((root_ / "outside/1").string()).ok());
  EXPECT_FALSE(next_run.check((root_ / "outside/0").string()).ok()) << "the oldest went";
  // The document was the first choice of all, and it exists on disk, so nothing else lets it be
  // written.
  EXPECT_FALSE(next_run.check((root_ / "docs/paper.tsrl").string()).ok());
}

TEST_F(WritePlacesTest, TheRecordKeepsTheLatestMadePlaces) {
  // One more than the limit again, but for made places, which have a list and a limit of their
  // own. note_made does not look at the disk, so the pictures need not exist.
  for (std::size_t i = 0; i <= WritePlaces::kMostMadeKept; ++i) {
    const fs::path made = root_ / ("docs/figure-" + std::to_string(i) + ".png");
    places_.note_made(made);
  }
  // Both files are made so that the record decides: a free name in docs would be allowed anyway,
  // as a new file beside paper.tsrl.
  std::ofstream(root_ / "docs/figure-0.png") << "x";
  std::ofstream(root_ / "docs/figure-1.png") << "x";
  WritePlaces next_run;
  next_run.use_data_folder(root_ / "data");
  EXPECT_TRUE(next_run.check((root_ / "docs/figure-1.png").string()).ok());
  EXPECT_FALSE(next_run.check((root_ / "docs/figure-0.png").string()).ok()) << "the oldest went";
  EXPECT_TRUE(next_run.check((root_ / "docs/paper.tsrl").string()).ok()) << "made places do not push out chosen ones";
}

}  // namespace
}  // namespace tessarel
