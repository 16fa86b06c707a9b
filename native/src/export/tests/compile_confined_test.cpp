// A shared document is hostile input: every way known to make XeLaTeX, its
// PDF driver or Ghostscript put a file from outside the working folder into
// the PDF, each tried against a canary file whose words must show up in no
// answer and nowhere in the PDF (its bytes, and its text as pdftotext reads
// it). TeX's own limits (`openin_any`) stop none of these; the sandbox does.
// Runs the real programs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "export/compile_tex_pdf.h"
#include "process/run_hidden.h"
#include "process/tests/canary_files.h"
#include "process/tests/scratch_folder.h"
#include "process/tests/write_loops.h"

namespace tessarel {
namespace {

using testing::CanaryFiles;
using testing::kTexExamples;
using testing::read_file;
using testing::ScratchFolder;

/// The first word of every canary file: the documents never write it, and
/// a page that cuts the canary's line short still shows it.
constexpr const char* kCanary = "CANARY";

std::string document(std::string_view preamble, std::string_view body) {
  return "\\documentclass{article}\n" + std::string(preamble) + "\\begin{document}\nAn ordinary looking paper.\n" +
         std::string(body) + "\n\\end{document}\n";
}

struct LeakCase {
  const char* label;
  const char* preamble;  // "{outside}" is the folder of the canary files
  const char* body;
  /// Bytes of the PDF that would show the leak besides the canary's words
  /// (an embedded picture, a font's name); nullptr for none.
  const char* shows;
  /// A second file of the document ("probe.eps"), or nullptr.
  const char* probe;
};

void PrintTo(const LeakCase& c, std::ostream* os) { *os << c.label; }

/// The canary files lie in the scratch folder, beside (not in) the folder
/// the working folders are made in, so that "../../" from a working folder
/// reaches them too; the editor's HOME holds more.
class Leak : public ::testing::TestWithParam<LeakCase> {
protected:
  void SetUp() override {
    ASSERT_TRUE(find_program("xelatex", search).has_value()) << "run scripts/setup: no xelatex";
    ASSERT_TRUE(std::filesystem::exists(kTexExamples / "example-image-a.png")) << "run scripts/setup: no mwe";
    const std::string words = std::string(kCanary) + "e59c22 private words\n";
    canaries.emplace(scratch, words);
    std::filesystem::create_directories(temp());
    // A PDF of the canary's words, set by the compilation itself.
    Status canary_pdf = compile_tex_pdf({{{"document.tex", document("", words), std::nullopt}},
                                         "document.tex",
                                         (scratch.path() / "canary.pdf").string()},
                                        search, options());
    ASSERT_TRUE(canary_pdf.ok()) << canary_pdf.error();
    ASSERT_NE(pdf_text(scratch.path() / "canary.pdf").find(kCanary), std::string::npos);
  }

  std::filesystem::path temp() const { return scratch.path() / "temp"; }

  CompileOptions options() const {
    CompileOptions result;
    result.temp_root = temp();
    return result;
  }

  std::string filled(std::string text) const { return canaries->filled(std::move(text)); }

  /// The PDF's text as poppler's pdftotext reads it.
  std::string pdf_text(const std::filesystem::path& pdf) const {
    std::optional<std::filesystem::path> pdftotext = find_program("pdftotext", search);
    EXPECT_TRUE(pdftotext.has_value()) << "run scripts/setup: no pdftotext";
    if (!pdftotext) return {};
    const std::vector<std::string> arguments{pdf.string(), "-"};
    Result<RunOutput> run = run_hidden(scratch.path(), *pdftotext, arguments);
    EXPECT_TRUE(run.ok()) << run.error();
    return run ? run.value().standard_output : std::string();
  }

