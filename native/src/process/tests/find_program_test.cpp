/*
 * Builds small folder trees in scratch folders and checks which program file a lookup answers and
 * which search path an installer is given. Two tables drive most cases: the test body creates what
 * a row names under a fresh root, fills a ProgramSearch from it and compares the answer with the
 * row's. Single tests cover what fits no row, such as the current folder, names with a slash,
 * links and path comparison.
 */
#include "process/find_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "process/tests/scratch_folder.h"

namespace tessarel {
namespace {

using testing::ScratchFolder;

// One layout of folders: tools/bin, tools, two search-path folders and
// ~/.local/bin, each possibly holding a program of the name looked for.
struct SearchCase {
  const char* label;
  std::vector<std::string> programs;      // relative paths of runnable files
  std::vector<std::string> not_runnable;  // relative paths of plain files
  std::vector<std::string> folders;       // relative paths of folders
  // When false, ProgramSearch gets no tools_dir although the folder is still made on disk, so a
  // program in tools/bin must stay unfound.
  bool with_tools;
  const char* expected;  // relative path found, or "" for nothing
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SearchCase; without it a failure would print the struct's raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.label; }

class FindProgramTable : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FindProgramTable, FindsTheFirstRunnableCandidate) {
  const SearchCase& c = GetParam();
  ScratchFolder root;
  for (const std::string& program : c.programs) root.script(program, "exit 0");
  for (const std::string& file : c.not_runnable) root.write(file, "data");
  for (const std::string& folder : c.folders) std::filesystem::create_directories(root.path() / folder);
  std::filesystem::create_directories(root.path() / "tools");

  ProgramSearch search;
  if (c.with_tools) search.tools_dir = root.path() / "tools";
  // Gives "::<root>/path1::<root>/path2:", with empty entries at the start, in the middle and at
  // the end, so every row also checks that these do not upset the search.
  search.path = "::" + (root.path() / "path1").string() + "::" + (root.path() / "path2").string() + ":";
  search.home = root.path() / "home";

  auto found = find_program("xelatex", search);
  if (std::string(c.expected).empty()) {
    // The dereference runs only when the check fails, which is just when there is a value to
    // print.
    EXPECT_FALSE(found.has_value()) << *found;
  } else {
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, root.path() / c.expected);
  }
}

// The "nowhere" row holds runnable xelatex.exe and xelatex-2025 and a folder named xelatex, so
// matching by prefix or by mere existence would fail it. GoogleTest wants test names unique and
// made of letters, digits and underscores, so labels go through test_name and must stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindProgramTable,
    ::testing::Values(
        SearchCase{"tools bin first",
                   {"tools/bin/xelatex", "tools/xelatex", "path1/xelatex", "home/.local/bin/xelatex"},
                   {}, {}, true, "tools/bin/xelatex"},
        SearchCase{"tools folder itself next", {"tools/xelatex", "path1/xelatex"}, {}, {}, true,
                   "tools/xelatex"},
        SearchCase{"no tools folder recorded", {"tools/bin/xelatex", "path2/xelatex"}, {}, {}, false,
                   "path2/xelatex"},
        SearchCase{"search path in its order", {"path2/xelatex", "path1/xelatex"}, {}, {}, true,
                   "path1/xelatex"},
        SearchCase{"a folder of that name is passed over", {"path2/xelatex"}, {}, {"path1/xelatex"},
                   true, "path2/xelatex"},
        SearchCase{"a file without execute permission is passed over", {"path2/xelatex"},
                   {"path1/xelatex"}, {}, true, "path2/xelatex"},
        SearchCase{"the per-user folder last", {"home/.local/bin/xelatex"}, {"path1/xelatex"}, {},
                   true, "home/.local/bin/xelatex"},
        SearchCase{"~/bin after ~/.local/bin", {"home/bin/xelatex", "home/.local/bin/xelatex"}, {}, {}, true,
                   "home/.local/bin/xelatex"},
        SearchCase{"~/bin last of all", {"home/bin/xelatex"}, {"home/.local/bin/xelatex"}, {}, true,
                   "home/bin/xelatex"},
        SearchCase{"nowhere", {"path1/xelatex.exe", "path1/xelatex-2025"}, {}, {"home/bin/xelatex"}, true, ""}),
    [](const auto& info) { return testing::test_name(info.param.label); });

TEST(FindProgram, EmptySearchPathEntriesAreNotTheCurrentFolder) {
  ScratchFolder root;
  root.script("xelatex", "exit 0");
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root.path());
  ProgramSearch search;
  // Two empty entries, which a POSIX shell would read as the current folder, where a runnable
  // xelatex now lies.
  search.path = ":";
  auto found = find_program("xelatex", search);
  // The current folder is shared by the whole process, so it is restored before the scratch folder
  // goes out of scope and other tests run.
  std::filesystem::current_path(previous);
  EXPECT_FALSE(found.has_value());
}

TEST(FindProgram, NamesWithASlashFindNothing) {
  ScratchFolder root;
  root.script("bin/xelatex", "exit 0");
  ProgramSearch search;
  search.path = root.path().string();
  // Joined to the search path this would name a runnable file, so it is the slash in the name that
  // must rule it out.
  EXPECT_FALSE(find_program("bin/xelatex", search).has_value());
  EXPECT_FALSE(find_program("../" + root.path().filename().string() + "/bin/xelatex", search));
  // The same file is found by its bare name through the bin folder of tools_dir, which shows that
  // the refusals above are not due to the file.
  EXPECT_TRUE(find_program("xelatex", ProgramSearch{root.path(), "", std::nullopt}).has_value());
}

