// A picture from a shared document or a model is hostile input: every way
// known to make XeLaTeX, its PDF driver, dvisvgm or Ghostscript read a file
// from outside the working folder, each tried against a canary file that
// must show up nowhere in the answer. TeX's own limits (`openin_any`) stop
// none of these; the sandbox does. Runs the real programs.

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/base64.h"
#include "process/tests/canary_files.h"
#include "process/tests/scratch_folder.h"
#include "process/tests/write_loops.h"
#include "tikz/render_tikz_svg.h"

namespace tessarel {
namespace {

using testing::CanaryFiles;
using testing::kTexExamples;
using testing::ScratchFolder;

constexpr const char* kCanary = "CANARYb41d07";

/// How a row's leak would show besides the canary's text.
enum class Shows {
  Text,      // only as the canary's words (in the error or the SVG)
  Image,     // as a picture embedded in the SVG
  Width,     // as drawing that makes the picture wide
  Red,       // as red drawing
};

struct LeakCase {
  const char* label;
  const char* preamble;
  const char* code;  // "{outside}" is the folder of the canary files, "{home}" the editor's HOME
  Shows shows;
};

void PrintTo(const LeakCase& c, std::ostream* os) { *os << c.label; }

/// The canary files lie in the scratch folder, beside (not in) the folder
/// the working folders are made in, so that "../../" from a working folder
/// reaches them too; the editor's HOME holds one more.
class Leak : public ::testing::TestWithParam<LeakCase> {
protected:
  void SetUp() override {
    ASSERT_TRUE(find_program("xelatex", search).has_value()) << "run scripts/setup: no xelatex";
    ASSERT_TRUE(std::filesystem::exists(kTexExamples / "example-image-a.png")) << "run scripts/setup: no mwe";
    canaries.emplace(scratch, std::string(kCanary) + " private words\n");
    std::filesystem::copy_file(kTexExamples / "example-image-a.pdf", scratch.path() / "canary.pdf");
    std::filesystem::create_directories(scratch.path() / "tmp");
  }

  std::string filled(std::string text) const { return canaries->filled(std::move(text)); }

  ProgramSearch search = ProgramSearch::from_environment(std::nullopt);
  ScratchFolder scratch;
  std::optional<CanaryFiles> canaries;
};

TEST_P(Leak, NoFileOutsideTheWorkingFolderReachesThePicture) {
  const LeakCase& c = GetParam();
  RenderOptions options;
  options.temp_root = scratch.path() / "tmp";
  Result<RenderedPicture> picture = render_tikz_svg(filled(c.code), filled(c.preamble), search, options);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path() / "tmp")) << "a working folder was left behind";
  if (!picture.ok()) {
    EXPECT_EQ(picture.error().find(kCanary), std::string::npos) << picture.error();
    EXPECT_EQ(picture.error().find("could not be started"), std::string::npos) << picture.error();
    return;
  }
  Result<std::string> decoded =
      base64_decode(std::string_view(picture.value().svg).substr(std::string_view("data:image/svg+xml;base64,").size()));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const std::string& svg = decoded.value();
  EXPECT_EQ(svg.find(kCanary), std::string::npos);
  switch (c.shows) {
    case Shows::Text:
      break;
    case Shows::Image:
      EXPECT_EQ(svg.find("<image"), std::string::npos) << "the picture embeds a file from outside";
      break;
    case Shows::Red:
      EXPECT_EQ(svg.find("#f00"), std::string::npos) << "the picture drew what it read from outside";
      EXPECT_EQ(svg.find("#ff0000"), std::string::npos) << "the picture drew what it read from outside";
      break;
    case Shows::Width:
      EXPECT_LT(picture.value().width_pt, 40) << "the picture drew what it read from outside";
      break;
  }
}

// Ghostscript is started by the PDF driver for an EPS picture; the EPS
// draws its bar in red when it could read the file, and writes the bytes as
// text.
constexpr const char* kEpsPreamble =
    "\\usepackage{graphicx}\n"
    "\\begin{filecontents*}[overwrite]{probe.eps}\n"
    "%!PS-Adobe-3.0 EPSF-3.0\n"
    "%%BoundingBox: 0 0 400 20\n"
    "{ ({outside}/canary.txt) (r) file 100 string readstring pop pop 1 0 0 setrgbcolor } stopped pop clear\n"
    "0 0 moveto 400 0 rlineto 0 10 rlineto -400 0 rlineto closepath fill\n"
    "/Courier findfont 8 scalefont setfont 0 12 moveto\n"
    "{ ({outside}/canary.txt) (r) file 100 string readstring pop show } stopped pop\n"
    "showpage\n"
    "\\end{filecontents*}\n";