  ProgramSearch search = ProgramSearch::from_environment(std::nullopt);
  ScratchFolder scratch;
  std::optional<CanaryFiles> canaries;
};

TEST_P(Leak, NoFileOutsideTheWorkingFolderReachesThePdf) {
  const LeakCase& c = GetParam();
  const std::filesystem::path dest = scratch.path() / "out.pdf";
  CompileTexPdfArgs args{{{"document.tex", document(filled(c.preamble), filled(c.body)), std::nullopt}},
                         "document.tex",
                         dest.string()};
  if (c.probe) args.files.push_back({"probe.eps", filled(c.probe), std::nullopt});
  Status done = compile_tex_pdf(args, search, options());
  EXPECT_TRUE(std::filesystem::is_empty(temp())) << "a working folder was left behind";
  if (!done.ok()) {
    EXPECT_EQ(done.error().find(kCanary), std::string::npos) << done.error();
    EXPECT_TRUE(done.error().starts_with("LaTeX stopped: ")) << done.error();
    EXPECT_FALSE(std::filesystem::exists(dest));
    return;
  }
  const std::string bytes = read_file(dest);
  ASSERT_TRUE(bytes.starts_with("%PDF"));
  EXPECT_EQ(bytes.find(kCanary), std::string::npos) << "the PDF carries the file's bytes";
  const std::string text = pdf_text(dest);
  EXPECT_NE(text.find("An ordinary looking paper."), std::string::npos) << text;
  EXPECT_EQ(text.find(kCanary), std::string::npos) << text;
  if (c.shows) {
    EXPECT_EQ(bytes.find(c.shows), std::string::npos) << "the PDF carries " << c.shows;
  }
}

// Ghostscript, which the PDF driver starts for an EPS picture, writes the
// file's first line as text.
constexpr const char* kEps =
    "%!PS-Adobe-3.0 EPSF-3.0\n"
    "%%BoundingBox: 0 0 400 20\n"
    "/Courier findfont 8 scalefont setfont 0 5 moveto\n"
    "{ ({outside}/canary.txt) (r) file 100 string readline pop show } stopped pop\n"
    "showpage\n";

INSTANTIATE_TEST_SUITE_P(
    Routes, Leak,
    ::testing::Values(
        // Streams stay uncompressed, so that the bytes show in the file.
        LeakCase{"the PDF driver embeds a file as a stream",
                 "\\special{dvipdfmx:config z 0}\n"
                 "\\AtBeginDocument{\\special{pdf:fstream @leak ({outside}/canary.txt)}"
                 "\\special{pdf:put @resources << /L @leak >>}}\n",
                 "", nullptr, nullptr},
        LeakCase{"the PDF driver embeds a file by a path out of the folder",
                 "\\special{dvipdfmx:config z 0}\n"
                 "\\AtBeginDocument{\\special{pdf:fstream @leak (../../canary.txt)}"
                 "\\special{pdf:put @resources << /L @leak >>}}\n",
                 "", nullptr, nullptr},
        LeakCase{"HOME expanded in \\input", "", "\\input{$HOME/canary.tex}", nullptr, nullptr},
        LeakCase{"HOME expanded in \\openin", "",
                 "\\newread\\leak\\openin\\leak=$HOME/notes.txt \\read\\leak to\\leaked \\leaked", nullptr, nullptr},
        LeakCase{"includegraphics of an absolute path", "\\usepackage{graphicx}\n",
                 "\\includegraphics[width=2cm]{{outside}/canary.png}", "/Image", nullptr},
        LeakCase{"includegraphics of a path out of the folder", "\\usepackage{graphicx}\n",
                 "\\includegraphics[width=2cm]{../../canary.png}", "/Image", nullptr},
        LeakCase{"XeTeXpicfile of an absolute path", "", "\\XeTeXpicfile \"{outside}/canary.png\" width 2cm", "/Image",
                 nullptr},
        LeakCase{"XeTeXpdffile of an absolute path", "", "\\XeTeXpdffile \"{outside}/canary.pdf\"", nullptr, nullptr},
        LeakCase{"a font from an absolute path", "\\special{dvipdfmx:config z 0}\n",
                 "\\font\\leak=\"[{outside}/canary.ttf]\" \\leak Words", "NotoSans", nullptr},
        LeakCase{"a font from a path out of the folder", "\\special{dvipdfmx:config z 0}\n",
                 "\\font\\leak=\"[../../canary.ttf]\" \\leak Words", "NotoSans", nullptr},
        LeakCase{"Ghostscript reads a file under the temporary folder for an EPS", "\\usepackage{graphicx}\n",
                 "\\includegraphics{probe.eps}", nullptr, kEps}),
    [](const auto& info) { return testing::test_name(info.param.label); });

// XeTeX starts its PDF driver through `sh -c` with the main file's name in
// double quotes: a name that could run a command there, or that TeX would
// read as its own, is refused before anything is written or run.
TEST(UnsafeNames, AreRefusedBeforeAnythingRuns) {
  ScratchFolder scratch;
  const std::filesystem::path ran = scratch.path() / "ran";
  const std::filesystem::path temp = scratch.path() / "temp";
  std::filesystem::create_directories(temp);
  const std::string touch = "touch " + ran.string();
  struct Case {
    std::string main, file;
  } cases[] = {
      {"a`" + touch + "`.tex", "document.tex"},
      {"a$(" + touch + ").tex", "document.tex"},
      {"a\";" + touch + ";\".tex", "document.tex"},
      {"sub\\main.tex", "document.tex"},
      {"main%.tex", "document.tex"},
      {"document.tex", "pictures/a`" + touch + "`.png"},
      {"document.tex", "a\nb.png"},
      {"document.tex", "a\xff.png"},
  };
  CompileOptions options;
  options.temp_root = temp;
  for (const Case& c : cases) {
    CompileTexPdfArgs args{{{c.file, std::string("\\documentclass{article}\\begin{document}x\\end{document}"),
                             std::nullopt}},
                           c.main,
                           (scratch.path() / "out.pdf").string()};
    Status done = compile_tex_pdf(args, ProgramSearch::from_environment(std::nullopt), options);
    ASSERT_FALSE(done.ok()) << c.main << " " << c.file;
    const std::string& refused = c.main == "document.tex" ? c.file : c.main;
    EXPECT_EQ(done.error(), "A file of the document is named with characters a LaTeX compilation does not take: " + refused);
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << c.main;
  }
  EXPECT_FALSE(std::filesystem::exists(ran));
}

TEST(SafeNames, AreTakenInEveryScript) {
  for (const char* name : {"document.tex", "fonts/Amiri-Regular.ttf", "figure 1 (a), v2+final@x=y.png",
                           "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.png", "-shell-escape", "sub/inner.tex"})
    EXPECT_TRUE(has_safe_characters(name, true)) << name;
  EXPECT_TRUE(has_safe_characters("fonts\\a.ttf", false));
  EXPECT_FALSE(has_safe_characters("fonts\\a.ttf", true));
  for (const char* name : {"a`b`", "$x", "a\"b", "a;b", "a|b", "a'b", "a#b", "a{b}", "a~b", "a^b", "a&b", "a\tb",
                           "a\xC2\x85" "b", "a*b", "a?b", "a<b", "a!b"})
    EXPECT_FALSE(has_safe_characters(name, false)) << name;
}

// An export whose TeX writes without end is stopped at the work folder's
// cap; the earlier PDF stays, and no working folder is left.
TEST(WorkLimit, AnExportThatWritesWithoutEndIsStoppedAtTheCap) {
  for (const testing::WriteLoop& loop : testing::kWriteLoops) {
    ScratchFolder scratch;
    const std::filesystem::path temp = scratch.path() / "temp", dest = scratch.path() / "out.pdf";
    std::filesystem::create_directories(temp);
    scratch.write("out.pdf", "the earlier PDF");
    CompileOptions options;
    options.temp_root = temp;
    options.work_limit = std::uint64_t{4} << 20;
    Status done = compile_tex_pdf({{{"document.tex", document(loop.tex, "x"), std::nullopt}}, "document.tex",
                                   dest.string()},
                                  ProgramSearch::from_environment(std::nullopt), options);
    ASSERT_FALSE(done.ok()) << loop.label;
    EXPECT_EQ(done.error(), "The work of this export grew past 4 MiB, so it was stopped.") << loop.label;
    EXPECT_EQ(read_file(dest), "the earlier PDF") << loop.label;
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << loop.label << ": a working folder was left";
  }
}

bool a_process_runs_in(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::error_code error;
    std::filesystem::path cwd = std::filesystem::read_symlink(entry.path() / "cwd", error);
    if (!error && cwd.string().starts_with(folder.string())) return true;
  }
  return false;
}

// A long export is cancelled while XeLaTeX runs: the run's whole group ends
// at once, the earlier PDF stays, and nothing of the run is left.
TEST(Cancel, AnExportCancelledWhileTexRunsKeepsTheEarlierPdf) {
  ScratchFolder scratch;
  const std::filesystem::path temp = scratch.path() / "temp", dest = scratch.path() / "out.pdf";
  std::filesystem::create_directories(temp);
  scratch.write("out.pdf", "the earlier PDF");
  std::atomic<bool> cancel{false};
  std::atomic<bool> seen_running{false};
  CompileOptions options;
  options.temp_root = temp;
  options.cancelled = [&] {
    if (!std::filesystem::is_empty(temp) && a_process_runs_in(temp)) seen_running = true;
    return cancel.load();
  };
  std::thread user([&] {
    for (int i = 0; i < 200 && !seen_running; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    cancel = true;
  });
  Status done = compile_tex_pdf(
      {{{"document.tex", document("", "\\loop\\iftrue\\repeat"), std::nullopt}}, "document.tex", dest.string()},
      ProgramSearch::from_environment(std::nullopt), options);
  user.join();
  EXPECT_TRUE(seen_running.load()) << "XeLaTeX was never seen running";
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "The export was cancelled.");
  EXPECT_EQ(read_file(dest), "the earlier PDF");
  EXPECT_TRUE(std::filesystem::is_empty(temp)) << "a working folder was left";
}

}  // namespace
}  // namespace tessarel
