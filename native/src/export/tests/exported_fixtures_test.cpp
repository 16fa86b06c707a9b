// The front end's exported sources for a set of documents, compiled with
// the real XeLaTeX through compile_tex_pdf. CTest writes the sources first
// (TESSAREL_EXPORT_FIXTURES names their folder), and beside a source the
// phrases its text must hold where the page decides them: the numbers the
// editor shows for headings, figures, references and citations.
#include <gtest/gtest.h>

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

/// The text with every run of white space made one space.
std::string collapsed(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

/// The lines of `{name}.phrases` beside the source, none when it is absent.
std::vector<std::string> phrases(const std::filesystem::path& source) {
  std::vector<std::string> out;
  std::filesystem::path path = source;
  path.replace_extension(".phrases");
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

/// The files a source includes, beside it in `{name}.files/` as
/// `{file}.url` (each the file's data URL).
std::vector<TexFile> included(const std::filesystem::path& source) {
  std::vector<TexFile> out;
  std::filesystem::path folder = source;
  folder.replace_extension(".files");
  if (!std::filesystem::is_directory(folder)) return out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".url") continue;
    out.push_back({entry.path().stem().string(), std::nullopt, read(entry.path())});
  }
  return out;
}

struct Fixture {
  const char* name;
  /// Words the PDF's text must hold.
  std::vector<std::string> words;
  /// How many pictures `pdfimages` finds in the PDF, when it is checked.
  int pictures = -1;
};

void PrintTo(const Fixture& f, std::ostream* out) { *out << f.name; }

class ExportedDocument : public ::testing::TestWithParam<Fixture> {};

TEST_P(ExportedDocument, SetsAsAPdfWithItsWords) {
  const char* folder = std::getenv("TESSAREL_EXPORT_FIXTURES");
  ASSERT_NE(folder, nullptr) << "run through CTest, which writes the exported sources first";
  const std::filesystem::path source = std::filesystem::path(folder) / (std::string(GetParam().name) + ".tex");
  ASSERT_TRUE(std::filesystem::exists(source)) << source;

  testing::ScratchFolder scratch;
  const std::filesystem::path dest = scratch.path() / "out.pdf";
  ProgramSearch search = ProgramSearch::from_environment(std::nullopt);
  CompileTexPdfArgs args{{{"document.tex", read(source), std::nullopt}}, "document.tex", dest.string()};
  for (TexFile& file : included(source)) args.files.push_back(std::move(file));
  Status done = compile_tex_pdf(args, search);
  ASSERT_TRUE(done.ok()) << done.error();
  ASSERT_TRUE(read(dest).starts_with("%PDF"));

  if (GetParam().pictures >= 0) {
    std::optional<std::filesystem::path> pdfimages = find_program("pdfimages", search);
    ASSERT_TRUE(pdfimages.has_value()) << "run scripts/setup: no pdfimages";
    const std::vector<std::string> list_args{"-list", dest.string()};
    Result<RunOutput> listed = run_hidden(scratch.path(), *pdfimages, list_args);
    ASSERT_TRUE(listed.ok()) << listed.error();
    // Two heading lines, then one line a picture drawn.
    std::istringstream lines(listed.value().standard_output);
    int count = -2;
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) ++count;
    EXPECT_EQ(count, GetParam().pictures) << listed.value().standard_output;
  }

  std::vector<std::string> expected = GetParam().words;
  for (std::string& phrase : phrases(source)) expected.push_back(std::move(phrase));
  if (expected.empty()) return;
  std::optional<std::filesystem::path> pdftotext = find_program("pdftotext", search);
  ASSERT_TRUE(pdftotext.has_value()) << "run scripts/setup: no pdftotext";
  const std::vector<std::string> arguments{dest.string(), "-"};
  Result<RunOutput> text = run_hidden(scratch.path(), *pdftotext, arguments);
  ASSERT_TRUE(text.ok()) << text.error();
  const std::string flat = collapsed(text.value().standard_output);
  for (const std::string& phrase : expected)
    EXPECT_NE(flat.find(collapsed(phrase)), std::string::npos)
        << phrase << " is not in the PDF's text:\n" << text.value().standard_output;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ExportedDocument,
    ::testing::Values(Fixture{"english", {"Introduction", "Fundamental"}},
                      Fixture{"hebrew", {"מבוא", "המשפט", "Euler"}},
                      Fixture{"arabic", {}},
                      Fixture{"twocolumn", {"Columns"}},
                      Fixture{"hebrewtwocolumn", {"עמודות"}},
                      Fixture{"hebrewParagraph", {"(1)", "Table 1: Readings"}},
                      Fixture{"macros", {}},
                      Fixture{"userMacros", {"Macros"}},
                      Fixture{"everything", {"Chapter one"}},
                      Fixture{"references", {"References"}},
                      Fixture{"equations", {"Equations"}},
                      Fixture{"lyxEquations", {"Rows and subequations"}},
                      Fixture{"styleSimple", {"Style simple"}},
                      Fixture{"styleAlign", {"Style align"}},
                      Fixture{"styleAlignat", {"Style alignat"}},
                      Fixture{"styleGather", {"Style gather"}},
                      Fixture{"styleEqnarray", {"Style eqnarray"}},
                      Fixture{"styleCases", {"Style cases"}},
                      Fixture{"styleMultline", {"Style multline"}},
                      Fixture{"styleFlalign", {"Style flalign"}},
                      // Four figures draw the one picture file; the GIF is left out.
                      Fixture{"pictures", {"Figure 1: A red corner", "Figure 3: Stretched", "Pictures as the page draws them."}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarel
