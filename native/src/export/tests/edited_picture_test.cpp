// The page's `\adjustbox` writer of an edited picture, set by the real
// XeLaTeX (confined, as every TeX run) in a standalone document around a
// picture 200 by 100 pixels whose top-left quarter is red. CTest writes the
// sources and the picture first (TESSAREL_EXPORT_FIXTURES names their
// folder). `pdfinfo`'s page size gives the box's shape; `pdftoppm`'s pixels
// show in which quarter the turn and the mirror put the red corner. The
// shapes and quarters below are worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "export/compile_tex_pdf.h"
#include "process/run_hidden.h"
#include "process/tests/scratch_folder.h"

namespace tessarel {
namespace {

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Case {
  const char* name;
  /// Width ÷ height of the set box.
  double aspect;
  /// Whether each quarter is red: top left, top right, bottom left, bottom right.
  std::array<bool, 4> red;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

/// A binary PPM (P6) as pdftoppm writes it: the colour at (x, y) fractions.
struct Pixels {
  int width = 0;
  int height = 0;
  std::string data;
  std::array<unsigned char, 3> at(double fx, double fy) const {
    const int x = static_cast<int>(fx * width);
    const int y = static_cast<int>(fy * height);
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {static_cast<unsigned char>(data[i]), static_cast<unsigned char>(data[i + 1]), static_cast<unsigned char>(data[i + 2])};
  }
};

std::optional<Pixels> read_ppm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int max = 0;
  Pixels p;
  in >> magic >> p.width >> p.height >> max;
  if (magic != "P6" || max != 255 || p.width <= 0 || p.height <= 0) return std::nullopt;
  in.get();
  p.data.assign(std::istreambuf_iterator<char>(in), {});
  if (p.data.size() < static_cast<std::size_t>(p.width) * p.height * 3) return std::nullopt;
  return p;
}

class EditedPicture : public ::testing::TestWithParam<Case> {};

TEST_P(EditedPicture, IsCutTurnedAndMirroredAsThePageDrawsIt) {
  const char* folder = std::getenv("TESSAREL_EXPORT_FIXTURES");
  ASSERT_NE(folder, nullptr) << "run through CTest, which writes the sources first";
  const std::filesystem::path dir(folder);
  const std::filesystem::path source = dir / ("picture-" + std::string(GetParam().name) + ".tex");
  ASSERT_TRUE(std::filesystem::exists(source)) << source;

  testing::ScratchFolder scratch;
  const std::filesystem::path dest = scratch.path() / "out.pdf";
  ProgramSearch search = ProgramSearch::from_environment(std::nullopt);
  CompileTexPdfArgs args{{{"document.tex", read(source), std::nullopt}, {"corner.png", std::nullopt, read(dir / "corner.png.url")}},
                         "document.tex",
                         dest.string()};
  Status done = compile_tex_pdf(args, search);
  ASSERT_TRUE(done.ok()) << done.error();

  std::optional<std::filesystem::path> pdfinfo = find_program("pdfinfo", search);
  std::optional<std::filesystem::path> pdftoppm = find_program("pdftoppm", search);
  ASSERT_TRUE(pdfinfo && pdftoppm) << "run scripts/setup: no poppler-utils";
  const std::vector<std::string> info_args{dest.string()};
  Result<RunOutput> info = run_hidden(scratch.path(), *pdfinfo, info_args);
  ASSERT_TRUE(info.ok()) << info.error();
  const std::string& text = info.value().standard_output;
  const std::size_t at = text.find("Page size:");
  ASSERT_NE(at, std::string::npos) << text;
  double w = 0;
  double h = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + at, "Page size: %lf x %lf", &w, &h), 2) << text;
  EXPECT_NEAR(w, 144, 0.5) << "the box is 2 in wide, 144 PostScript points";
  EXPECT_NEAR(w / h, GetParam().aspect, 0.02 * GetParam().aspect) << w << " x " << h;

  const std::vector<std::string> ppm_args{"-r", "72", "-singlefile", dest.string(), (scratch.path() / "page").string()};
  Result<RunOutput> drawn = run_hidden(scratch.path(), *pdftoppm, ppm_args);
  ASSERT_TRUE(drawn.ok()) << drawn.error();
  std::optional<Pixels> pixels = read_ppm(read(scratch.path() / "page.ppm"));
  ASSERT_TRUE(pixels.has_value());
  const std::array<std::pair<double, double>, 4> centres{{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}};
  const char* names[] = {"top left", "top right", "bottom left", "bottom right"};
  for (std::size_t q = 0; q < 4; ++q) {
    auto [r, g, b] = pixels->at(centres[q].first, centres[q].second);
    const bool red = r > 200 && g < 60 && b < 60;
    const bool white = r > 200 && g > 200 && b > 200;
    EXPECT_TRUE(GetParam().red[q] ? red : white)
        << names[q] << " is " << int(r) << "," << int(g) << "," << int(b) << ", not " << (GetParam().red[q] ? "red" : "white");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditedPicture,
    ::testing::Values(Case{"plain", 2, {true, false, false, false}},
                      // The left half of the picture: its red top-left quarter becomes the top half.
                      Case{"cropped", 1, {true, true, false, false}},
                      // Turned clockwise, the top-left corner goes to the top right.
                      Case{"turned1", 0.5, {false, true, false, false}},
                      Case{"turned2", 2, {false, false, false, true}},
                      Case{"turned3", 0.5, {false, false, true, false}},
                      Case{"mirrored", 2, {false, true, false, false}},
                      // The right half of the turned picture is the original's top half, red on its left, turned.
                      Case{"turnedCropped", 0.25, {true, true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarel
