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
  bool with_tools;
  const char* expected;  // relative path found, or "" for nothing
};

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
  search.path = "::" + (root.path() / "path1").string() + "::" + (root.path() / "path2").string() + ":";
  search.home = root.path() / "home";

  auto found = find_program("xelatex", search);
  if (std::string(c.expected).empty()) {
    EXPECT_FALSE(found.has_value()) << *found;
  } else {
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, root.path() / c.expected);
  }
}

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
        SearchCase{"nowhere", {"home/bin/xelatex", "path1/xelatex.exe"}, {}, {}, true, ""}),
    [](const auto& info) { return testing::test_name(info.param.label); });

TEST(FindProgram, EmptySearchPathEntriesAreNotTheCurrentFolder) {
  ScratchFolder root;
  root.script("xelatex", "exit 0");
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root.path());
  ProgramSearch search;
  search.path = ":";
  auto found = find_program("xelatex", search);
  std::filesystem::current_path(previous);
  EXPECT_FALSE(found.has_value());
}

TEST(FindProgram, NamesWithASlashFindNothing) {
  ScratchFolder root;
  root.script("bin/xelatex", "exit 0");
  ProgramSearch search;
  search.path = root.path().string();
  EXPECT_FALSE(find_program("bin/xelatex", search).has_value());
  EXPECT_FALSE(find_program("../" + root.path().filename().string() + "/bin/xelatex", search));
  EXPECT_TRUE(find_program("xelatex", ProgramSearch{root.path(), "", std::nullopt}).has_value());
}

}  // namespace
}  // namespace tessarel
