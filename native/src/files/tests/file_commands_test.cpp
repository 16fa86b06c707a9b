// The plain file commands over real temporary folders.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/desktop.h"
#include "files/tests/kept_clipboard.h"
#include "files/file_commands.h"
#include "temp_folder.h"

namespace tessarel::testing {
namespace {

namespace fs = std::filesystem;

// The records of a packed folder read, path to content, checking the layout.
std::map<std::string, std::string> unpack(const std::string& packed) {
  // Each record is a path length, the path, a content length and the content, with no separators.
  // A path that came twice would keep only its last content.
  std::map<std::string, std::string> files;
  std::size_t at = 0;
  // Reads four bytes, lowest first, and moves `at` past them: 02 01 00 00 gives 0x0102, which is
  // 258.
  auto u32 = [&] {
    EXPECT_LE(at + 4, packed.size());
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t(static_cast<unsigned char>(packed[at + i])) << (8 * i);
    at += 4;
    return value;
  };
  while (at < packed.size()) {
    std::uint32_t path_length = u32();
    std::string path = packed.substr(at, path_length);
    at += path_length;
    std::uint32_t length = u32();
    files[path] = packed.substr(at, length);
    at += length;
  }
  // A length that runs past the end pushes `at` beyond the size, because `substr` shortens the
  // text but `at` still moves by the full length.
  EXPECT_EQ(at, packed.size());
  return files;
}

// The map sorts by byte value, so the expected lists are in that order ("Refs.BIB" before
// "ch/one.tex") and say nothing about the order of the walk.
std::vector<std::string> keys(const std::map<std::string, std::string>& files) {
  std::vector<std::string> out;
  for (const auto& [path, bytes] : files) out.push_back(path);
  return out;
}

TEST(ReadFolderFiles, SkipsHiddenBuildAndLargeFilesAndStopsAtTheDepth) {
  TempFolder tree;
  tree.write("main.tex", "\\input{ch}");
  tree.write("Refs.BIB", "@book{}");
  tree.write("notes.txt", "no");
  tree.write("README", "no extension");
  tree.write("ch/one.tex", "one");
  tree.write("ch/deep/two.tex", "two");
  tree.write("node_modules/pkg/x.tex", "no");
  tree.write(".git/y.tex", "no");
  tree.write("build/z.tex", "no");
  tree.write(".hidden.tex", "no");
  // 50 MiB as the folder lists it, without writing the bytes.
  auto big = tree.write("big.tex", "");
  // `truncate` extends the empty file to 52,428,800 bytes. That is well under the 209,715,200 byte
  // budget used below, so its absence from the results shows a limit on single files, apart from
  // the total.
  ASSERT_EQ(::truncate(big.c_str(), 50 * 1024 * 1024), 0);

  struct Case {
    std::uint32_t depth;
    std::vector<std::string> expected;
  };
  // Depth 0 takes only the files directly in the folder, 1 adds "ch", and 4 is more than enough to
  // reach "ch/deep".
  for (const Case& c : std::vector<Case>{
           {0, {"Refs.BIB", "main.tex"}},
           {1, {"Refs.BIB", "ch/one.tex", "main.tex"}},
           {4, {"Refs.BIB", "ch/deep/two.tex", "ch/one.tex", "main.tex"}},
       }) {
    // The extensions are given as "TEX" and "bib" while the files are "main.tex" and "Refs.BIB",
    // so a match must ignore case on both sides.
    auto files = unpack(read_folder_files(tree.path().string(), {"TEX", "bib"}, {c.depth, 209'715'200}));
    EXPECT_EQ(keys(files), c.expected) << "depth " << c.depth;
    if (!files.empty()) {
      EXPECT_EQ(files["main.tex"], "\\input{ch}");
    }
  }
}

TEST(ReadFolderFiles, AFileOverTheBudgetIsSkippedAndSmallerOnesLaterAreTaken) {
  TempFolder tree;
  // Folders are walked after the files beside them, so this is the order.
  tree.write("a.tex", "12345678");
  tree.write("d1/b.tex", "12345");
  tree.write("d1/d2/c.tex", "12");
  // With a budget of 10, "a.tex" takes 8 and leaves 2. The 5 bytes of "b.tex" do not fit and are
  // passed over without ending the walk, and the 2 bytes of "c.tex" then fill the budget exactly.
  auto files = unpack(read_folder_files(tree.path().string(), {"tex"}, {4, 10}));
  EXPECT_EQ(keys(files), (std::vector<std::string>{"a.tex", "d1/d2/c.tex"}));
  // A folder that does not exist gives an empty result, the same as one with nothing to read, and
  // no error.
  EXPECT_EQ(read_folder_files((tree / "missing").string(), {"tex"}, {4, 10}), "");
}

TEST(ListDir, FoldersFirstByLowerCaseNameOnlyTheFilesTheEditorOpens) {
  TempFolder folder;
  for (const char* name : {"Zeta", "alpha", ".config"}) fs::create_directory(folder / name);
  for (const char* name : {"b.pdf", "Notes.TSRL", "notes.txt", "a.png", "old.quvex", "x.tex.bak"})
    folder.write(name, "x");
  auto entries = list_dir(folder.path().string());
  ASSERT_TRUE(entries) << entries.error();
  std::vector<std::string> names;
  for (const auto& entry : entries.value()) names.push_back(entry.name + (entry.is_dir ? "/" : ""));
  // Comparing by lower case puts "alpha" before "Zeta" and "Notes.TSRL" between "b.pdf" and
  // "old.quvex"; plain byte order would put the capitals first. The hidden folder, "notes.txt" and
  // "x.tex.bak" are left out.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha/", "Zeta/", "a.png", "b.pdf", "Notes.TSRL", "old.quvex"}));
  // Index 2 is the first file after the two folders; its path is the full one, not just the name.
  EXPECT_EQ(entries.value()[2].path, (folder / "a.png").string());

  auto missing = list_dir((folder / "gone").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(RenameFile, AnswersTheNewPathOrSaysWhyNot) {
  TempFolder folder;
  auto doc = folder.write("doc.tsrl", "x").string();
  folder.write("taken.tsrl", "y");
  struct Case {
    std::string path, name, expected;  // expected: "=" + new path, or the error
  };
  // The cases share one folder and run in order. The last one really moves "doc.tsrl", so it must
  // stay last: the earlier cases need the file at its old path. Renaming a file to its own name
  // succeeds, although that name is taken, and spaces around a new name are trimmed.
  const std::vector<Case> cases = {
      {doc, "sub/new.tsrl", "That is not a file name."},
      {doc, "sub\\new.tsrl", "That is not a file name."},
      {doc, "   ", "That is not a file name."},
      {"doc.tsrl", "new.tsrl", "That path has nowhere to be renamed in."},
      {doc, "doc.tsrl", "=" + doc},
      {doc, "taken.tsrl", "Something else of that name is already there."},
      {(folder / "gone.tsrl").string(), "back.tsrl", "No such file or directory (os error 2)"},
      {doc, "  renamed.tsrl ", "=" + (folder / "renamed.tsrl").string()},
  };
  for (const auto& c : cases) {
    auto renamed = rename_file(c.path, c.name);
    if (c.expected.starts_with("=")) {
      ASSERT_TRUE(renamed) << c.name << ": " << renamed.error();
      EXPECT_EQ(renamed.value(), c.expected.substr(1));
    } else {
      ASSERT_FALSE(renamed) << c.name;
      EXPECT_EQ(renamed.error(), c.expected) << c.name;
    }
  }
  // The refused renames must have left "taken.tsrl" with its own content, and the successful one
  // must have moved the file, not copied it.
  EXPECT_FALSE(fs::exists(doc));
  EXPECT_EQ(slurp(folder / "renamed.tsrl"), "x");
  EXPECT_EQ(slurp(folder / "taken.tsrl"), "y");
}

TEST(ReadImageBeside, FindsPicturesInsideTheDocumentsFolderOnly) {
  TempFolder root;
  root.write("outside.png", "secret");
  auto doc = root.write("book/doc.tsrl", "{}").string();
  root.write("book/pic.png", "PNG");
  root.write("book/figs/fig.svg", "<svg/>");
  // The link lies inside the document's folder but leads out of it, so a check of the name alone
  // would let it through.
  fs::create_symlink(root / "outside.png", root / "book" / "link.png");
  struct Case {
    std::string filename, expected;  // "=" + data URL, or the error
  };
  // An absolute path is accepted when it points inside the document's folder. Every refusal here
  // gives back the name as it was asked for, whether the file is outside, missing or a folder, so
  // the error does not tell these cases apart.
  const std::vector<Case> cases = {
      {"pic.png", "=data:image/png;base64,UE5H"},
      {"figs/fig.svg", "=data:image/svg+xml;base64,PHN2Zy8+"},
      {(root / "book" / "pic.png").string(), "=data:image/png;base64,UE5H"},
      {"../outside.png", "../outside.png"},
      {(root / "outside.png").string(), (root / "outside.png").string()},
      {"link.png", "link.png"},
      {"missing.png", "missing.png"},
      {"figs", "figs"},
  };
  for (const auto& c : cases) {
    auto url = read_image_beside(doc, c.filename);
    if (c.expected.starts_with("=")) {
      ASSERT_TRUE(url) << c.filename << ": " << url.error();
      EXPECT_EQ(url.value(), c.expected.substr(1));
    } else {
      ASSERT_FALSE(url) << c.filename;
      EXPECT_EQ(url.error(), c.expected);
    }
  }
}

TEST(ReadImageDataUrl, TheExtensionChoosesTheType) {
  TempFolder folder;
  auto jpeg = folder.write("Photo.JPEG", "abc");
  auto url = read_image_data_url(jpeg.string());
  ASSERT_TRUE(url) << url.error();
  EXPECT_EQ(url.value(), "data:image/jpeg;base64,YWJj");
  // "scan.BMP" was never written, yet the error is about its type: the extension is judged before
  // a missing file is reported. "gone.png" below has an accepted type and so gets the other
  // message.
  auto bmp = read_image_data_url((folder / "scan.BMP").string());
  ASSERT_FALSE(bmp);
  EXPECT_EQ(bmp.error(), "scan.BMP is not an image Tessarel can embed (PNG, JPEG, GIF, WebP or SVG).");
  auto gone = read_image_data_url((folder / "gone.png").string());
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "That file or folder is not there: it may have been moved, renamed or deleted.");
}

TEST(WriteDataUrl, DecodesStrictBase64AndLeavesNoPartFile) {
  TempFolder folder;
  auto target = (folder / "pic.png").string();
  struct Case {
    std::string url, expected;  // "=" + bytes written, or the error
  };
  // The numbers in the errors are the character's code and its place in the payload: "!" is 33 and
  // "J" is 74. "YWJ=" fails because "J" stands for 9, binary 001001, and its two lowest bits,
  // which belong to no byte, are not zero; "I" stands for 8, so "YWI=" passes. An empty payload is
  // valid and writes an empty file.
  const std::vector<Case> cases = {
      {"data:image/png,plain", "not a base64 data URI"},
      {"data:image/png;base64,YWJj", "=abc"},
      {"data:image/png;base64,YWI=", "=ab"},
      {"data:;base64,", "="},
      {"data:image/png;base64,YW!j", "Invalid symbol 33, offset 2."},
      {"data:image/png;base64,YWJ", "Invalid input length 3."},
      {"data:image/png;base64,YWJ=", "Invalid last symbol 74, offset 2."},
      {"data:image/png;base64,Y===", "Invalid padding."},
      {"data:image/png;base64,YW=j", "Invalid padding."},
  };
  for (const auto& c : cases) {
    // Each case starts without the target; otherwise a file written by an earlier case would fail
    // the check that a refused URL leaves nothing behind.
    fs::remove(target);
    auto written = write_data_url(target, c.url);
    if (c.expected.starts_with("=")) {
      ASSERT_TRUE(written) << c.url << ": " << written.error();
      EXPECT_EQ(slurp(target), c.expected.substr(1));
    } else {
      ASSERT_FALSE(written) << c.url;
      EXPECT_EQ(written.error(), c.expected) << c.url;
      EXPECT_FALSE(fs::exists(target));
    }
    // Checked after successes and failures alike, since neither may leave the temporary file
    // beside the target.
    EXPECT_FALSE(fs::exists(target + ".part"));
  }
}

TEST(TextAndBytes, ReadBackAndFailWithTheSystemsReason) {
  TempFolder folder;
  auto text = folder.write("a.tex", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
  auto bad = folder.write("b.tex", "ok \xc3\x28");
  auto surrogate = folder.write("c.tex", "\xed\xa0\x80");
  EXPECT_EQ(read_text_file(text.string()).value(), "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
  struct Bad {
    fs::path path;
    ErrorSpan at;
  };
  // In "b.tex" the byte C3 at offset 3 opens a two-byte character, but 28 cannot continue it, so
  // one byte is at fault. In "c.tex" ED may only be followed by 80 to 9F, because higher values
  // would encode surrogates; A0 therefore ends the sequence after one byte.
  for (const Bad& c : {Bad{bad, {3, 1}}, Bad{surrogate, {0, 1}}}) {
    auto read = read_text_file(c.path.string());
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().code, ErrorCode::not_utf8);
    EXPECT_EQ(read.error(), c.path.filename().string() + " is not saved as UTF-8 text, so it cannot be read.");
    ASSERT_TRUE(read.failure().at);
    EXPECT_EQ(read.failure().at->offset, c.at.offset);
    EXPECT_EQ(read.failure().at->length, c.at.length);
  }
  // The same file that fails as text reads back unchanged as bytes, as no encoding is checked
  // there.
  EXPECT_EQ(read_file_bytes(bad.string()).value(), "ok \xc3\x28");
  auto gone = read_file_bytes((folder / "gone").string());
  EXPECT_EQ(gone.error(), "That file or folder is not there: it may have been moved, renamed or deleted.");
  EXPECT_EQ(gone.failure().code, ErrorCode::not_found);
}

TEST(MakeAndRemove, SayWhatCouldNotBeDone) {
  TempFolder folder;
  ASSERT_TRUE(make_dir((folder / "a" / "b" / "c").string()));
  EXPECT_TRUE(fs::is_directory(folder / "a" / "b" / "c"));
  EXPECT_TRUE(make_dir((folder / "a").string()));  // already there
  auto file = folder.write("f", "x");
  // The parent is a regular file, so no folder can be made in it. Only the start and the closing
  // bracket of the message are compared, which leaves the system's own reason open.
  auto under_file = make_dir((file / "sub").string());
  ASSERT_FALSE(under_file);
  EXPECT_TRUE(under_file.error().starts_with("That folder could not be made: ")) << under_file.error();
  EXPECT_TRUE(under_file.error().ends_with(")"));

  ASSERT_TRUE(remove_file(file.string()));
  EXPECT_FALSE(fs::exists(file));
  // The second removal of the same path must fail: a missing file is an error here, not a success.
  EXPECT_EQ(remove_file(file.string()).error(),
            "That file could not be removed: No such file or directory (os error 2)");
}

TEST(Desktop, RefusesWhatItCannotShowOrOpen) {
  TempFolder folder;
  auto tex = folder.write("paper.tex", "x");
  // Each call in this test must be refused, so none should start a file manager or a viewer.
  EXPECT_EQ(reveal_in_folder((folder / "gone.pdf").string()).error(), "That file is not there to show.");
  EXPECT_EQ(open_exported(tex.string()).error(), "Only a PDF that was just written can be opened.");
  EXPECT_EQ(open_exported((folder / "gone.pdf").string()).error(), "Only a PDF that was just written can be opened.");
  // The name ends in ".pdf" and the path exists, so only a check for a regular file can refuse it.
  fs::create_directory(folder / "dir.pdf");
  EXPECT_EQ(open_exported((folder / "dir.pdf").string()).error(), "Only a PDF that was just written can be opened.");
}

using testing::KeptClipboard;

TEST(CopyFilesToClipboard, ChecksEveryPathThenOffersTheirUris) {
  TempFolder folder;
  auto a = folder.write("a b.tsrl", "x");
  auto c = folder.write("c.png", "x");
  KeptClipboard clipboard;
  EXPECT_EQ(copy_files_to_clipboard({}, false, "", clipboard).error(), "There is nothing to copy.");
  auto gone = (folder / "gone").string();
  // One missing path refuses the whole list, even though the first file exists, and the clipboard
  // must still be empty afterwards.
  EXPECT_EQ(copy_files_to_clipboard({a.string(), gone}, false, "", clipboard).error(), gone + " is not there to copy.");
  EXPECT_FALSE(clipboard.kept);

  ASSERT_TRUE(copy_files_to_clipboard({a.string(), c.string()}, true, "a b.tsrl", clipboard));
  ASSERT_TRUE(clipboard.kept);
  std::string base = "file://" + folder.path().string();
  // The space in "a b.tsrl" becomes "%20" in both formats, while the label keeps the name as it
  // was given.
  EXPECT_EQ(gnome_copied_files(*clipboard.kept), "cut\n" + base + "/a%20b.tsrl\n" + base + "/c.png");
  EXPECT_EQ(uri_list(*clipboard.kept), base + "/a%20b.tsrl\r\n" + base + "/c.png\r\n");
  EXPECT_EQ(clipboard.kept->label, "a b.tsrl");
  // The verb in the first line follows the `cut` flag at the time of formatting, so changing the
  // kept value is enough to get "copy".
  clipboard.kept->cut = false;
  EXPECT_TRUE(gnome_copied_files(*clipboard.kept).starts_with("copy\n"));
}

}  // namespace
}  // namespace tessarel::testing
