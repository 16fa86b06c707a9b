// The pure pieces of a render: the TeX file, the error summary of a log,
// the size of an SVG, the data URL and the JSON record.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tikz/has_hebrew.h"
#include "tikz/picture_source.h"
#include "tikz/rendered_picture.h"
#include "tikz/svg_size.h"
#include "tikz/tex_error_summary.h"

namespace tessarel {
namespace {

TEST(HasHebrew, TheWholeBlockAndNothingElse) {
  struct {
    const char* text;
    bool expected;
  } cases[] = {
      {"", false},
      {"plain", false},
      {"\xD6\x90", true},            // U+0590, first of the block
      {"\xD7\xBF", true},            // U+05FF, last of the block
      {"\xD7\xA9\xD7\x9C", true},    // shin, lamed
      {"x \xD6\xB0 y", true},        // a point (sheva) alone
      {"\xD5\xBF", false},           // U+057F, Armenian
      {"\xD8\x80", false},           // U+0600, Arabic
      {"\xEF\xAC\xA0", false},       // U+FB20, Hebrew presentation form
      {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", false},  // Arabic word
  };
  for (const auto& c : cases) EXPECT_EQ(has_hebrew(c.text), c.expected) << c.text;
}

constexpr std::string_view kHead =
    "\\documentclass[border=2pt]{standalone}\n"
    "\\usepackage{tikz}\n"
    "\\usetikzlibrary{arrows.meta,positioning,calc,shapes.geometric,shapes.misc,fit,patterns,"
    "decorations.pathmorphing,decorations.pathreplacing,matrix,intersections,through,backgrounds,"
    "automata,quotes,angles,petri,mindmap,trees,shadows,decorations.markings,decorations.text,"
    "shapes.arrows,shapes.multipart,shapes.callouts,shapes.symbols,arrows,3d,chains,spy,graphs}\n";

TEST(PictureSource, PlainPictureWithItsPreambleAsGiven) {
  EXPECT_EQ(picture_source("\\begin{tikzpicture}\\draw (0,0)--(1,1);\\end{tikzpicture}", "\\def\\a{1}"),
            std::string(kHead) +
                "\\usepackage{amsmath,amssymb}\n"
                "\\def\\a{1}\n"
                "\\begin{document}\n"
                "\\begin{tikzpicture}\\draw (0,0)--(1,1);\\end{tikzpicture}\n"
                "\\end{document}\n");
}

TEST(PictureSource, OnlyTheCodeBringsInCdXyAndHebrew) {
  // "tikzcd" in a comment counts; the same words in the preamble do not.
  EXPECT_EQ(picture_source(" % tikzcd\n\\xymatrix{a}\\node{\xD7\xA9};  ", "tikzcd \\xymatrix \xD7\xA9"),
            std::string(kHead) +
                "\\usetikzlibrary{cd}\n"
                "\\usepackage[all]{xy}\n"
                "\\usepackage{amsmath,amssymb}\n"
                "\\usepackage{fontspec}\n"
                "\\usepackage{polyglossia}\n"
                "\\setmainlanguage{english}\n"
                "\\setotherlanguage{hebrew}\n"
                "\\newfontfamily\\hebrewfont[Script=Hebrew]{Frank Ruehl CLM}\n"
                "tikzcd \\xymatrix \xD7\xA9\n"
                "\\begin{document}\n"
                " % tikzcd\n\\xymatrix{a}\\node{\xD7\xA9};  \n"
                "\\end{document}\n");
  EXPECT_EQ(picture_source("x", "tikzcd \\xymatrix \xD7\xA9"),
            std::string(kHead) + "\\usepackage{amsmath,amssymb}\ntikzcd \\xymatrix \xD7\xA9\n"
                                 "\\begin{document}\nx\n\\end{document}\n");
  // The tests are case-sensitive.
  EXPECT_EQ(picture_source("TikZCD \\XYmatrix", "").find("{cd}"), std::string::npos);
}

TEST(TexErrorSummary, ReadsTheFirstErrorAndItsLine) {
  struct {
    const char* log;
    const char* expected;
  } cases[] = {
      {"This is XeTeX\n! Undefined control sequence.\n<recently read> \\foo \n\nl.12 \\foo\n",
       "Undefined control sequence. (line 12 of the picture)"},
      {"! Undefined control sequence.\r\na\r\nb\r\nc\r\nd\r\nl.12 \\foo\r\n",
       "Undefined control sequence."},  // the "l." line is the fifth after
      {"! Undefined control sequence.\r\na\r\nb\r\nc\r\nl.12 \\foo\r\n",
       "Undefined control sequence. (line 12 of the picture)"},
      {"!!!  Emergency stop.  \nl.\n", "Emergency stop."},
      {"! One.\nl.   7\tx\n! Two.\nl.9 y\n", "One. (line 7 of the picture)"},
      {"! LaTeX Error: File `x.sty' not found.", "LaTeX Error: File `x.sty' not found."},
      {"Output written.\n  ! not at the start\n",
       "TeX could not compile the picture, and said nothing useful about why."},
      {"", "TeX could not compile the picture, and said nothing useful about why."},
      // A "!" line without words is passed over, never shown as an empty sentence.
      {"(./picture.tex\n!\n   \n? \n!'Emergency stop.\n", "'Emergency stop."},
      {"! \nl.3 x\n!!\n", "TeX could not compile the picture, and said nothing useful about why."},
  };
  for (const auto& c : cases) EXPECT_EQ(tex_error_summary(c.log), c.expected) << c.log;
}

TEST(SvgLength, ReadsTheFirstAttributeInPoints) {
  struct {
    const char* svg;
    float width, height;
  } cases[] = {
      {"<svg version='1.1' width='56.69pt' height='28.35pt' viewBox='0 0 1 1'><rect width='3pt'/>",
       56.69f, 28.35f},
      {"<svg width='56.69' height='28.35pt'>", 0, 28.35f},            // no "pt"
      {"<svg width=\"56.69pt\" height='1e1pt'>", 0, 10},              // double quotes unread
      {"<svg width='abcpt' height='28.35pt", 0, 0},                    // no number; no closing quote
      {"<svg><rect height='2pt' width='4.5pt'/>", 4.5f, 2},            // wherever it stands first
      {"<svg width='-2pt' height='infpt'>", -2, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    auto [width, height] = picture_size(c.svg);
    EXPECT_EQ(width, c.width) << c.svg;
    EXPECT_EQ(height, c.height) << c.svg;
  }
}

TEST(RenderedPicture, JsonKeysAndShortSizes) {
  nlohmann::json json = RenderedPicture{"data:image/svg+xml;base64,PHN2Zy8+", 56.69f, 28.35f};
  EXPECT_EQ(json.dump(),
            R"({"height_pt":28.35,"svg":"data:image/svg+xml;base64,PHN2Zy8+","width_pt":56.69})");
}

}  // namespace
}  // namespace tessarel
