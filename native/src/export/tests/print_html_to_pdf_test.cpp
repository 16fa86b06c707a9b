// Every way a print can fail, with stand-in browsers written as small
// scripts into a temporary tools folder and a sandbox that passes the run
// through; the real browser is in keep_pdf_pages_test.cpp.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "export/find_browser.h"
#include "export/print_html_to_pdf.h"
#include "process/tests/scratch_folder.h"
#include "process/tests/stand_in_sandbox.h"

namespace tessarel {
namespace {

using namespace std::chrono_literals;
using testing::read_file;
using testing::ScratchFolder;

/// A stand-in browser body that writes `%PDF-1.4 fake` where it is told.
constexpr const char* kWritesPdf = R"(for a in "$@"; do case "$a" in --print-to-pdf=*) printf '%%PDF-1.4 fake' > "${a#--print-to-pdf=}";; esac; done)";

// Each test gets a scratch folder with separate places for the tools, the work folders and the
// finished PDF. A test writes the browser's script, calls export_pdf with search() and options(),
// then looks at the answer and at what is left on disk.
class FakeBrowser : public ::testing::Test {
protected:
  std::filesystem::path tools() const { return scratch.path() / "tools"; }
  std::filesystem::path temp_root() const { return scratch.path() / "tmp"; }
  std::filesystem::path dest() const { return scratch.path() / "out" / "doc.pdf"; }
  // The search is built from the scratch tools folder and not from the environment; the "no
  // browser" case relies on an installed browser not being found.
  ProgramSearch search() const { return ProgramSearch{tools(), "", std::nullopt}; }
  void browser(const std::string& body) const { scratch.script("tools/chromium", body); }

  // Twenty seconds is far more than the scripts need, so the limit matters just in the case that
  // sets a shorter one.
  PrintOptions options(std::chrono::milliseconds limit = 20s) const {
    PrintOptions result;
    result.time_limit = limit;
    result.temp_root = temp_root();
    result.confinement = testing::pass_through_sandbox(scratch);
    return result;
  }

  // A root that was never made counts as well as an empty one, since an export may end before it
  // makes a work folder.
  bool no_work_folder_left() const {
    std::error_code error;
    return !std::filesystem::exists(temp_root(), error) || std::filesystem::is_empty(temp_root());
  }

  // Makes the folder for the PDF but not the PDF, so a test can tell by the file's existence
  // whether an export wrote it.
  void SetUp() override { std::filesystem::create_directories(dest().parent_path()); }

  ScratchFolder scratch;
};

// One way to fail, with the sentence and the error code it must give. `limit` is the time the
// browser may run.
struct FailureCase {
  const char* label;
  const char* browser;  // script body, or nullptr for no browser at all
  bool failing_sandbox;
  const char* code;
  std::chrono::milliseconds limit;
  const char* expected;  // "{tools}" stands for the tools folder
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class PrintFailures : public FakeBrowser, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrintFailures, AnswersItsSentenceAndLeavesNothing) {
  const FailureCase& c = GetParam();
  // With a null body no script is written, so the tools folder holds no chromium to find.
  if (c.browser) browser(c.browser);
  PrintOptions opts = options(c.limit);
  // Replaces the pass-through sandbox that options() has just set; the browser script of that case
  // is never the cause of its failure.
  if (c.failing_sandbox) opts.confinement = testing::failing_sandbox(scratch);
  Status done = export_pdf("<p>x</p>", dest(), std::nullopt, search(), opts);
  ASSERT_FALSE(done);
  // The scratch folder's path is known only at run time, so the table writes "{tools}" and the
  // real path is put in here: "{tools}/chromium exited 3" becomes the full path of the script
  // followed by " exited 3".
  const std::string expected = std::regex_replace(c.expected, std::regex("\\{tools\\}"), tools().string());
  EXPECT_EQ(done.error(), expected);
  EXPECT_EQ(error_code_name(done.failure().code), c.code);
  // The failure names a program only when that program is missing; a browser that ran and failed
  // leaves the field empty.
  EXPECT_EQ(done.failure().program, std::string_view(c.code) == "program_missing" ? "chromium" : "");
  EXPECT_FALSE(std::filesystem::exists(dest()));
  EXPECT_TRUE(no_work_folder_left());
}

// What the script prints to standard output follows "it said:", and what it prints to standard
// error follows "and reported:". A silent stream gets no line, as the cases with one stream or
// none show. The sleeping browser outlasts its 1000 ms limit, which the sentence must give as "1
// second", in the singular.
INSTANTIATE_TEST_SUITE_P(
    Export, PrintFailures,
    ::testing::Values(
        FailureCase{"no browser", nullptr, false, "program_missing", 20s,
                    "Chromium or Google Chrome is required for PDF export. Please install one."},
        FailureCase{"browser exits 3 with its last words",
                    "echo 'starting'; echo 'page loaded'; echo 'Fontconfig error: no fonts' >&2; "
                    "echo 'printing failed' >&2; exit 3",
                    false, "failed", 20s,
                    "{tools}/chromium exited 3 without writing the file.\nit said: starting\npage loaded\n"
                    "and reported: Fontconfig error: no fonts\nprinting failed"},
        FailureCase{"browser exits 0 in silence", "exit 0", false, "failed", 20s,
                    "{tools}/chromium exited 0 without writing the file."},
        FailureCase{"browser only complains", "echo 'bad' >&2; exit 1", false, "failed", 20s,
                    "{tools}/chromium exited 1 without writing the file.\nand reported: bad"},
        FailureCase{"browser never ends", "sleep 30", false, "failed", 1000ms,
                    "{tools}/chromium was stopped because it ran longer than 1 second."},
        FailureCase{"sandbox cannot start", "exit 0", true, "failed", 20s,
                    "Outside programs run here only inside a sandbox, and the sandbox could not be started (No "
                    "permissions to create a new namespace, likely because the kernel does not allow "
                    "non-privileged user namespaces.), so the PDF cannot be exported."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return testing::test_name(info.param.label); });

TEST_F(FakeBrowser, TheLastTwelveLinesOfEachStreamAreTold) {
  std::string script = "i=1; while [ $i -le 20 ]; do echo \"line $i\"; i=$((i+1)); done; exit 2";
  browser(script);
  Status done = export_pdf("<p>x</p>", dest(), std::nullopt, search(), options());
  ASSERT_FALSE(done);
  std::string expected = tools().string() + "/chromium exited 2 without writing the file.\nit said: ";
  for (int i = 9; i <= 20; ++i) expected += "line " + std::to_string(i) + (i < 20 ? "\n" : "");
  EXPECT_EQ(done.error(), expected);
}

TEST_F(FakeBrowser, SuccessIsTheFileWrittenWhateverTheExitCode) {
  // The script writes the PDF first, then complains and exits 1, so the file and the exit code
  // point to different outcomes.
  browser(std::string(kWritesPdf) + "; echo 'Failed to connect to the bus' >&2; exit 1");
  Status done = export_pdf("<p>x</p>", dest(), std::nullopt, search(), options());
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(read_file(dest()), "%PDF-1.4 fake");
  EXPECT_TRUE(no_work_folder_left());
}

TEST_F(FakeBrowser, TheBrowserGetsThePageInAPrivateFolderAndAClosedProxy) {
  const std::filesystem::path record = scratch.path() / "record";
  // The script records what it sees from inside its run: the mode of its current folder, the page
  // it finds there as doc.html, and its arguments, one a line. The copies go to the scratch folder
  // because the work folder is removed after the export. It then writes the PDF so that the export
  // succeeds.
  browser("stat -c %a . > '" + record.string() + ".mode'; cp doc.html '" + record.string() + ".html'; printf '%s\\n' \"$@\" > '" +
          record.string() + ".args'; " + kWritesPdf);
  const std::string html = "<!doctype html><p dir=\"rtl\">שלום</p>";
  ASSERT_TRUE(export_pdf(html, dest(), std::nullopt, search(), options()));
  // Mode 700 gives the owner full access and everyone else none.
  EXPECT_EQ(read_file(record.string() + ".mode"), "700\n");
  // The whole page is compared, so a change to the Hebrew text's encoding or to the markup would
  // show.
  EXPECT_EQ(read_file(record.string() + ".html"), html);
  const std::string args = read_file(record.string() + ".args");
  // The newline at the end of each wanted text ties it to the end of an argument, so a longer flag
  // that merely begins the same way does not match.
  for (const char* wanted : {"--headless=new\n", "--no-sandbox\n", "--proxy-bypass-list=<-loopback>\n",
                             "--no-pdf-header-footer\n", "--generate-pdf-document-outline\n"})
    EXPECT_NE(args.find(wanted), std::string::npos) << wanted;
  std::smatch proxy;
  ASSERT_TRUE(std::regex_search(args, proxy, std::regex("--proxy-server=127\\.0\\.0\\.1:(\\d+)\n")));
  // The work folder's name is not one that can be prepared beforehand.
  std::smatch folder;
  // The browser's profile lies directly inside the work folder, so the captured part is the work
  // folder's own path.
  ASSERT_TRUE(std::regex_search(args, folder, std::regex("--user-data-dir=(.*)/profile\n")));
  // regex_match must cover the whole name: the fixed prefix and exactly six letters or digits.
  EXPECT_TRUE(std::regex_match(std::filesystem::path(folder[1].str()).filename().string(),
                               std::regex("tessarel-pdf-[A-Za-z0-9]{6}")));
}

TEST_F(FakeBrowser, APlaceThatIsNotAFullPathIsRefusedBeforeAnythingRuns) {
  const std::filesystem::path record = scratch.path() / "ran";
  // The script leaves a file as its trace, so the missing file below shows that the browser was
  // not started.
  browser("touch '" + record.string() + "'");
  Status done = export_pdf("<p>x</p>", "doc.pdf", std::nullopt, search(), options());
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "The place for the PDF is not a full path: doc.pdf");
  EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(FakeBrowser, AFailedPrintLeavesTheEarlierPdfWhole) {
  // The stream closes with this statement, so the earlier PDF is complete on disk before the
  // export begins.
  std::ofstream(dest()) << "earlier";
  browser("exit 3");
  ASSERT_FALSE(export_pdf("<p>x</p>", dest(), std::nullopt, search(), options()));
  EXPECT_EQ(read_file(dest()), "earlier");
}

}  // namespace
}  // namespace tessarel
