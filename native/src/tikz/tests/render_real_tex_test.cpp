// Pictures compiled by the real XeLaTeX and dvisvgm that the project's
// setup installs.

#include <gtest/gtest.h>

#include "base/base64.h"
#include "process/tests/scratch_folder.h"
#include "tikz/render_tikz_svg.h"

namespace tessarel {
namespace {

using testing::ScratchFolder;

class RealTex : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(find_program("xelatex", search).has_value()) << "run scripts/setup: no xelatex";
    ASSERT_TRUE(find_program("dvisvgm", search).has_value()) << "run scripts/setup: no dvisvgm";
  }

  Result<RenderedPicture> render(std::string_view code) {
    RenderOptions options;
    options.temp_root = scratch.path();
    Result<RenderedPicture> picture = render_tikz_svg(code, std::nullopt, search, options);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path())) << "a working folder was left behind";
    return picture;
  }

  /// The SVG file inside the picture's data URL.
  static std::string svg_of(const RenderedPicture& picture) {
    constexpr std::string_view prefix = "data:image/svg+xml;base64,";
    EXPECT_TRUE(std::string_view(picture.svg).starts_with(prefix));
    return base64_decode(std::string_view(picture.svg).substr(prefix.size())).value();
  }

  ProgramSearch search = ProgramSearch::from_environment(std::nullopt);
  ScratchFolder scratch;
};

TEST_F(RealTex, AHebrewNodeRendersWithItsSize) {
  Result<RenderedPicture> picture =
      render("\\begin{tikzpicture}\\node[draw]{\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D};\\end{tikzpicture}");
  ASSERT_TRUE(picture.ok()) << picture.error();
  std::string svg = svg_of(picture.value());
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_GT(picture.value().width_pt, 0);
  EXPECT_GT(picture.value().height_pt, 0);
}

// Through the Hebrew set-up the letters are drawn, as outlines, in the
// Hebrew font: a node without a frame draws nothing else.
TEST_F(RealTex, HebrewTextIsDrawnAsOutlines) {
  Result<RenderedPicture> picture = render(
      "\\begin{tikzpicture}\\node{\\texthebrew{\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D}};\\end{tikzpicture}");
  ASSERT_TRUE(picture.ok()) << picture.error();
  std::string svg = svg_of(picture.value());
  EXPECT_NE(svg.find("<path d="), std::string::npos) << svg;
  EXPECT_EQ(svg.find("<font"), std::string::npos);
}

TEST_F(RealTex, ATikzCdDiagramRenders) {
  Result<RenderedPicture> picture = render(
      "\\begin{tikzcd}A \\arrow[r, \"f\"] \\arrow[d] & B \\arrow[d, \"g\"] \\\\ C \\arrow[r] & D\\end{tikzcd}");
  ASSERT_TRUE(picture.ok()) << picture.error();
  EXPECT_GT(picture.value().width_pt, picture.value().height_pt / 2);
  EXPECT_GT(picture.value().height_pt, 0);
}

TEST_F(RealTex, TeXErrorsAreSummarisedWithTheirLine) {
  // The code is line 7 of the TeX file: six lines of set-up come first.
  Result<RenderedPicture> picture = render("\\begin{tikzpicture}\\node{\\nosuchmacro};\\end{tikzpicture}");
  ASSERT_FALSE(picture.ok());
  EXPECT_EQ(picture.error(), "Undefined control sequence. (line 7 of the picture)");
}

// A picture from a shared document or a model must not read the user's
// files into itself, by any path.
TEST_F(RealTex, APictureCannotReadFilesOutsideItsFolder) {
  for (const char* code : {"\\input{/etc/passwd}\\begin{tikzpicture}\\node{x};\\end{tikzpicture}",
                           "\\begin{tikzpicture}\\node{\\input{../../../../../../etc/passwd}};\\end{tikzpicture}",
                           "\\newread\\f\\openin\\f=/etc/passwd \\read\\f to\\l "
                           "\\begin{tikzpicture}\\node{\\l};\\end{tikzpicture}\\closein\\f"}) {
    Result<RenderedPicture> picture = render(code);
    if (picture.ok()) {
      // Read or not, the file's first line would make a wide picture; an
      // empty node is a few points wide.
      EXPECT_LT(picture.value().width_pt, 20) << code;
    } else {
      EXPECT_EQ(picture.error().find("root"), std::string::npos) << picture.error();
    }
  }
}

TEST_F(RealTex, ShellEscapeIsOff) {
  std::filesystem::path marker = scratch.path().parent_path() /
                                 (scratch.path().filename().string() + "-escaped");
  Result<RenderedPicture> picture =
      render("\\immediate\\write18{touch " + marker.string() + "}\\begin{tikzpicture}\\node{x};\\end{tikzpicture}");
  EXPECT_FALSE(std::filesystem::exists(marker));
  std::filesystem::remove(marker);
}

}  // namespace
}  // namespace tessarel
