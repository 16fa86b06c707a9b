// A full disk, made for real: CTest starts this program inside a user and
// mount namespace of its own (`unshare -rm`, no privileges needed) with a
// small tmpfs mounted at the folder named by TESSAREL_FULL_DISK, and each
// test fills it to the brim. The real XeLaTeX and dvisvgm run in the real
// sandbox.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "export/compile_tex_pdf.h"
#include "process/tests/scratch_folder.h"
#include "tikz/render_tikz_svg.h"

namespace tessarel {
namespace {

using testing::read_file;

constexpr const char* kHello = "\\documentclass{article}\n\\begin{document}\nHello, \\LaTeX.\n\\end{document}\n";

/// The tmpfs, emptied before and after each test.
class FullDisk : public ::testing::Test {
protected:
  void SetUp() override {
    const char* folder = std::getenv("TESSAREL_FULL_DISK");
    ASSERT_NE(folder, nullptr) << "run through CTest, which mounts the small disk";
    disk = folder;
    empty_the_disk();
  }
  void TearDown() override { empty_the_disk(); }

  void empty_the_disk() const {
    for (const auto& entry : std::filesystem::directory_iterator(disk)) std::filesystem::remove_all(entry.path());
  }

  /// Fills the disk until `room` bytes are left (at most: the disk counts in
  /// pages).
  void fill_leaving(std::size_t room) const {
    const std::filesystem::path reserve = disk / "reserve";
    write_until_full(reserve, room);
    write_until_full(disk / "filler", static_cast<std::size_t>(-1));
    std::filesystem::remove(reserve);
  }

  static void write_until_full(const std::filesystem::path& file, std::size_t most) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    static const std::string block(65536, 'f');
    std::size_t written = 0;
    while (written < most) {
      ssize_t count = ::write(fd, block.data(), std::min(block.size(), most - written));
      if (count <= 0) break;
      written += static_cast<std::size_t>(count);
    }
    ::close(fd);
  }

  std::filesystem::path disk;
  ProgramSearch search = ProgramSearch::from_environment(std::nullopt);
  testing::ScratchFolder scratch;  // on the ordinary disk
};

// The previous PDF is replaced in one rename, never truncated in place.
TEST_F(FullDisk, APdfThatCannotBeWrittenKeepsThePreviousOne) {
  const std::filesystem::path dest = disk / "paper.pdf";
  const std::string previous = "%PDF-1.5 the previous PDF, whole\n";
  { std::ofstream(dest, std::ios::binary) << previous; }
  fill_leaving(0);

  CompileOptions options;
  options.temp_root = scratch.path();
  Status done = compile_tex_pdf({{{"document.tex", std::string(kHello), std::nullopt}}, "document.tex", dest.string()},
                                search, options);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "Could not write the PDF: No space left on device (os error 28)");
  EXPECT_EQ(read_file(dest), previous);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(disk)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"filler", "paper.pdf"})) << "a temporary file was left beside the PDF";
}

// Room for the sources but not for what TeX writes: XeTeX itself ends with
// 0 and leaves an empty PDF, and the driver's complaint is "No such file or
// directory"; the answer says what went wrong.
TEST_F(FullDisk, ACompilationInAFullTemporaryFolderSaysSo) {
  fill_leaving(8192);
  const std::filesystem::path dest = scratch.path() / "paper.pdf";
  CompileOptions options;
  options.temp_root = disk / "temp";
  Status done = compile_tex_pdf({{{"document.tex", std::string(kHello), std::nullopt}}, "document.tex", dest.string()},
                                search, options);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "The disk that holds the temporary folder " + (disk / "temp").string() +
                             " is full, so the PDF could not be set.");
  EXPECT_FALSE(std::filesystem::exists(dest));
}

TEST_F(FullDisk, APictureInAFullTemporaryFolderSaysSo) {
  fill_leaving(8192);
  RenderOptions options;
  options.temp_root = disk / "temp";
  Result<RenderedPicture> picture =
      render_tikz_svg("\\begin{tikzpicture}\\draw (0,0) -- (1,1);\\end{tikzpicture}", std::nullopt, search, options);
  ASSERT_FALSE(picture.ok());
  EXPECT_EQ(picture.error(), "The disk that holds the temporary folder " + (disk / "temp").string() +
                                " is full, so the picture could not be drawn.");
}

}  // namespace
}  // namespace tessarel
