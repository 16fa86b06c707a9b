// compile_tex_pdf with the real XeLaTeX the setup installs, and with fake
// ones where only the command line and the folder matter.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "export/compile_tex_pdf.h"
#include "process/tests/scratch_folder.h"
#include "process/tests/stand_in_sandbox.h"

namespace tessarel {
namespace {

using testing::ScratchFolder;

// A whole document with one printed line, so that a real run has a page to write. The fake runs
// that use it end before anything reads it.
constexpr const char* kHello =
    "\\documentclass{article}\n\\begin{document}\nHello, \\LaTeX.\n\\end{document}\n";

// Binary mode keeps the bytes as they lie on disk. A file that cannot be opened reads as an empty
// string, so a missing file fails the comparison in the test instead of throwing.
std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folder itself must exist: `is_empty` throws for a missing path, which is why the fixture
// makes `temp` before each test.
bool folder_is_empty(const std::filesystem::path& path) {
  return std::filesystem::is_empty(path);
}

ProgramSearch real_search() { return ProgramSearch::from_environment(std::nullopt); }

// Sets the path to the test's own folder alone, so that the fake in it is the XeLaTeX found.
// NoXeLaTeXMakesNoFolder relies on an installed one staying out of sight.
ProgramSearch search_in(const std::filesystem::path& bin) {
  ProgramSearch search;
  search.path = bin.string();
  return search;
}

// The stem names the PDF and the log that TeX leaves, so it has to match TeX's own choice. Only
// the last extension goes ("a.b.tex" gives "a.b"), a leading dot starts no extension, and folders
// are dropped. An empty name, or one that is not valid UTF-8, falls back to "document".
TEST(StemOfMain, FollowsTheFileName) {
  EXPECT_EQ(main_stem("document.tex"), "document");
  EXPECT_EQ(main_stem("report.tex"), "report");
  EXPECT_EQ(main_stem("report"), "report");
  EXPECT_EQ(main_stem("a.b.tex"), "a.b");
  EXPECT_EQ(main_stem(".x"), ".x");
  EXPECT_EQ(main_stem("sub/inner.tex"), "inner");
  EXPECT_EQ(main_stem(""), "document");
  EXPECT_EQ(main_stem("\xff\xfe.tex"), "document");
}

// Both slashes separate parts on every platform, and a ".." part counts even where the path would
// come back inside, as in "a\..\b". A drive letter, a leading slash of either kind and an empty
// name count too.
TEST(NamesOutsideTheFolder, AreRecognised) {
  for (const char* name : {"../../x.tex", "..", "a/../../b", "a\\..\\b", "/etc/passwd", "\\x.tex", "C:x.tex",
                           "C:\\x.tex", ""})
    EXPECT_TRUE(leaves_folder(name)) << name;
  // Two dots inside a longer part, as in "a..b.png", are no step upwards, and a leading "./" stays
  // in the folder.
  for (const char* name : {"document.tex", "fonts/Amiri-Regular.ttf", "fonts\\a.ttf", "a..b.png", "./x.tex"})
    EXPECT_FALSE(leaves_folder(name)) << name;
}

TEST(StopReason, TakesTheBangLineAndTwoAfterElseTheLastFour) {
  // The blank line after "l.3 \foo" is the second of the two lines taken; it adds nothing to the
  // result, and "more" is already too far down.
  EXPECT_EQ(tex_stop_reason("This is XeTeX\n(./document.tex\n! Undefined control sequence.\nl.3 \\foo\n\n"
                            "more\nand more\n"),
            "! Undefined control sequence. l.3 \\foo");
  // With no line that starts with a bang, the last four of the six lines are joined by spaces.
  EXPECT_EQ(tex_stop_reason("one\ntwo\nthree\nfour\nfive\nsix\n"), "three four five six");
  // A bang line at the very end, with nothing after it, is given alone.
  EXPECT_EQ(tex_stop_reason("! Emergency stop.\n"), "! Emergency stop.");
}

TEST(Arguments, AreReadByTheirKeys) {
  Result<CompileTexPdfArgs> args = read_compile_tex_pdf_args(nlohmann::json::parse(
      R"({"files":[{"name":"document.tex","text":"x"},{"name":"a.png","data_url":"data:,y"}],)"
      R"("main":"document.tex","dest":"/tmp/out.pdf"})"));
  ASSERT_TRUE(args.ok()) << args.error();
  // The size is asserted first because the lines below index into the list.
  ASSERT_EQ(args.value().files.size(), 2u);
  EXPECT_EQ(*args.value().files[0].text, "x");
  // A file that came with only a data URL leaves `text` unset, not empty; an empty text would be
  // contents of its own.
  EXPECT_FALSE(args.value().files[1].text.has_value());
  EXPECT_EQ(*args.value().files[1].data_url, "data:,y");
  EXPECT_EQ(args.value().dest, "/tmp/out.pdf");

  Result<CompileTexPdfArgs> missing = read_compile_tex_pdf_args(nlohmann::json::parse(R"({"files":[],"main":"x"})"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            "invalid args `dest` for command `compile_tex_pdf`: command compile_tex_pdf missing required key dest");
}

// Runs compile_tex_pdf against a shell script that each test writes as bin/xelatex. `dest` and the
// scripts' records lie beside `temp`, not in it, so anything found in `temp` after a run is a
// working folder left behind.
class FakeTex : public ::testing::Test {
protected:
  // Declared before the paths, since members are initialised in order and the three below are
  // built from it.
  ScratchFolder scratch;
  std::filesystem::path bin = scratch.path() / "bin";
  std::filesystem::path temp = scratch.path() / "temp";
  std::filesystem::path dest = scratch.path() / "out.pdf";

  void SetUp() override { std::filesystem::create_directories(temp); }

  /// The fake programs write their records outside the work folder, so
  /// they run through a sandbox that passes them through.
  CompileOptions options() const {
    CompileOptions o;
    o.temp_root = temp;
    o.confinement = testing::pass_through_sandbox(scratch);
    return o;
  }
};

// The second listing holds the report.pdf of the first run, which shows that both runs share one
// folder.
TEST_F(FakeTex, WritesEveryFileAndRunsTwiceWithTheSafeCommandLine) {
  // The fake XeLaTeX records its arguments, environment and the folder's
  // files beside the run, then makes the PDF.
  const std::filesystem::path record = scratch.path() / "record";
  // The record is appended to, so it keeps both runs in order, and `sort` makes the listing
  // independent of the file system. The shell's printf turns each doubled percent sign into one,
  // so the PDF ends in a plain %%EOF line.
  scratch.script("bin/xelatex", "echo \"$@ | $openin_any $openout_any $MKTEXTFM\" >> '" + record.string() +
                                    "'\nfind . -type f | sort >> '" + record.string() +
                                    "'\ncat b.txt >> '" + record.string() + "'\nprintf '%%PDF-1.5\\n%%%%EOF\\n' > report.pdf\n");
  // Contents come in three ways: as text, as a data URL, and as both, where the text is written
  // and the URL ignored.
  CompileTexPdfArgs args{{{"report.tex", std::string("source"), std::nullopt},
                          {"fonts/Amiri.ttf", std::nullopt, std::string("data:font/ttf;base64,aGk=")},
                          {"b.txt", std::string("text wins"), std::string("data:,ignored")}},
                         "report.tex",
                         dest.string()};
  Status done = compile_tex_pdf(args, search_in(bin), options());
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(read(dest), "%PDF-1.5\n%%EOF\n");
  const std::string line = "-interaction=nonstopmode -halt-on-error -no-shell-escape report.tex | p p 0\n";
  // b.txt has no line end, so the second run's command line follows "text wins" directly.
  EXPECT_EQ(read(record), line + "./b.txt\n./fonts/Amiri.ttf\n./report.tex\ntext wins" +  // first run
                              line + "./b.txt\n./fonts/Amiri.ttf\n./report.pdf\n./report.tex\ntext wins");
  EXPECT_TRUE(folder_is_empty(temp));
}

// Given bare, this name would be read by XeLaTeX as the option that allows shell commands. The
// "./" in front makes it a file name.
TEST_F(FakeTex, AMainThatLooksLikeAnOptionIsNamedFromTheFolder) {
  const std::filesystem::path record = scratch.path() / "record";
  // `$4` is the main file, after the three fixed options. The name has no extension, so the PDF's
  // name is the whole of it with ".pdf" added.
  scratch.script("bin/xelatex", "echo \"$4\" >> '" + record.string() + "'\nprintf '%%PDF-1.5\\n%%%%EOF' > ./-shell-escape.pdf\n");
  CompileTexPdfArgs args{{{"-shell-escape", std::string("x"), std::nullopt}}, "-shell-escape", dest.string()};
  Status done = compile_tex_pdf(args, search_in(bin), options());
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(read(record), "./-shell-escape\n./-shell-escape\n");
}

// `file` is added after a sound document.tex, and `error` is the whole message, compared exactly.
struct RefusedCase {
  const char* label;
  TexFile file;
  std::string error;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failed case
// instead of the struct's raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.label; }

// FakeTex is a plain fixture, so the parameter comes in through WithParamInterface, which adds
// GetParam without a second Test base.
class RefusedFile : public FakeTex, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFile, EndsTheCompilationBeforeXeLaTeXAndLeavesNoFolder) {
  const std::filesystem::path ran = scratch.path() / "ran";
  // The fake only leaves a mark, so a missing `ran` proves that it was not started.
  scratch.script("bin/xelatex", "touch '" + ran.string() + "'\n");
  scratch.write("out.pdf", "old");
  CompileTexPdfArgs args{{{"document.tex", std::string("x"), std::nullopt}, GetParam().file},
                         "document.tex",
                         dest.string()};
  Status done = compile_tex_pdf(args, search_in(bin), options());
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), GetParam().error);
  EXPECT_FALSE(std::filesystem::exists(ran));
  // A working folder lies directly in `temp`, so "../../x.tex" from there would land here, beside
  // `temp`.
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "x.tex"));
  EXPECT_TRUE(folder_is_empty(temp));
  EXPECT_EQ(read(dest), "old");
}

