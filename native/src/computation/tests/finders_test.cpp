// The SymPy Python and the language servers, found among stand-in programs
// in a temporary search path.

#include <gtest/gtest.h>

#include "computation/find_sympy_python.h"
#include "computation/lsp_server.h"
#include "process/tests/scratch_folder.h"

namespace tessarel {
namespace {

using testing::ScratchFolder;

struct SympyCase {
  const char* label;
  const char* python3;  // the stand-in's script, or "" for none
  const char* python;
  const char* expected;  // the name found, or ""
};

// GoogleTest finds this by argument-dependent lookup and prints the label in its messages instead
// of the struct's raw bytes.
void PrintTo(const SympyCase& c, std::ostream* os) { *os << c.label; }

class FindSympyPython : public ::testing::TestWithParam<SympyCase> {};

// A stand-in Python that imports SymPy when asked exactly that.
constexpr const char* kImports = R"([ "$1" = -c ] && [ "$2" = "import sympy" ] && exit 0; exit 3)";
constexpr const char* kLacksSympy = "echo 'ModuleNotFoundError: sympy' >&2; exit 1";
// `exec` puts sleep in the place of the shell, so the process started is itself the one that
// hangs, far past the test's 500 ms.
constexpr const char* kHangs = "exec sleep 30";

TEST_P(FindSympyPython, TakesTheFirstPythonThatImportsIt) {
  const SympyCase& c = GetParam();
  ScratchFolder root;
  std::filesystem::create_directories(root.path() / "bin");
  // An empty script means no file is made, which is how a case leaves that Python out.
  if (*c.python3) root.script("bin/python3", c.python3);
  if (*c.python) root.script("bin/python", c.python);
  ProgramSearch search;
  search.path = (root.path() / "bin").string();
  // The short limit applies to each run, so the hanging python3 costs half a second before
  // "python" is tried with a fresh 500 ms.
  auto found = find_sympy_python(search, std::chrono::milliseconds(500));
  if (*c.expected) {
    EXPECT_EQ(found, root.path() / "bin" / c.expected);
  } else {
    // The streamed part is evaluated only when the check fails, that is, when `found` does hold a
    // path.
    EXPECT_FALSE(found.has_value()) << *found;
  }
}

// When both can import SymPy, python3 must win; the later cases take that advantage away by a
// failed import, a hang or a missing file.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindSympyPython,
    ::testing::Values(SympyCase{"python3 first", kImports, kImports, "python3"},
                      SympyCase{"python when python3 lacks it", kLacksSympy, kImports, "python"},
                      SympyCase{"python when python3 hangs", kHangs, kImports, "python"},
                      SympyCase{"only python", "", kImports, "python"},
                      SympyCase{"neither has it", kLacksSympy, kLacksSympy, ""},
                      SympyCase{"no python at all", "", "", ""}),
    [](const auto& info) { return testing::test_name(info.param.label); });

struct ServerCase {
  const char* language;
  std::vector<std::string> programs;  // stand-ins on the search path
  const char* expected;               // program name, or "" for no server
  std::vector<std::string> arguments;
};

void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.language; }

class LspServerFor : public ::testing::TestWithParam<ServerCase> {};

TEST_P(LspServerFor, FindsTheServerOfTheLanguage) {
  const ServerCase& c = GetParam();
  ScratchFolder root;
  std::filesystem::create_directories(root.path() / "bin");
  for (const std::string& program : c.programs) root.script("bin/" + program, "exit 0");
  ProgramSearch search;
  search.path = (root.path() / "bin").string();
  auto server = lsp_server_for(c.language, search);
  if (!*c.expected) {
    EXPECT_FALSE(server.has_value()) << server->program;
    return;
  }
  ASSERT_TRUE(server.has_value());
  EXPECT_EQ(server->program, root.path() / "bin" / c.expected);
  EXPECT_EQ(server->arguments, c.arguments);
}

// Holds every program of the server table, so a case using it shows which one is preferred, as
// with "python", where both of its servers are present.
const std::vector<std::string> kAll = {"clangd", "gopls", "rust-analyzer", "pyright-langserver", "pylsp",
                                       "typescript-language-server"};

// "Python" and "py" get nothing even with all programs there, since names are compared exactly.
// The last case has servers on the path, but none for "go".
INSTANTIATE_TEST_SUITE_P(
    Cases, LspServerFor,
    ::testing::Values(ServerCase{"c", kAll, "clangd", {}}, ServerCase{"cpp", {"clangd"}, "clangd", {}},
                      ServerCase{"c++", {"clangd"}, "clangd", {}}, ServerCase{"go", kAll, "gopls", {}},
                      ServerCase{"rust", kAll, "rust-analyzer", {}},
                      ServerCase{"python", kAll, "pyright-langserver", {"--stdio"}},
                      ServerCase{"python", {"pylsp"}, "pylsp", {}},
                      ServerCase{"javascript", kAll, "typescript-language-server", {"--stdio"}},
                      ServerCase{"typescript", kAll, "typescript-language-server", {"--stdio"}},
                      ServerCase{"Python", kAll, "", {}}, ServerCase{"py", kAll, "", {}},
                      ServerCase{"go", {"clangd", "pylsp"}, "", {}}),
    [](const auto& info) {
      // Test names must be unique within the suite, and "python" occurs twice; the index tells the
      // two apart, as 5 and 6.
      return testing::test_name(std::string(info.param.language) + "_" + std::to_string(info.index));
    });

}  // namespace
}  // namespace tessarel
