// Every way a render can fail, with stand-ins for XeLaTeX and dvisvgm
// written as small scripts into a temporary tools folder.

#include <gtest/gtest.h>

#include "process/tests/scratch_folder.h"
#include "base/base64.h"
#include "process/tests/stand_in_sandbox.h"
#include "tikz/render_tikz_svg.h"

namespace tessarel {
namespace {

using namespace std::chrono_literals;
using testing::read_file;
using testing::ScratchFolder;

constexpr const char* kPicture = "\\begin{tikzpicture}\\draw (0,0) -- (1,1);\\end{tikzpicture}";
constexpr const char* kMakesPdf = "printf '%%PDF-1.5' > picture.pdf";
// The sizes carry a "pt" suffix, and an XML declaration comes before the root element, so a
// successful render has to cope with both.
constexpr const char* kSvg =
    "<?xml version='1.0' encoding='UTF-8'?>\n<svg version='1.1' width='56.69pt' height='28.35pt' "
    "viewBox='0 -28.35 56.69 28.35'>\n<path d='M0 0H10'/>\n</svg>\n";

/// A tools folder, a folder for working folders and the search that finds
/// only what the test puts in the tools folder.
class FakeTex : public ::testing::Test {
protected:
  std::filesystem::path tools() const { return scratch.path() / "tools"; }
  std::filesystem::path temp_root() const { return scratch.path() / "tmp"; }
  ProgramSearch search() const { return ProgramSearch{tools(), "", std::nullopt}; }

  // The limit is generous for rows that should finish; the rows that must time out pass 500ms. The
  // temp root is only named here, not created, so a render that fails early may leave it absent.
  RenderOptions options(std::chrono::milliseconds limit = 20s) const {
    RenderOptions result;
    result.time_limit = limit;
    result.temp_root = temp_root();
    result.confinement = testing::pass_through_sandbox(scratch);
    return result;
  }

  /// No working folder is left behind (none may even have been made).
  bool no_work_folder_left() const {
    // The overload with an error code does not throw, and a missing temp root counts as nothing
    // left. The second test runs only when the folder exists.
    std::error_code error;
    return !std::filesystem::exists(temp_root(), error) || std::filesystem::is_empty(temp_root());
  }

  // GoogleTest builds a new fixture object for each test and each table row, so scripts written
  // for one row are not found by the next.
  ScratchFolder scratch;
};

struct FailureCase {
  // More than a name: the test body matches on this text to decide which error kind and which
  // program to expect, so rewording a label can change what its row checks.
  const char* label;
  const char* xelatex;  // script body, or nullptr for no program
  const char* dvisvgm;
  const char* code;
  std::chrono::milliseconds limit;
  const char* expected;  // "{tools}" stands for the tools folder
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class FailureTable : public FakeTex, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTable, AnswersTheErrorAndLeavesNoFolder) {
  const FailureCase& c = GetParam();
  // A null body writes no script, so the search finds no such program. An empty string would still
  // write one.
  if (c.xelatex) scratch.script("tools/xelatex", c.xelatex);
  if (c.dvisvgm) scratch.script("tools/dvisvgm", c.dvisvgm);
  std::string expected = c.expected;
  // Replaces the first "{tools}" only; 7 is the length of that marker. Expected texts without it
  // stay as they are.
  if (std::size_t at = expected.find("{tools}"); at != std::string::npos)
    expected.replace(at, 7, tools().string());

  Result<RenderedPicture> picture = render_tikz_svg(c.code, std::nullopt, search(), options(c.limit));
  ASSERT_FALSE(picture.ok());
  EXPECT_EQ(picture.error(), expected);
  // A missing program, or one that cannot be started, is a kind of its own,
  // so the page can tell it without reading the words.
  const std::string_view label = c.label;
  // "no XeLaTeX reported before no dvisvgm" matches by its start and "dvisvgm cannot start" by its
  // end. "XeLaTeX never ends" matches nothing, so its failure must have some other code.
  const bool program_missing = label.starts_with("no XeLaTeX") || label == "no dvisvgm" || label.ends_with("cannot start");
  EXPECT_EQ(picture.failure().code == ErrorCode::program_missing, program_missing);
  // The condition looks at the start of the label or the whole of it. The row with both programs
  // absent therefore expects "xelatex", although its label also mentions dvisvgm.
  if (program_missing)
    EXPECT_EQ(picture.failure().program, label.starts_with("dvisvgm") || label == "no dvisvgm" ? "dvisvgm" : "xelatex");
  EXPECT_TRUE(no_work_folder_left());
}

// Several rows without a PDF end with exit status 0, so it is the absent file that makes the
// render fail, not the status. The rows also fix where the message comes from: picture.log first,
// then the program's own output when the log is absent or is not UTF-8. In the scripts, \047 is a
// single quote and \377 a byte that never occurs in UTF-8. In the first log, "l.12" is the third
// line after the "!" line, inside the four that are searched.
INSTANTIATE_TEST_SUITE_P(
    Rows, FailureTable,
    ::testing::Values(
        FailureCase{"blank code", "exit 0", "exit 0", " \n\t \r\n ", 20s,
                    "There is no picture to draw yet."},
        FailureCase{"no XeLaTeX reported before no dvisvgm", nullptr, nullptr, kPicture, 20s,
                    "XeLaTeX is not installed, so a picture cannot be drawn. The document still "
                    "opens and shows the pictures it already has."},
        FailureCase{"no dvisvgm", kMakesPdf, nullptr, kPicture, 20s,
                    "`dvisvgm` is not installed (it comes with TeX Live), so a picture cannot be "
                    "drawn."},
        FailureCase{"XeLaTeX cannot start", "#!/no/such/shell", "exit 0", kPicture, 20s,
                    "Could not run {tools}/xelatex: No such file or directory"},
        FailureCase{"dvisvgm cannot start", kMakesPdf, "#!/no/such/shell", kPicture, 20s,
                    "Could not run {tools}/dvisvgm: No such file or directory"},
        FailureCase{"no PDF: the message with its line",
                    "printf 'This is XeTeX\\n! Undefined control sequence.\\n<recently read> "
                    "\\\\foo \\n\\nl.12 \\\\foo\\n' > picture.log; exit 1",
                    "exit 0", kPicture, 20s, "Undefined control sequence. (line 12 of the picture)"},
        FailureCase{"no PDF: the message alone",
                    "printf '! LaTeX Error: File `nosuch.sty'\"'\"' not found.\\n' > picture.log",
                    "exit 0", kPicture, 20s, "LaTeX Error: File `nosuch.sty' not found."},
        FailureCase{"no PDF: a log without an error line",
                    "printf 'Transcript written.\\n' > picture.log", "exit 0", kPicture, 20s,
                    "TeX could not compile the picture, and said nothing useful about why."},
        FailureCase{"no PDF and no log: XeLaTeX's own output",
                    "printf '! Emergency stop.\\n<*> picture.tex\\nl.3 \\\\bad\\n'", "exit 0",
                    kPicture, 20s, "Emergency stop. (line 3 of the picture)"},
        FailureCase{"no PDF and a log that is not UTF-8: XeLaTeX's own output",
                    "printf '! Bad \\377 log.\\n' > picture.log; echo '! Said on the terminal.'",
                    "exit 0", kPicture, 20s, "Said on the terminal."},
        FailureCase{"no SVG", kMakesPdf, "echo 'processing PDF file'; exit 0", kPicture, 20s,
                    "The picture compiled but could not be converted: No such file or directory"},
        FailureCase{"an SVG that is not UTF-8", kMakesPdf,
                    "printf '<svg width=\\047\\377pt\\047/>' > picture.svg", kPicture, 20s,
                    "The picture compiled but could not be converted: it is not valid UTF-8 text"},
        FailureCase{"XeLaTeX never ends", "while :; do sleep 1; done", "exit 0", kPicture, 500ms,
                    "{tools}/xelatex was stopped because it ran longer than 0.5 seconds."},
        FailureCase{"dvisvgm never ends", kMakesPdf, "sleep 1000", kPicture, 500ms,
                    "{tools}/dvisvgm was stopped because it ran longer than 0.5 seconds."}),
    [](const auto& info) { return testing::test_name(info.param.label); });

TEST_F(FakeTex, AWorkingFolderThatCannotBeMade) {
  scratch.script("tools/xelatex", kMakesPdf);
  scratch.script("tools/dvisvgm", "exit 0");
  // A regular file at "tmp" makes it impossible to create "tmp/inside", which gives the system's
  // "Not a directory". Both programs exist, so the failure cannot come from the search.
  scratch.write("tmp", "a file where the folder would go");
  RenderOptions blocked = options();
  blocked.temp_root = temp_root() / "inside";
  Result<RenderedPicture> picture = render_tikz_svg(kPicture, "", search(), blocked);
  ASSERT_FALSE(picture.ok());
  EXPECT_EQ(picture.error(), "Could not make a working directory: Not a directory");
}

// The stand-in XeLaTeX records what it was given: its arguments, the TeX
// file, the restrictions in its environment and its private folder.
TEST_F(FakeTex, ASuccessfulRenderWithWhatTheProgramsWereGiven) {
  // Lies beside the temp root, not inside it, so the records outlive the working folder, which
  // must be gone by the end.
  std::filesystem::path seen = scratch.path() / "seen";
  std::filesystem::create_directories(seen);
  // This program sits in "tools/bin" and dvisvgm directly in "tools", so the render succeeds only
  // if the search covers both places. The script uses "picture.tex" and "." and so depends on
  // being started inside the working folder.
  scratch.script("tools/bin/xelatex",
                 "printf '%s|' \"$@\" > '" + (seen / "arguments").string() + "'\n" +
                     "cp picture.tex '" + seen.string() + "/'\n" +
                     "echo \"$openin_any $openout_any\" > '" + (seen / "environment").string() + "'\n" +
                     "stat -c %a . > '" + (seen / "mode").string() + "'\n" + kMakesPdf);
  // The SVG text contains single quotes, which would end a quoted shell string, so the script
  // copies it from a file.
  scratch.write("svg", kSvg);
  scratch.script("tools/dvisvgm", "printf '%s|' \"$@\" > '" + (seen / "svg arguments").string() +
                                      "'\ncp '" + (scratch.path() / "svg").string() + "' picture.svg");

  Result<RenderedPicture> picture =
      render_tikz_svg("\\node{a};", "\\usepackage{xcolor}", search(), options());
  ASSERT_TRUE(picture.ok()) << picture.error();
  // The data URL must hold the converter's file byte for byte, XML declaration included.
  EXPECT_EQ(picture.value().svg, "data:image/svg+xml;base64," + base64_encode(kSvg));
  // Compared exactly: "56.69pt" must give the same float as the literal, so a unit conversion on
  // the way would show.
  EXPECT_EQ(picture.value().width_pt, 56.69f);
  EXPECT_EQ(picture.value().height_pt, 28.35f);
  // The shell's printf repeats its format for each argument, so every "|" ends one argument. An
  // argument that was split, added or moved changes the string.
  EXPECT_EQ(read_file(seen / "arguments"),
            "-interaction=nonstopmode|-halt-on-error|-no-shell-escape|picture.tex|");
  EXPECT_EQ(read_file(seen / "svg arguments"), "--pdf|--no-fonts|--exact|-o|picture.svg|picture.pdf|");
  // "p" is the paranoid level of TeX's file restrictions, here for reading and for writing.
  EXPECT_EQ(read_file(seen / "environment"), "p p\n");
  // Only the owner may enter, list or change the working folder.
  EXPECT_EQ(read_file(seen / "mode"), "700\n");
  std::string tex = read_file(seen / "picture.tex");
  // The extra preamble must come directly before the document begins, and the code must stand
  // alone between the begin and end lines.
  EXPECT_NE(tex.find("\\usepackage{xcolor}\n\\begin{document}\n\\node{a};\n\\end{document}\n"),
            std::string::npos);
  EXPECT_TRUE(no_work_folder_left());
}

// A TeX that talks a lot on both outputs must neither stall nor lose the
// picture.
TEST_F(FakeTex, AMegabyteOnEachOutputDoesNotStall) {
  // A pipe holds far less than a megabyte. A reader that drained one stream to its end before
  // turning to the other would leave the script blocked on a write, and the render would run into
  // its time limit.
  scratch.script("tools/xelatex",
                 "head -c 1048576 /dev/zero | tr '\\0' e >&2\n"
                 "head -c 1048576 /dev/zero | tr '\\0' o\n"
                 "head -c 1048576 /dev/zero | tr '\\0' E >&2\n" +
                     std::string(kMakesPdf));
  scratch.write("svg", kSvg);
  // The copy comes after both megabytes, so picture.svg appears only once neither write is
  // blocked. The zero bytes also show that output which is not text does no harm.
  scratch.script("tools/dvisvgm", "head -c 1048576 /dev/zero >&2; head -c 1048576 /dev/zero; cp '" +
                                      (scratch.path() / "svg").string() + "' picture.svg");
  Result<RenderedPicture> picture = render_tikz_svg(kPicture, std::nullopt, search(), options(30s));
  ASSERT_TRUE(picture.ok()) << picture.error();
  EXPECT_EQ(picture.value().width_pt, 56.69f);
  EXPECT_TRUE(no_work_folder_left());
}

}  // namespace
}  // namespace tessarel
