// Saving document files: the join of head and pictures, the picture cache
// of the last four paths, and the atomic replacement behind it.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "files/json_text.h"
#include "files/picture_cache.h"
#include "files/replace_file.h"
#include "files/write_tsrl.h"
#include "temp_folder.h"

namespace tessarel::testing {
namespace {

namespace fs = std::filesystem;

// A packed head as the page writes it: two-space indentation, pictures last.
const std::string head =
    "{\n  \"tessarel\": 1,\n  \"doc\": {\n    \"type\": \"doc\",\n    \"src\": \"tessarel-blob:7aigaz-3\"\n  },\n"
    "  \"versions\": [],\n  \"blobs\": {}\n}";

// The same file with its pictures joined in, written out by hand.
const std::string joined_two =
    "{\n  \"tessarel\": 1,\n  \"doc\": {\n    \"type\": \"doc\",\n    \"src\": \"tessarel-blob:7aigaz-3\"\n  },\n"
    "  \"versions\": [],\n  \"blobs\": {\n"
    "    \"7aigaz-3\": \"abc\",\n"
    "    \"k2\": \"data:image/png;base64,AAAA\"\n"
    "  }\n}";

// The pictures are passed with "k2" first, but the lines must follow the order list, which names
// "7aigaz-3" first. Each line but the last ends in a comma.
TEST(JoinDocumentFile, PutsOnePictureALineWhereTheEmptyPicturesWere) {
  auto text = join_document_file(head, {"7aigaz-3", "k2"}, {{"k2", "data:image/png;base64,AAAA"}, {"7aigaz-3", "abc"}});
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(text.value(), joined_two);
}

TEST(JoinDocumentFile, RefusesWhatCannotBeJoined) {
  struct Case {
    std::string head;
    std::vector<std::string> order;
    PictureMap pictures;
    std::string expected;  // the text, or "!" + the error
  };
  // The head has to end exactly with its empty pictures and the closing brace. The second case
  // differs from that ending only by a newline after the brace, and is refused.
  const std::vector<Case> cases = {
      {"not even json", {}, {}, "not even json"},  // no pictures: the head as it is
      {"{\n  \"blobs\": {}\n}\n", {"a"}, {{"a", "x"}}, "!tessarel: a file's text did not end where its pictures go"},
      {"}", {"a"}, {{"a", "x"}}, "!tessarel: a file's text did not end where its pictures go"},
      {head, {"a", "b"}, {{"a", "x"}}, "!Some pictures of the document were not sent with it, so it was not saved."},
      // Missing pictures are named before a wrong head.
      {"}", {"b"}, {}, "!Some pictures of the document were not sent with it, so it was not saved."},
  };
  for (const auto& c : cases) {
    auto text = join_document_file(c.head, c.order, c.pictures);
    // The leading "!" marks an expected error and is cut off before the comparison.
    if (c.expected.starts_with("!")) {
      ASSERT_FALSE(text) << c.head;
      EXPECT_EQ(text.error(), c.expected.substr(1));
    } else {
      ASSERT_TRUE(text) << text.error();
      EXPECT_EQ(text.value(), c.expected);
    }
  }
}

TEST(JsonText, EscapesAsThePageWritesStrings) {
  std::string out;
  // The length is given because the text holds a zero byte, where a plain C string would end; the
  // 18 counts bytes after the escapes are read. The delete character, the slash and the two bytes
  // above ASCII must come through unescaped.
  append_json_string(out, std::string("a\"b\\c\b\f\n\r\t\x01\x1f\x7f/\xd7\x90\0z", 18));
  EXPECT_EQ(out, std::string("\"a\\\"b\\\\c\\b\\f\\n\\r\\t\\u0001\\u001f\x7f/\xd7\x90\\u0000z\""));
}

// The page writes its strings with JSON.stringify, whose output the
// language standard fixes to the byte: ask Node for the text of every ASCII
// character and a few beyond, and compare.
TEST(JsonText, MatchesJsonStringifyOverEveryAsciiCharacter) {
  gchar* node = g_find_program_in_path("node");
  if (node == nullptr) GTEST_SKIP() << "node is not installed";
  std::string sample;
  // Starts at 1: the zero byte is covered by the test above.
  for (int c = 1; c < 128; ++c) sample += static_cast<char>(c);
  // Adds UTF-8 sequences of two, three and four bytes.
  sample += "\xd7\xa9\xd9\x84\xe2\x80\xa8\xe2\x80\xa9\xf0\x9f\x98\x80\xef\xbb\xbf";
  TempFolder folder;
  auto input = folder.write("sample.txt", sample);
  // With -e there is no script path in process.argv, so the sample's path is at index 1. The
  // sample travels in a file, which spares its control characters and quotes the command line.
  const gchar* argv[] = {node, "-e",
                         "process.stdout.write(JSON.stringify(require('fs').readFileSync(process.argv[1], 'utf8')))",
                         input.c_str(), nullptr};
  gchar* out = nullptr;
  gint status = 0;
  GError* error = nullptr;
  // This fails only if node could not be started, and only then is `error` set; how node ended is
  // in `status`.
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out,
                           nullptr, &status, &error))
      << error->message;
  std::string expected = out;
  g_free(out);
  g_free(node);
  // Checked after both strings are freed, because a failed ASSERT leaves the test at once.
  ASSERT_EQ(status, 0);
  std::string written;
  append_json_string(written, sample);
  EXPECT_EQ(written, expected);
}

// Each test gets its own folder and an empty cache, so a picture can come from the cache only if
// that same test saved it earlier.
class WriteTsrl : public ::testing::Test {
protected:
  // One save of `name` with one picture per key, all of them sent.
  Status save_all(const std::string& name, const std::vector<std::string>& keys) {
    std::map<std::string, std::string> sent;
    // The value is made from the key, so key "a" gives "data:image/png;base64,a" and tests can
    // write out the text they expect.
    for (const auto& key : keys) sent[key] = "data:image/png;base64," + key;
    return write_tsrl(cache, (folder / name).string(), head, keys, sent);
  }

  TempFolder folder;
  PictureCache cache;
};

TEST_F(WriteTsrl, FivePathsPushTheFirstOutAndAFullResendWritesTheSameFile) {
  ASSERT_TRUE(save_all("one.tsrl", {"p1"}));
  std::string first = slurp(folder / "one.tsrl");
  // With "one.tsrl" this makes five paths for a cache of four, so the oldest is dropped.
  for (const char* name : {"two.tsrl", "three.tsrl", "four.tsrl", "five.tsrl"}) ASSERT_TRUE(save_all(name, {"p"}));
  EXPECT_EQ(cache.paths().size(), 4u);

  // Nothing is sent, so "p1" could come only from the cache, which has forgotten this path.
  auto again = write_tsrl(cache, (folder / "one.tsrl").string(), head, {"p1"}, {});
  ASSERT_FALSE(again);
  EXPECT_EQ(again.failure().code, ErrorCode::pictures_missing);
  EXPECT_EQ(again.error(), "Some pictures of the document were not sent with it, so it was not saved.");
  EXPECT_EQ(slurp(folder / "one.tsrl"), first);  // nothing written

  ASSERT_TRUE(save_all("one.tsrl", {"p1"}));
  EXPECT_EQ(slurp(folder / "one.tsrl"), first);
}

TEST_F(WriteTsrl, ALaterSaveSendsOnlyTheNewPicture) {
  ASSERT_TRUE(save_all("doc.tsrl", {"a", "b"}));
  auto path = (folder / "doc.tsrl").string();
  // "a" dropped, "c" new, "b" from the cache.
  ASSERT_TRUE(write_tsrl(cache, path, head, {"b", "c"}, {{"c", "data:image/png;base64,c"}}));
  // Both pictures are handed over here, so the expected text does not depend on what the cache
  // remembers.
  auto expected = join_document_file(head, {"b", "c"},
                                     {{"b", "data:image/png;base64,b"}, {"c", "data:image/png;base64,c"}});
  EXPECT_EQ(slurp(path), expected.value());
  // "a" left the cache with the save that no longer named it.
  auto lost = write_tsrl(cache, path, head, {"a"}, {});
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.failure().code, ErrorCode::pictures_missing);
}