// The last case has a URL without a comma. Its message says "a file" because it comes from the
// data URL reader, which is not told the name. The labels become test names, so they keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    ::testing::Values(
        RefusedCase{"climbs_out", {"../../x.tex", std::string("x"), std::nullopt},
                    "A file of the document is named outside its folder: ../../x.tex"},
        RefusedCase{"drive", {"C:x.tex", std::string("x"), std::nullopt},
                    "A file of the document is named outside its folder: C:x.tex"},
        RefusedCase{"backslash_root", {"\\x.tex", std::string("x"), std::nullopt},
                    "A file of the document is named outside its folder: \\x.tex"},
        RefusedCase{"absolute", {"/tmp/x.tex", std::string("x"), std::nullopt},
                    "A file of the document is named outside its folder: /tmp/x.tex"},
        RefusedCase{"no_contents", {"a.png", std::nullopt, std::nullopt}, "a.png came without its contents"},
        RefusedCase{"no_comma", {"a.png", std::nullopt, std::string("data:image/png")},
                    "a file came without its contents"}),
    [](const auto& info) { return std::string(info.param.label); });

// XeTeX ends with 0 even when its driver could not finish the PDF: an empty
// or cut PDF is no success, and the previous one stays.
TEST_F(FakeTex, APdfCutShortIsNotHandedOn) {
  scratch.write("out.pdf", "old");
  // The first script leaves an empty file, the second a PDF that starts well but has no %%EOF, the
  // third no file at all, where the system's own message is passed on.
  for (auto [made, expected] :
       {std::pair{": > document.pdf", "Could not write the PDF: XeLaTeX left it incomplete"},
        std::pair{"printf '%%PDF-1.5\\n1 0 obj' > document.pdf", "Could not write the PDF: XeLaTeX left it incomplete"},
        std::pair{"exit 0", "Could not write the PDF: No such file or directory"}}) {
    // Each round replaces the script, while "old" is written just once, before the loop, and has
    // to outlast all three.
    scratch.script("bin/xelatex", made);
    CompileTexPdfArgs args{{{"document.tex", std::string("x"), std::nullopt}}, "document.tex", dest.string()};
    Status done = compile_tex_pdf(args, search_in(bin), options());
    ASSERT_FALSE(done.ok()) << made;
    EXPECT_EQ(done.error(), expected) << made;
    EXPECT_EQ(read(dest), "old");
    EXPECT_TRUE(folder_is_empty(temp));
  }
}

