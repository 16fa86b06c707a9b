// The front end's exported sources for a set of documents, compiled with
// the real XeLaTeX through compile_tex_pdf. CTest writes the sources first
// (TESSAREL_EXPORT_FIXTURES names their folder).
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

struct Fixture {
  const char* name;
  /// Words the PDF's text must hold.
  std::vector<std::string> words;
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
  Status done = compile_tex_pdf(args, search);
  ASSERT_TRUE(done.ok()) << done.error();
  ASSERT_TRUE(read(dest).starts_with("%PDF"));

  if (GetParam().words.empty()) return;
  std::optional<std::filesystem::path> pdftotext = find_program("pdftotext", search);
  ASSERT_TRUE(pdftotext.has_value()) << "run scripts/setup: no pdftotext";
  const std::vector<std::string> arguments{dest.string(), "-"};
  Result<RunOutput> text = run_hidden(scratch.path(), *pdftotext, arguments);
  ASSERT_TRUE(text.ok()) << text.error();
  for (const std::string& word : GetParam().words)
    EXPECT_NE(text.value().standard_output.find(word), std::string::npos)
        << word << " is not in the PDF's text:\n" << text.value().standard_output;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ExportedDocument,
    ::testing::Values(Fixture{"english", {"Introduction", "Fundamental"}},
                      Fixture{"hebrew", {"מבוא", "המשפט", "Euler"}},
                      Fixture{"arabic", {}},
                      Fixture{"twocolumn", {"Columns"}},
                      Fixture{"hebrewtwocolumn", {"עמודות"}},
                      Fixture{"macros", {}},
                      Fixture{"everything", {"Chapter one"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarel
