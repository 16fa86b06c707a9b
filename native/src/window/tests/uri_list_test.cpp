#include "window/uri_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel {
namespace {

struct Case {
  std::string name;
  std::string list;
  std::vector<std::string> paths;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class UriListPaths : public testing::TestWithParam<Case> {};

TEST_P(UriListPaths, KeepsTheLocalFilesInOrder) {
  const Case& c = GetParam();
  EXPECT_EQ(uri_list_paths(c.list, "thishost"), c.paths);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, UriListPaths,
    testing::Values(
        Case{"OneFile", "file:///home/u/paper.tsrl\r\n", {"/home/u/paper.tsrl"}},
        Case{"EscapedSpace", "file:///home/u/my%20paper.tsrl", {"/home/u/my paper.tsrl"}},
        Case{"HebrewNameInUtf8", "file:///home/u/%D7%9E%D7%90%D7%9E%D7%A8.tsrl\n",
             {"/home/u/\xD7\x9E\xD7\x90\xD7\x9E\xD7\xA8.tsrl"}},
        Case{"CrlfBetweenLines", "file:///a/one.lyx\r\nfile:///a/two.tsrl\r\n", {"/a/one.lyx", "/a/two.tsrl"}},
        Case{"CommentLineSkipped", "# dragged from a file manager\r\nfile:///a/one.lyx\r\n", {"/a/one.lyx"}},
        Case{"WebAddressDropped", "https://example.org/a.tsrl\r\nfile:///a/b.png\r\n", {"/a/b.png"}},
        Case{"OtherHostDropped", "file://elsewhere/share/a.tsrl\r\nfile://localhost/a/b.tsrl\r\n", {"/a/b.tsrl"}},
        Case{"OwnHostKept", "file://ThisHost/a/b.tsrl", {"/a/b.tsrl"}},
        Case{"SchemeInCapitals", "FILE:///a/b.tsrl", {"/a/b.tsrl"}},
        Case{"SingleSlashForm", "file:/a/b.tsrl", {"/a/b.tsrl"}},
        Case{"BrokenEscapeDropped", "file:///a/b%2.tsrl\nfile:///a/c%zz\nfile:///a/d%", {}},
        Case{"EscapedNulDropped", "file:///a/b%00.tsrl", {}},
        Case{"RelativeDropped", "file:a/b.tsrl", {}},
        Case{"BlankLinesAndNothingElse", "\r\n\r\n", {}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace tessarel