TEST_F(WriteTsrl, AMissingPictureKeepsThePicturesTheCacheHad) {
  auto path = (folder / "doc.tsrl").string();
  ASSERT_TRUE(save_all("doc.tsrl", {"a"}));
  // "b" is neither sent nor cached, so the save fails although "a" is known.
  ASSERT_FALSE(write_tsrl(cache, path, head, {"a", "b"}, {}));
  // The failed save kept "a"; sending only "b" now completes the file.
  ASSERT_TRUE(write_tsrl(cache, path, head, {"a", "b"}, {{"b", "data:image/png;base64,b"}}));
  // "a" was sent only with the first save, so finding it here shows that the failed save did not
  // drop it.
  EXPECT_NE(slurp(path).find("\"a\": \"data:image/png;base64,a\""), std::string::npos);
}

// With an empty order the head is not examined: this one has no "blobs" at all and is still
// written unchanged.
TEST_F(WriteTsrl, NoPicturesWritesTheHeadAsItIs) {
  auto path = (folder / "doc.tsrl").string();
  ASSERT_TRUE(write_tsrl(cache, path, "{\"odd\": true}", {}, {}));
  EXPECT_EQ(slurp(path), "{\"odd\": true}");
}

// The order is empty, so the text is assembled without trouble and the error can come only from
// writing the file.
TEST_F(WriteTsrl, AMissingFolderIsTheSystemsReason) {
  auto saved = write_tsrl(cache, (folder / "nowhere" / "doc.tsrl").string(), head, {}, {});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "No such file or directory (os error 2)");
}

// Renaming over a file needs write permission on its folder, not on the file, so a rename alone
// would replace this read-only one. The refusal has to come from replace_file.
TEST(ReplaceFile, AProtectedFileIsNeverReplaced) {
  TempFolder folder;
  auto target = folder.write("kept.tsrl", "old");
  ::chmod(target.c_str(), 0444);
  auto written = replace_file(target, "new");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Permission denied (os error 13)");
  EXPECT_EQ(slurp(target), "old");
  struct stat details{};
  ASSERT_EQ(::stat(target.c_str(), &details), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also carries.
  EXPECT_EQ(details.st_mode & 07777, 0444u);
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename().string());
  // The refused write must leave no temporary file behind either, so the target is the only entry.
  EXPECT_EQ(names, std::vector<std::string>{"kept.tsrl"});
}

TEST(ReplaceFile, TheTargetKeepsItsModeAndNoTemporaryStays) {
  TempFolder folder;
  auto target = folder.write("doc.tsrl", "old");
  ::chmod(target.c_str(), 0640);
  ASSERT_TRUE(replace_file(target, "new"));
  EXPECT_EQ(slurp(target), "new");
  struct stat details{};
  ASSERT_EQ(::stat(target.c_str(), &details), 0);
  EXPECT_EQ(details.st_mode & 07777, 0640u);
  // A leftover temporary file would make this two.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// The temporary file sits in the target's own folder because a rename is atomic only within one
// file system.
TEST(TemporaryPath, IsBesideTheTargetHiddenAndUnguessable) {
  auto first = temporary_path_for("/docs/ring.tsrl");
  auto second = temporary_path_for("/docs/ring.tsrl");
  const std::string prefix = ".ring.tsrl.tessarel-";
  EXPECT_EQ(first.parent_path(), fs::path("/docs"));
  for (const auto& path : {first, second}) {
    std::string name = path.filename().string();
    // Asserted before the middle is cut out, since a shorter name would make the unsigned length
    // below wrap around.
    ASSERT_TRUE(name.starts_with(prefix) && name.ends_with(".tmp")) << name;
    // The 4 is the length of ".tmp". A full name has 40 characters, and without the 20 of the
    // prefix and these 4, 16 are left.
    std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    EXPECT_EQ(middle.size(), 16u) << name;
    EXPECT_EQ(middle.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
  }
  // Two calls for one target must differ, so that two saves do not write into the same temporary
  // file.
  EXPECT_NE(first, second);
  // A bare file name has an empty parent, which must turn into the current folder.
  EXPECT_EQ(temporary_path_for("ring.tsrl").parent_path(), fs::path("."));
  // A path that ends in a slash has no file name, so "document" takes its place.
  EXPECT_TRUE(temporary_path_for("/docs/").filename().string().starts_with(".document.tessarel-"));
}

}  // namespace
}  // namespace tessarel::testing
