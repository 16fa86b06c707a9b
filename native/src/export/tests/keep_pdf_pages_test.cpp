// Keeping chosen pages of PDFs printed by the real Chromium, confined as
// the editor runs it; which pages remain is read back with poppler's
// pdftotext, a program of its own.

#include <gtest/gtest.h>

#include <fstream>

#include "export/keep_pdf_pages.h"
#include "export/print_html_to_pdf.h"
#include "process/find_program.h"
#include "process/run_hidden.h"
#include "process/tests/scratch_folder.h"

namespace tessarel {
namespace {

using testing::read_file;
using testing::ScratchFolder;

/// Five pages, each saying which it is.
std::string five_pages() {
  std::string html = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Five</title></head><body>";
  // The first div has no break and the four after it each start a new page, so the print comes to
  // five pages.
  for (int i = 1; i <= 5; ++i)
    html += std::string(i > 1 ? "<div style=\"break-before:page\">" : "<div>") + "page-" + std::to_string(i) + "</div>";
  return html + "</body></html>";
}

/// The "page-N" markers of a PDF's text, in order, joined by spaces.
std::string page_markers(const std::filesystem::path& pdf) {
  // A missing pdftotext or a failed run comes back as text where the markers would be, so the
  // caller's comparison fails and shows the reason.
  auto pdftotext = find_program("pdftotext", ProgramSearch::from_environment(std::nullopt));
  if (!pdftotext) return "pdftotext missing";
  const std::vector<std::string> args{pdf.string(), "-"};
  Result<RunOutput> run = run_hidden(pdf.parent_path(), *pdftotext, args);
  if (!run) return run.error();
  std::string markers;
  const std::string& text = run.value().standard_output;
  // One character after "page-" is taken, which is enough for pages 1 to 9; a text with "page-2"
  // and "page-4" gives "2 4".
  for (std::size_t at = text.find("page-"); at != std::string::npos; at = text.find("page-", at + 1))
    markers += (markers.empty() ? "" : " ") + text.substr(at + 5, 1);
  return markers;
}

// The browser prints once for a suite, and SetUp gives each test its own copy. A test may let
// keep_pdf_pages rewrite copy_, while original_ holds the printed bytes to compare with.
// Selections inherits the static set-up and is a suite of its own, so Google Test prints again for
// it.
class KeepPages : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    printed_ = new ScratchFolder();  // the suite's own, ended in TearDownTestSuite
    const std::filesystem::path pdf = printed_->path() / "five.pdf";
    Status done = export_pdf(five_pages(), pdf, std::nullopt, ProgramSearch::from_environment(std::nullopt));
    // The outcome is kept as text and checked in SetUp, so a failed print is reported by the tests
    // themselves. A success stores an empty text, which clears what an earlier suite may have
    // left.
    print_error_ = done ? "" : done.error();
  }
  static void TearDownTestSuite() {
    delete printed_;
    printed_ = nullptr;
  }
  void SetUp() override {
    // A fatal failure here keeps Google Test from running the test body, so no test goes on to
    // work on a PDF that was not printed.
    ASSERT_EQ(print_error_, "") << "the real Chromium could not print the five pages";
    original_ = read_file(printed_->path() / "five.pdf");
    copy_ = scratch_.path() / "copy.pdf";
    // The stream is a temporary that closes at the end of this statement, so the copy is fully
    // written before the test body reads it.
    std::ofstream(copy_, std::ios::binary) << original_;
  }

  static ScratchFolder* printed_;
  static std::string print_error_;
  std::string original_;
  std::filesystem::path copy_;
  ScratchFolder scratch_;
};

ScratchFolder* KeepPages::printed_ = nullptr;
std::string KeepPages::print_error_;

// The ground for the other tests: if this one fails, their markers say nothing about the
// selection.
TEST_F(KeepPages, TheBrowserPrintedFivePages) { EXPECT_EQ(page_markers(copy_), "1 2 3 4 5"); }

