/*
 * Runs dialog_start over a table of named cases and compares the folder, the name and the selected
 * file it proposes. Each case gets its own scratch folder, whose real path replaces the marker in
 * both the input and the expected result.
 */
#include "window/dialog_start.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "base/gobject.h"

namespace tessarel {
namespace {

// A real folder on disk, and whether a path is one as the dialog asks it.
class ScratchFolder {
public:
  // GLib replaces the six X with random characters and returns a new string, which path_ frees.
  ScratchFolder() : path_(g_dir_make_tmp("tessarel-dialog-XXXXXX", nullptr)) {}
  // Removes only an empty folder, so a case must not leave files in it.
  ~ScratchFolder() { g_rmdir(path_.get()); }
  std::string path() const { return path_.get(); }

private:
  GCharPtr path_;
};

bool is_folder(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) != FALSE; }

constexpr const char* kHome = "/home/writer";
// Stands for the real folder of the case; the working folder never appears.
constexpr const char* kFolder = "<folder>";

struct Case {
  std::string name;
  bool save;
  std::optional<std::string> path;
  DialogStart want;
};

// Named by its name in test listings, not by its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Looks for the marker only at the start: with /tmp/x as folder, "<folder>/orbit.pdf" becomes
// "/tmp/x/orbit.pdf", and other text comes back unchanged.
std::string placed(const std::string& text, const std::string& folder) {
  return text.rfind(kFolder, 0) == 0 ? folder + text.substr(std::string(kFolder).size()) : text;
}

class DialogStartCases : public testing::TestWithParam<Case> {};

TEST_P(DialogStartCases, OpensBesideTheDocumentOrAtHome) {
  // Must live until the end of the test, as is_folder asks the disk for it.
  const ScratchFolder folder;
  const Case& c = GetParam();
  std::optional<std::string> path;
  if (c.path) path = placed(*c.path, folder.path());
  const DialogStart got = dialog_start(c.save, path, kHome, is_folder);
  EXPECT_EQ(got.folder, placed(c.want.folder, folder.path()));
  // Compared as it stands, since a bare name never holds the marker.
  EXPECT_EQ(got.name, c.want.name);
  EXPECT_EQ(got.filename, placed(c.want.filename, folder.path()));
}

// The expected values are folder, name and filename, in that order. A relative path such as
// "drafts/notes.tex" keeps only its last part and opens at home. The case names become test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogStartCases,
    testing::Values(
        Case{"SaveOfASavedDocumentBesideIt", true, "/home/writer/papers/orbit.tsrl", {"/home/writer/papers", "orbit.tsrl", ""}},
        Case{"ExportOfASavedDocumentBesideIt", true, "<folder>/orbit.pdf", {"<folder>", "orbit.pdf", ""}},
        Case{"SaveOfADocumentNeverSavedAtHome", true, "untitled.tsrl", {kHome, "untitled.tsrl", ""}},
        Case{"ExportOfADocumentNeverSavedAtHome", true, "untitled.pdf", {kHome, "untitled.pdf", ""}},
        Case{"SaveOfARelativePathAtHome", true, "drafts/notes.tex", {kHome, "notes.tex", ""}},
        Case{"SaveWithNoPathAtHome", true, std::nullopt, {kHome, "", ""}},
        Case{"SaveIntoAFolderShowsIt", true, "<folder>", {"<folder>", "", ""}},
        Case{"OpenSelectsTheFile", false, "/home/writer/papers/orbit.tsrl", {"", "", "/home/writer/papers/orbit.tsrl"}},
        Case{"OpenOfAFolderShowsIt", false, "<folder>", {"<folder>", "", ""}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace tessarel