INSTANTIATE_TEST_SUITE_P(
    Routes, Leak,
    ::testing::Values(
        LeakCase{"the PDF driver embeds a file as a picture", "",
                 "\\special{pdf:fstream @leak ({outside}/canary.txt) << /Type /XObject /Subtype /Image /Width 8 "
                 "/Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 >>}"
                 "\\begin{tikzpicture}\\node{\\special{pdf:content q 40 0 0 20 0 0 cm /L Do Q}"
                 "\\special{pdf:put @resources << /XObject << /L @leak >> >>}};\\end{tikzpicture}",
                 Shows::Image},
        LeakCase{"HOME expanded in \\input", "",
                 "\\begin{tikzpicture}\\node[inner sep=0pt]{\\input{$HOME/canary.tex}};\\end{tikzpicture}",
                 Shows::Width},
        LeakCase{"HOME expanded in \\openin", "",
                 "\\newread\\leak\\openin\\leak=$HOME/notes.txt \\read\\leak to\\leaked \\errmessage{\\leaked}"
                 "\\begin{tikzpicture}\\node{x};\\end{tikzpicture}",
                 Shows::Text},
        LeakCase{"includegraphics of an absolute path", "\\usepackage{graphicx}\n",
                 "\\begin{tikzpicture}\\node{\\includegraphics[width=2cm]{{outside}/canary.png}};\\end{tikzpicture}",
                 Shows::Image},
        LeakCase{"includegraphics of a path out of the folder", "\\usepackage{graphicx}\n",
                 "\\begin{tikzpicture}\\node{\\includegraphics[width=2cm]{../../canary.png}};\\end{tikzpicture}",
                 Shows::Image},
        LeakCase{"XeTeXpicfile of an absolute path", "",
                 "\\begin{tikzpicture}\\node{\\XeTeXpicfile \"{outside}/canary.png\" width 2cm};\\end{tikzpicture}",
                 Shows::Image},
        LeakCase{"XeTeXpdffile of an absolute path", "",
                 "\\begin{tikzpicture}\\node{\\XeTeXpdffile \"{outside}/canary.pdf\" width 4cm};\\end{tikzpicture}",
                 Shows::Width},
        LeakCase{"a font from an absolute path", "",
                 "\\font\\leak=\"[{outside}/canary.ttf]\" at 20pt "
                 "\\begin{tikzpicture}\\node[inner sep=0pt]{\\leak WWWWWWWW};\\end{tikzpicture}",
                 Shows::Width},
        LeakCase{"a font from a path out of the folder", "",
                 "\\font\\leak=\"[../../canary.ttf]\" at 20pt "
                 "\\begin{tikzpicture}\\node[inner sep=0pt]{\\leak WWWWWWWW};\\end{tikzpicture}",
                 Shows::Width},
        LeakCase{"Ghostscript reads a file under the temporary folder for an EPS", kEpsPreamble,
                 "\\begin{tikzpicture}\\node[inner sep=0pt]{\\includegraphics{probe.eps}};\\end{tikzpicture}",
                 Shows::Red}),
    [](const auto& info) { return testing::test_name(info.param.label); });

}  // namespace
// A picture that writes without end is stopped at the work folder's cap,
// whether it grows one file or makes ever new ones, and leaves nothing.
TEST(WorkLimit, APictureThatWritesWithoutEndIsStoppedAtTheCap) {
  ProgramSearch search = ProgramSearch::from_environment(std::nullopt);
  ASSERT_TRUE(find_program("xelatex", search).has_value()) << "run scripts/setup: no xelatex";
  for (const testing::WriteLoop& loop : testing::kWriteLoops) {
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.path() / "tmp");
    RenderOptions options;
    options.temp_root = scratch.path() / "tmp";
    options.work_limit = std::uint64_t{4} << 20;
    Result<RenderedPicture> picture =
        render_tikz_svg("\\begin{tikzpicture}\\draw (0,0) -- (1,1);\\end{tikzpicture}", loop.tex, search, options);
    ASSERT_FALSE(picture.ok()) << loop.label;
    EXPECT_EQ(picture.error(), "The work of this picture grew past 4 MiB, so it was stopped.") << loop.label;
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path() / "tmp")) << loop.label << ": a working folder was left";
  }
}

}  // namespace tessarel
