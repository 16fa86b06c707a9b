// Reads of files that a document or folder names, against someone who can
// shape the folder: links out and back, a folder swapped for a link while
// the reads run, FIFOs that would block a worker, and sparse files that
// claim gigabytes.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/descriptor.h"
#include "files/file_commands.h"
#include "files/open_beneath.h"
#include "temp_folder.h"

namespace tessarel::testing {
namespace {

namespace fs = std::filesystem;

// The folder both ways of opening beneath are tried on:
//   root/outside.png                      "outside"
//   root/book/pic.png                     "inside"
//   root/book/figs/fig.png                "figure"
//   root/book/link-out.png -> ../outside.png
//   root/book/figs-out -> ..              (a folder link out)
//   root/book/inner.png -> figs/fig.png   (a link that stays inside)
class Beneath : public ::testing::Test {
protected:
  void SetUp() override {
    root.write("outside.png", "outside");
    root.write("book/pic.png", "inside");
    root.write("book/figs/fig.png", "figure");
    fs::create_symlink("../outside.png", root / "book" / "link-out.png");
    fs::create_symlink("..", root / "book" / "figs-out");
    fs::create_symlink("figs/fig.png", root / "book" / "inner.png");
  }
  TempFolder root;
};

// The bytes a file opened beneath holds, or "!" + the error's name.
std::string read_through(int fd) {
  if (fd < 0) return fd == -EXDEV ? "!EXDEV" : fd == -ELOOP ? "!ELOOP" : fd == -ENOENT ? "!ENOENT" : "!other";
  Descriptor file(fd);
  std::string bytes;
  char chunk[256];
  ssize_t got;
  while ((got = ::read(file.get(), chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(got));
  return bytes;
}

struct OpenCase {
  const char* label;
  const char* name;
  const char* by_kernel;  // what openat2 with RESOLVE_BENEATH gives
  const char* by_walk;    // what the walk that follows no link gives
};

TEST_F(Beneath, OnlyNamesThatStayInsideOpenBothWays) {
  const std::vector<OpenCase> cases = {
      {"plain", "pic.png", "inside", "inside"},
      {"below", "figs/fig.png", "figure", "figure"},
      {"dot parts", "./figs/./fig.png", "figure", "figure"},
      {"climbs out", "../outside.png", "!EXDEV", "!EXDEV"},
      {"climbs out and back", "figs/../../book/pic.png", "!EXDEV", "!EXDEV"},
      {"absolute", "/etc/passwd", "!EXDEV", "!EXDEV"},
      {"file link out", "link-out.png", "!EXDEV", "!ELOOP"},
      {"folder link out", "figs-out/outside.png", "!EXDEV", "!other"},
      {"link inside", "inner.png", "figure", "!ELOOP"},
      {"missing", "gone.png", "!ENOENT", "!ENOENT"},
  };
  Descriptor folder(::open((root / "book").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(folder.valid());
  for (const auto& c : cases) {
    EXPECT_EQ(read_through(open_beneath(folder.get(), c.name, O_RDONLY)), c.by_kernel) << c.label;
    EXPECT_EQ(read_through(open_beneath_by_walk(folder.get(), c.name, O_RDONLY)), c.by_walk) << c.label;
  }
}

TEST_F(Beneath, AFolderSwappedForALinkDuringReadsNeverGivesTheOutsidePicture) {
  // "figs" is, by turns, the real folder and a link to a folder outside that
  // holds a picture of the same name.
  root.write("secret/fig.png", "the outside secret");
  fs::path book = root / "book";
  fs::rename(book / "figs", book / "figs-real");
  fs::create_symlink(root / "secret", book / "figs-link");
  auto doc = (book / "doc.tsrl").string();

  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    while (!stop) {
      std::rename((book / "figs-real").c_str(), (book / "figs").c_str());
      std::rename((book / "figs").c_str(), (book / "figs-real").c_str());
      std::rename((book / "figs-link").c_str(), (book / "figs").c_str());
      std::rename((book / "figs").c_str(), (book / "figs-link").c_str());
    }
  });
  int outside = 0;
  const std::string secret_url = "data:image/png;base64,dGhlIG91dHNpZGUgc2VjcmV0";
  for (int i = 0; i < 400; ++i) {
    auto url = read_image_beside(doc, "figs/fig.png");
    if (url && url.value() == secret_url) ++outside;
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(outside, 0);

  // Held still, each state answers as it should: the real folder's picture,
  // and nothing through the link.
  fs::rename(book / "figs-real", book / "figs");
  EXPECT_EQ(read_image_beside(doc, "figs/fig.png").value(), "data:image/png;base64,ZmlndXJl");
  fs::rename(book / "figs", book / "figs-real");
  fs::rename(book / "figs-link", book / "figs");
  EXPECT_EQ(read_image_beside(doc, "figs/fig.png").error(), "figs/fig.png");
}

TEST_F(Beneath, ThePictureIsLookedForBesideTheDocumentNeverInTheCurrentFolder) {
  TempFolder elsewhere;
  elsewhere.write("only-here.png", "from the current folder");
  elsewhere.write("pic.png", "from the current folder");
  auto doc = (root / "book" / "doc.tsrl").string();
  fs::path before = fs::current_path();
  fs::current_path(elsewhere.path());
  auto beside = read_image_beside(doc, "pic.png");
  auto cwd_only = read_image_beside(doc, "only-here.png");
  auto absolute_inside = read_image_beside(doc, fs::canonical(root / "book" / "pic.png").string());
  fs::current_path(before);
  ASSERT_TRUE(beside) << beside.error();
  EXPECT_EQ(beside.value(), "data:image/png;base64,aW5zaWRl");
  ASSERT_FALSE(cwd_only);
  EXPECT_EQ(cwd_only.error(), "only-here.png");
  ASSERT_TRUE(absolute_inside) << absolute_inside.error();
  EXPECT_EQ(absolute_inside.value(), "data:image/png;base64,aW5zaWRl");
}

// Runs `read` on its own thread; a read that blocks (on a FIFO nobody
// writes) is released by opening the FIFO's other end, and fails the test.
template <typename Read>
auto without_blocking(const fs::path& fifo, Read read) {
  auto pending = std::async(std::launch::async, read);
  if (pending.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ADD_FAILURE() << "the read waited on the FIFO";
    auto result = pending.get();
    if (writer >= 0) ::close(writer);
    return result;
  }
  return pending.get();
}

TEST(SpecialFiles, FifosDevicesAndSparseGiantsAreRefusedWithoutReading) {
  TempFolder folder;
  auto fifo = folder / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Three gigabytes as the folder lists them, none of it on the disk.
  auto giant = folder.write("giant.png", "");
  ASSERT_EQ(::truncate(giant.c_str(), 3LL * 1024 * 1024 * 1024), 0);
  auto doc = (folder / "doc.tsrl").string();

  struct Case {
    const char* label;
    std::function<Result<std::string>()> read;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"bytes of a FIFO", [&] { return read_file_bytes(fifo.string()); },
       "\u201cpipe.png\u201d is not an ordinary file, so Tessarel did not read it."},
      {"text of a FIFO", [&] { return read_text_file(fifo.string()); },
       "\u201cpipe.png\u201d is not an ordinary file, so Tessarel did not read it."},
      {"picture of a FIFO", [&] { return read_image_data_url(fifo.string()); },
       "\u201cpipe.png\u201d is not an ordinary file, so Tessarel did not read it."},
      {"picture beside of a FIFO", [&] { return read_image_beside(doc, "pipe.png"); }, "pipe.png"},
      {"bytes of a device", [] { return read_file_bytes("/dev/zero"); },
       "\u201czero\u201d is not an ordinary file, so Tessarel did not read it."},
      {"bytes of a folder", [&] { return read_file_bytes(folder.path().string()); }, "Is a directory (os error 21)"},
      {"bytes of a sparse giant", [&] { return read_file_bytes(giant.string()); },
       "\u201cgiant.png\u201d is larger than 256 MiB, more than Tessarel reads at once."},
      {"picture of a sparse giant", [&] { return read_image_data_url(giant.string()); },
       "\u201cgiant.png\u201d is larger than 64 MiB, more than Tessarel embeds as a picture."},
      {"picture beside of a sparse giant", [&] { return read_image_beside(doc, "giant.png"); }, "giant.png"},
  };
  for (const auto& c : cases) {
    auto read = without_blocking(fifo, c.read);
    ASSERT_FALSE(read) << c.label;
    EXPECT_EQ(read.error(), c.expected) << c.label;
  }
}

// The records of a packed folder read, path to content.
std::map<std::string, std::string> unpack(const std::string& packed) {
  std::map<std::string, std::string> files;
  std::size_t at = 0;
  auto u32 = [&] {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t(static_cast<unsigned char>(packed[at + i])) << (8 * i);
    at += 4;
    return value;
  };
  while (at + 8 <= packed.size()) {
    std::uint32_t path_length = u32();
    std::string path = packed.substr(at, path_length);
    at += path_length;
    std::uint32_t length = u32();
    EXPECT_FALSE(files.contains(path)) << path << " came twice";
    files[path] = packed.substr(at, length);
    at += length;
  }
  EXPECT_EQ(at, packed.size());
  return files;
}

TEST(ReadFolderFilesLinks, NoLinkLeadsOutOrBackAndSpecialFilesAreLeftOut) {
  TempFolder root;
  root.write("outside/secret.tex", "outside");
  root.write("project/main.tex", "main");
  root.write("project/ch/one.tex", "one");
  fs::path project = root / "project";
  fs::create_symlink(root / "outside", project / "out-folder");               // a folder link out
  fs::create_symlink("../outside/secret.tex", project / "out-file.tex");      // a file link out
  fs::create_symlink("ch", project / "chapters");                             // inside, but walked already as ch
  fs::create_symlink("ch/one.tex", project / "again.tex");                    // a file link inside
  fs::create_symlink("..", project / "ch" / "up");                            // back to the top
  for (int i = 0; i < 30; ++i) fs::create_symlink(".", project / ("self" + std::to_string(i)));
  ASSERT_EQ(::mkfifo((project / "pipe.tex").c_str(), 0600), 0);

  auto files = unpack(read_folder_files(project.string(), {"tex"}, {4, 209'715'200}));
  std::vector<std::string> paths;
  for (const auto& [path, bytes] : files) paths.push_back(path);
  // "chapters" and "ch" are one folder: whichever the system lists first is
  // walked, the other passed over.
  ASSERT_EQ(paths.size(), 3u) << ::testing::PrintToString(paths);
  EXPECT_EQ(files["main.tex"], "main");
  EXPECT_EQ(files["again.tex"], "one");
  EXPECT_TRUE(files.contains("ch/one.tex") || files.contains("chapters/one.tex"));
  for (const auto& [path, bytes] : files) EXPECT_NE(bytes, "outside") << path;
}

}  // namespace
}  // namespace tessarel::testing

namespace tessarel::testing {
namespace {

// Chapters a master names, read from a folder shaped like a thesis:
//   thesis/master.tsrl, thesis/ch/one.tsrl, notes/two.tsrl, thesis/old.QUVEX
//   thesis/ch/linked.tsrl -> one.tsrl      (a link to a chapter)
//   thesis/via -> ch                       (a folder link on the way)
//   thesis/notes.txt, thesis/pipe.tsrl (a FIFO)
TEST(ChapterFiles, OnlyTessarelFilesReachedWithoutLinksAreRead) {
  TempFolder folder;
  fs::path root = fs::canonical(folder.path());
  folder.write("thesis/master.tsrl", "{}");
  folder.write("thesis/ch/one.tsrl", "chapter one");
  folder.write("notes/two.tsrl", "chapter two");
  folder.write("thesis/old.QUVEX", "old chapter");
  folder.write("thesis/notes.txt", "not a chapter");
  fs::create_symlink("one.tsrl", root / "thesis/ch/linked.tsrl");
  fs::create_symlink("ch", root / "thesis/via");
  ASSERT_EQ(::mkfifo((root / "thesis/pipe.tsrl").c_str(), 0600), 0);
  std::string master = (root / "thesis/master.tsrl").string();

  struct Case {
    const char* label;
    std::string path;
    bool ok;
    std::string expected;  // the text read, or the sentence
  };
  const std::vector<Case> cases = {
      {"inside the master's folder", "ch/one.tsrl", true, "chapter one"},
      {"in a sibling folder", "../notes/two.tsrl", true, "chapter two"},
      {"by an absolute path", (root / "notes/two.tsrl").string(), true, "chapter two"},
      {"the legacy extension in capitals", "old.QUVEX", true, "old chapter"},
      {"a link to a chapter", "ch/linked.tsrl", false,
       "\u201clinked.tsrl\u201d is reached through a link, so Tessarel did not read it as a chapter."},
      {"through a folder link", "via/one.tsrl", false,
       "\u201cone.tsrl\u201d is reached through a link, so Tessarel did not read it as a chapter."},
      {"a text file", "notes.txt", false, "\u201cnotes.txt\u201d is not a Tessarel document, so it was not read as a chapter."},
      {"a system file by its path", "/etc/passwd", false,
       "\u201cpasswd\u201d is not a Tessarel document, so it was not read as a chapter."},
      {"a FIFO named as a chapter", "pipe.tsrl", false, "\u201cpipe.tsrl\u201d is not an ordinary file, so Tessarel did not read it."},
      {"a chapter that is gone", "ch/gone.tsrl", false,
       "That file or folder is not there: it may have been moved, renamed or deleted."},
  };
  for (const auto& c : cases) {
    auto read = read_chapter_file(master, c.path);
    ASSERT_EQ(static_cast<bool>(read), c.ok) << c.label;
    EXPECT_EQ(c.ok ? read.value() : read.error(), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace tessarel::testing