TEST(FindProgram, LinksAreFollowedToWhatTheyName) {
  ScratchFolder root;
  std::filesystem::create_directories(root.path() / "path1");
  std::filesystem::create_directories(root.path() / "path2");
  root.script("texlive/2025/xelatex", "exit 0");
  // A dangling link in the first folder, then a link to a runnable file.
  std::filesystem::create_symlink(root.path() / "gone", root.path() / "path1" / "xelatex");
  std::filesystem::create_symlink(root.path() / "texlive/2025/xelatex", root.path() / "path2" / "xelatex");
  ProgramSearch search;
  search.path = (root.path() / "path1").string() + ":" + (root.path() / "path2").string();
  // The answer is the link's own path in path2, not texlive/2025/xelatex; the dangling link in
  // path1 does not end the search.
  EXPECT_EQ(find_program("xelatex", search), root.path() / "path2" / "xelatex");
}

// The per-user folders as they exist, and the search path an installer
// gets from them.
struct InstallerPathCase {
  const char* label;
  std::vector<std::string> existing;  // folders made under the home, "" for none
  bool with_home;
  std::string path;      // PATH, with "~" for the home folder
  std::string expected;  // the installer's PATH, with "~" for the home folder
};

void PrintTo(const InstallerPathCase& c, std::ostream* os) { *os << c.label; }

class InstallerSearchPath : public ::testing::TestWithParam<InstallerPathCase> {};

// Replaces each tilde, so "~/bin:/usr/bin" with home /t/home becomes "/t/home/bin:/usr/bin". The
// scan goes on through the inserted text, so the home path must hold no tilde of its own.
std::string with_home(std::string text, const std::filesystem::path& home) {
  for (std::size_t at = text.find('~'); at != std::string::npos; at = text.find('~', at + 1))
    text.replace(at, 1, home.string());
  return text;
}

TEST_P(InstallerSearchPath, AppendsOnlyTheKnownFoldersThatExistAndAreMissing) {
  const InstallerPathCase& c = GetParam();
  ScratchFolder root;
  const std::filesystem::path home = root.path() / "home";
  std::filesystem::create_directories(home);
  for (const std::string& folder : c.existing) std::filesystem::create_directories(home / folder);
  ProgramSearch search;
  search.path = with_home(c.path, home);
  if (c.with_home) search.home = home;
  EXPECT_EQ(installer_search_path(search), with_home(c.expected, home));
}

// An entry counts as present however its slashes are written, and keeps its spelling: "~//bin"
// stops ~/bin from being added again. One colon joins an added folder: "/usr/bin:" becomes
// "/usr/bin:~/bin", and an empty PATH becomes "~/bin" with no colon, so no empty entry arises.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerSearchPath,
    ::testing::Values(
        InstallerPathCase{"both appended in order", {".local/bin", "bin"}, true, "/usr/bin:/bin",
                          "/usr/bin:/bin:~/.local/bin:~/bin"},
        InstallerPathCase{"a folder that does not exist is not added", {"bin"}, true, "/usr/bin", "/usr/bin:~/bin"},
        InstallerPathCase{"none exists", {}, true, "/usr/bin", "/usr/bin"},
        InstallerPathCase{"already there with a trailing slash", {".local/bin"}, true, "~/.local/bin/:/usr/bin",
                          "~/.local/bin/:/usr/bin"},
        InstallerPathCase{"already there with doubled slashes", {".local/bin", "bin"}, true, "/usr/bin:~//bin",
                          "/usr/bin:~//bin:~/.local/bin"},
        InstallerPathCase{"no home: PATH unchanged", {".local/bin", "bin"}, false, "/usr/bin::/bin:",
                          "/usr/bin::/bin:"},
        InstallerPathCase{"an empty PATH", {"bin"}, true, "", "~/bin"},
        InstallerPathCase{"a trailing colon gives its place", {"bin"}, true, "/usr/bin:", "/usr/bin:~/bin"}),
    [](const auto& info) { return testing::test_name(info.param.label); });

TEST(FindProgram, KnownFoldersAreSearchedOnlyWhenTheyExist) {
  ScratchFolder root;
  ProgramSearch search;
  search.home = root.path() / "home";
  EXPECT_TRUE(known_program_folders(search).empty());
  root.script("home/bin/ollama", "exit 0");
  // A plain file where the folder would be: the name exists, yet it must not be listed.
  root.write("home/.local/bin", "a file, not a folder");
  EXPECT_EQ(known_program_folders(search), std::vector<std::filesystem::path>{root.path() / "home" / "bin"});
  EXPECT_EQ(find_program("ollama", search), root.path() / "home" / "bin" / "ollama");
  search.home.reset();
  EXPECT_TRUE(known_program_folders(search).empty());
  EXPECT_FALSE(find_program("ollama", search).has_value());
}

TEST(FindProgram, PathListHasComparesComponents) {
  const std::vector<std::filesystem::path> list = {"/usr/bin", "/home/a/.local/bin/", "/opt//tools/./bin"};
  struct Case {
    const char* folder;
    bool has;
  } cases[] = {
      {"/usr/bin", true},          {"/usr/bin/", true},         {"/usr//bin", true},
      {"/home/a/.local/bin", true}, {"/opt/tools/bin", true},    {"/usr/bin/..", false},
      {"/usr/Bin", false},          {"/usr", false},             {"/usr/bin/x", false},
  };
  // Extra slashes and "." do not count, so "/opt//tools/./bin" matches "/opt/tools/bin". Letter
  // case does, and neither a parent such as "/usr" nor a child such as "/usr/bin/x" matches.
  for (const Case& c : cases) EXPECT_EQ(path_list_has(list, c.folder), c.has) << c.folder;
  EXPECT_FALSE(path_list_has({}, "/usr/bin"));
}

}  // namespace
}  // namespace tessarel