// One of `kept` and `error` is set and the other is null; the test picks its branch by `error`.
struct SelectionCase {
  const char* label;
  const char* selection;
  const char* kept;   // the markers left, or nullptr when it fails
  const char* error;  // the failure, or nullptr
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.label; }

class Selections : public KeepPages, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Selections, KeepWhatTheyChoose) {
  const SelectionCase& c = GetParam();
  Status done = keep_pdf_pages(copy_, c.selection);
  if (c.error) {
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), c.error);
    EXPECT_EQ(read_file(copy_), original_) << "a refused selection leaves the file alone";
  } else {
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(page_markers(copy_), c.kept);
  }
}

// The document has five pages, which decides the edge cases. "4-9" is cut to 4 and 5, "7" leaves
// nothing, and "6-" would run from 6 to 5, so it counts as backwards. 4294967296 is 2^32, one more
// than an unsigned 32-bit number can hold.
INSTANTIATE_TEST_SUITE_P(
    Export, Selections,
    ::testing::Values(SelectionCase{"open end", "2-", "2 3 4 5", nullptr},
                      SelectionCase{"open start", "-3", "1 2 3", nullptr},
                      SelectionCase{"repeats kept once in page order", "3, 3, 1-2", "1 2 3", nullptr},
                      SelectionCase{"single pages and a range", " 5 ,, 1-2 ", "1 2 5", nullptr},
                      SelectionCase{"a range past the end stops at the last page", "4-9", "4 5", nullptr},
                      SelectionCase{"a plus sign", "+2", "2", nullptr},
                      SelectionCase{"a page past the end", "7", nullptr,
                                    "That leaves no pages — the document has 5."},
                      SelectionCase{"open end past the last page", "6-", nullptr, "\"6-\" runs backwards."},
                      SelectionCase{"page zero", "0", nullptr, "Pages are numbered from 1."},
                      SelectionCase{"a range from zero", "0-2", nullptr, "Pages are numbered from 1."},
                      SelectionCase{"letters in a range", "a-b", nullptr, "\"a-b\" is not a range of pages"},
                      SelectionCase{"a letter", "x", nullptr, "\"x\" is not a page number"},
                      SelectionCase{"a number too large", "4294967296", nullptr,
                                    "\"4294967296\" is not a page number"},
                      SelectionCase{"a range backwards", "4-2", nullptr, "\"4-2\" runs backwards."}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return testing::test_name(info.param.label); });

TEST_F(KeepPages, KeepingEveryPageOrNoneChosenLeavesTheBrowsersFileByteForByte) {
  // Three of these choose all five pages, one of them in reverse order, and the last two name no
  // page. Comparing bytes and not markers also catches a file that was rewritten with the same
  // pages.
  for (const char* selection : {"1-5", "-", "5,4,3,2,1", "", "  "}) {
    ASSERT_TRUE(keep_pdf_pages(copy_, selection)) << selection;
    EXPECT_EQ(read_file(copy_), original_) << selection;
  }
}

TEST_F(KeepPages, TheExportKeepsThePagesItIsGiven) {
  const std::filesystem::path dest = scratch_.path() / "chosen.pdf";
  // The selection goes in through export_pdf's third argument, so this covers the print and the
  // choice of pages in one call.
  Status done = export_pdf(five_pages(), dest, "2, 4", ProgramSearch::from_environment(std::nullopt));
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(page_markers(dest), "2 4");
}

TEST_F(KeepPages, AFileThatIsNoPdfIsNotReRead) {
  const std::filesystem::path bad = scratch_.path() / "bad.pdf";
  std::ofstream(bad) << "not a pdf";
  Status done = keep_pdf_pages(bad, "1");
  ASSERT_FALSE(done);
  // Just the opening of the sentence is compared, so the detail after the colon may change without
  // failing the test.
  EXPECT_TRUE(done.error().starts_with("The exported PDF could not be re-read: ")) << done.error();
}

}  // namespace
}  // namespace tessarel