// A XeLaTeX that is found but cannot be started is named as XeLaTeX, not by
// its path, and is a missing program like an absent one.
TEST_F(FakeTex, AXeLaTeXThatCannotStartIsAMissingProgram) {
  // The script is there and is found, but its interpreter is not, so starting it fails with the
  // system's "No such file or directory".
  scratch.script("bin/xelatex", "#!/no/such/shell");
  CompileTexPdfArgs args{{{"document.tex", std::string(kHello), std::nullopt}}, "document.tex", dest.string()};
  Status done = compile_tex_pdf(args, search_in(bin), options());
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "Could not run XeLaTeX: No such file or directory");
  // Code and program are the same as in NoXeLaTeXMakesNoFolder, so a caller can treat both alike
  // whatever the message says.
  EXPECT_EQ(done.failure().code, ErrorCode::program_missing);
  EXPECT_EQ(done.failure().program, "xelatex");
  EXPECT_TRUE(folder_is_empty(temp));
}

// A document with nothing that prints: XeTeX ends well, says so in its log
// and writes no PDF. That is told as it is, not as a failed write.
TEST_F(FakeTex, ADocumentWithNoPageSaysSo) {
  scratch.write("out.pdf", "old");
  // The sentence goes to the log, which is named after the main file's stem. Without it, the
  // missing PDF would be reported as in the last case of APdfCutShortIsNotHandedOn.
  scratch.script("bin/xelatex", "printf 'No pages of output.\\n' > document.log");
  CompileTexPdfArgs args{{{"document.tex", std::string("x"), std::nullopt}}, "document.tex", dest.string()};
  Status done = compile_tex_pdf(args, search_in(bin), options());
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), kNoPages);
  EXPECT_EQ(read(dest), "old");
  EXPECT_TRUE(folder_is_empty(temp));
}

TEST_F(FakeTex, NoXeLaTeXMakesNoFolder) {
  // No script is written here, so the search folder is made by hand and stays empty.
  std::filesystem::create_directories(bin);
  CompileTexPdfArgs args{{{"document.tex", std::string(kHello), std::nullopt}}, "document.tex", dest.string()};
  Status done = compile_tex_pdf(args, search_in(bin), options());
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "XeLaTeX is needed for a PDF through LaTeX, and it is not installed.");
  EXPECT_EQ(done.failure().code, ErrorCode::program_missing);
  EXPECT_EQ(done.failure().program, "xelatex");
  EXPECT_TRUE(folder_is_empty(temp));
}

TEST_F(FakeTex, AFailedRunIsNotRepeatedAndFallsBackToTheOutput) {
  const std::filesystem::path record = scratch.path() / "record";
  // The single "run" in the record shows that a failed first run ends the compilation. The fake
  // writes no log, so the reason comes from what it printed: five lines without a bang, of which
  // the last four are kept.
  scratch.script("bin/xelatex", "echo run >> '" + record.string() + "'\nprintf 'a\\nb\\nc\\nd\\ne\\n'\nexit 1\n");
  CompileTexPdfArgs args{{{"document.tex", std::string("x"), std::nullopt}}, "document.tex", dest.string()};
  Status done = compile_tex_pdf(args, search_in(bin), options());
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "LaTeX stopped: b c d e");
  EXPECT_EQ(read(record), "run\n");
  EXPECT_FALSE(std::filesystem::exists(dest));
  EXPECT_TRUE(folder_is_empty(temp));
}

class RealTex : public FakeTex {
protected:
  /// The real programs run in the real sandbox.
  CompileOptions options() const {
    // This hides FakeTex::options, which is not virtual; the tests below get this one because they
    // call it from a class derived from RealTex.
    CompileOptions o = FakeTex::options();
    o.confinement.reset();
    return o;
  }

  void SetUp() override {
    // The override replaces the base's SetUp, so it has to call it for `temp` to exist. A failed
    // ASSERT here keeps the test's body from running.
    FakeTex::SetUp();
    ASSERT_TRUE(find_program("xelatex", real_search()).has_value()) << "run scripts/setup: no xelatex";
  }
};

TEST_F(RealTex, SetsAPdfAndReplacesTheOldOne) {
  scratch.write("out.pdf", "old");
  CompileTexPdfArgs args{{{"document.tex", std::string(kHello), std::nullopt}}, "document.tex", dest.string()};
  Status done = compile_tex_pdf(args, real_search(), options());
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_TRUE(read(dest).starts_with("%PDF"));
  EXPECT_TRUE(folder_is_empty(temp));
}

TEST_F(RealTex, AnUndefinedCommandStopsWithTheLogsWords) {
  CompileTexPdfArgs args{
      {{"report.tex", std::string("\\documentclass{article}\n\\begin{document}\n\\nosuchthing\n\\end{document}\n"),
        std::nullopt}},
      "report.tex",
      dest.string()};
  Status done = compile_tex_pdf(args, real_search(), options());
  ASSERT_FALSE(done.ok());
  // "l.3" is the third line of the source, where the unknown command stands. Only the start is
  // compared, because what follows is TeX's own wording.
  EXPECT_TRUE(done.error().starts_with("LaTeX stopped: ! Undefined control sequence. l.3 \\nosuchthing"))
      << done.error();
  EXPECT_FALSE(std::filesystem::exists(dest));
  EXPECT_TRUE(folder_is_empty(temp));
}

TEST_F(RealTex, ASourceThatLoopsIsStoppedAtTheLimit) {
  // The macro expands to itself without growing, so TeX meets no limit of its own and only the
  // time limit ends the run.
  CompileTexPdfArgs args{{{"document.tex", std::string("\\def\\x{\\x}\\x\n"), std::nullopt}},
                         "document.tex",
                         dest.string()};
  CompileOptions o = options();
  o.time_limit = std::chrono::seconds(3);
  Status done = compile_tex_pdf(args, real_search(), o);
  ASSERT_FALSE(done.ok());
  EXPECT_NE(done.error().find("was stopped because it ran longer than 3 seconds."), std::string::npos)
      << done.error();
  EXPECT_FALSE(std::filesystem::exists(dest));
  EXPECT_TRUE(folder_is_empty(temp));
}

// A file that TeX cannot open is an error, and -halt-on-error makes that a failed run. The test
// pins the stop, not what kept the file away: the sandbox is on here as well as TeX's own limits.
TEST_F(RealTex, ReadingAFileOutsideTheFolderIsRefusedByTeX) {
  const std::filesystem::path secret = scratch.path() / "secret.tex";
  scratch.write("secret.tex", "SECRET");
  CompileTexPdfArgs args{{{"document.tex",
                           "\\documentclass{article}\n\\begin{document}\n\\input{" + secret.string() +
                               "}\n\\end{document}\n",
                           std::nullopt}},
                         "document.tex",
                         dest.string()};
  Status done = compile_tex_pdf(args, real_search(), options());
  ASSERT_FALSE(done.ok());
  EXPECT_TRUE(done.error().starts_with("LaTeX stopped: ")) << done.error();
}

}  // namespace
}  // namespace tessarel
