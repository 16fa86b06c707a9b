/*
 * Checks how command line arguments are sorted into documents to open, names of missing files and
 * arguments to drop, and how the result is written as JSON for the page. The fixture makes real
 * files and folders, because the answer depends on what is on disk as well as on the name. The
 * JSON test passes its lists in directly and needs nothing from the disk.
 */
#include "app/launch_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tessarel {
namespace {

namespace fs = std::filesystem;

class LaunchDocuments : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarel-launch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Canonical, since the tests compare whole strings and a link in the path to this folder would
    // make the expected ones differ.
    dir_ = fs::canonical(pattern);
    for (const char* f : {"Paper.TSRL", "notes.txt", "x.tsrlbook", "old.quvex", "a.lyx", "b.Lyx", ".tsrl"})
      std::ofstream(dir_ / f) << "x";
    // x.tsrl is a folder here and x.tsrlbook above is a file, the reverse of what each extension
    // needs to be accepted.
    for (const char* d : {"Thesis.TsrlBook", "x.tsrl", "plain.tsrlbook"}) fs::create_directory(dir_ / d);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string at(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(LaunchDocuments, AcceptsDocumentsAndNotebooksInAnyCase) {
  struct Case {
    const char* name;
    bool accepted;
  };
  const Case cases[] = {
      {"Paper.TSRL", true},       {"Thesis.TsrlBook", true}, {"plain.tsrlbook", true},
      {"a.lyx", true},            {"b.Lyx", true},           {"x.tsrl", false},  // a folder
      {"x.tsrlbook", false},      // a file
      {"old.quvex", false},       {"notes.txt", false},      {"missing.tsrl", false},
      {".tsrl", false},           // a hidden name has no extension
  };
  for (const Case& c : cases) {
    const auto path = launch_document_path(at(c.name));
    EXPECT_EQ(path.has_value(), c.accepted) << c.name;
    if (path) {
      EXPECT_EQ(*path, at(c.name));
    }
  }
}

TEST_F(LaunchDocuments, RelativePathIsMadeCanonicalAndAbsolute) {
  // The working directory belongs to the whole process, so it is put back before the ASSERT, which
  // leaves the test when it fails.
  const fs::path before = fs::current_path();
  fs::create_directory(dir_ / "sub");
  fs::current_path(dir_ / "sub");
  const auto path = launch_document_path("../Paper.TSRL");
  fs::current_path(before);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, at("Paper.TSRL"));
}

TEST_F(LaunchDocuments, KeepsArgumentOrderNamesTheMissingAndDropsTheRest) {
  // Existing files that are not documents, folders of the wrong kind and
  // options are dropped; names of nothing at all are kept as given.
  fs::create_symlink(dir_ / "gone.tsrl", dir_ / "dangling.tsrl");
  const std::vector<std::string> args{at("Paper.TSRL"), at("notes.txt"),   at("Thesis.TsrlBook"), at("missing.tsrl"),
                                      at("old.quvex"),  "--verbose",       at("x.tsrl"),          "nowhere/draft.lyx",
                                      at("dangling.tsrl")};
  // Qualified, because the plain name means the fixture class inside this test.
  const tessarel::LaunchDocuments launch = launch_documents(args);
  EXPECT_EQ(launch.documents, (std::vector<std::string>{at("Paper.TSRL"), at("Thesis.TsrlBook")}));
  // A link to nothing is something on disk: not called missing.
  EXPECT_EQ(launch.missing, (std::vector<std::string>{at("missing.tsrl"), "nowhere/draft.lyx"}));
  EXPECT_TRUE(launch_documents({}).empty());
}

TEST_F(LaunchDocuments, AnswerForThePageListsDocumentsThenMissingNames) {
  EXPECT_EQ(launch_documents_json({}), "[]");
  EXPECT_EQ(launch_documents_json({{"/d/a.tsrl", "/d/b.lyx"}, {}}), R"(["/d/a.tsrl","/d/b.lyx"])");
  // Documents are plain strings and missing names are objects, so the page can tell them apart;
  // quotes in a name come out escaped.
  EXPECT_EQ(launch_documents_json({{"/d/a.tsrl"}, {"gone.tsrl", "/x/\"q\".lyx"}}),
            R"(["/d/a.tsrl",{"missing":"gone.tsrl"},{"missing":"/x/\"q\".lyx"}])");
  // Bytes that are not UTF-8 (a name in an old encoding) are replaced.
  EXPECT_EQ(launch_documents_json({{}, {"caf\xe9.tsrl"}}), "[{\"missing\":\"caf\xef\xbf\xbd.tsrl\"}]");
}

}  // namespace
}  // namespace tessarel
