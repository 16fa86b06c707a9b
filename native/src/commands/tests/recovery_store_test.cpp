// The recovery folder as the recovery commands keep it: names that cannot
// leave the folder, a listing that passes over what is not a copy, and
// copies that never appear half-written.
#include "recovery_store.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// A temporary data folder for one test, removed at its end. The recovery folder inside is not made
// here, so a test can see the store make it, or put something else in its place.
class Folder {
public:
  Folder() {
    // mkdtemp writes the chosen name over the six X's, so it needs a buffer it may change.
    std::string pattern = (fs::temp_directory_path() / "tessarel-recovery-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // Owner rights are given back first, because entries in a folder without write or search
  // permission cannot be removed. The error_code forms keep failures from throwing out of the
  // destructor.
  ~Folder() {
    std::error_code ec;
    for (auto& entry : fs::recursive_directory_iterator(path_, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  // A copy would delete the same folder a second time, possibly while the other object still uses
  // it.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path recovery() const { return path_ / "recovery"; }
  // Puts a file in the recovery folder without the store, for contents the store would not write
  // itself.
  void write(const std::string& name, const std::string& text) const {
    fs::create_directories(recovery());
    std::ofstream(recovery() / name, std::ios::binary) << text;
  }
  std::string text(const std::string& name) const {
    std::ifstream in(recovery() / name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Directory order is unspecified, so the names are sorted to be compared with a fixed list. The
  // recovery folder must exist, or the iterator throws.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (auto& entry : fs::directory_iterator(recovery())) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

private:
  fs::path path_;
};

// An entry that was never saved, named "Untitled"; tests vary only the id, the time and, where it
// matters, the document.
Kept kept(std::string id, double at, const char* doc = R"({"type":"doc","content":[]})") {
  return Kept{std::move(id), "Untitled", std::nullopt, at, Json::parse(doc)};
}

// `test_name` becomes part of the GoogleTest name, so it must be unique and hold only letters and
// digits.
struct IdCase {
  const char* test_name;
  const char* id;
  const char* file;
};

// Cases print by name, not as raw bytes.
void PrintTo(const IdCase& c, std::ostream* out) { *out << c.test_name; }

class CleanedIds : public ::testing::TestWithParam<IdCase> {};

TEST_P(CleanedIds, NameTheFileInsideTheFolder) {
  EXPECT_EQ(cleaned_recovery_id(GetParam().id), GetParam().file);
}

// ASCII letters, digits, hyphens and underscores stay and the other characters are dropped, not
// replaced: "a/../b.c" becomes "abc". An id with nothing left is called "unnamed", and the Hebrew
// id keeps only its "-1".
INSTANTIATE_TEST_SUITE_P(
    Ids, CleanedIds,
    ::testing::Values(IdCase{"PageIdsStayAsTheyAre", "doc3-m4x9k2", "doc3-m4x9k2"},
                      IdCase{"SlashesAndDotsGo", "a/../b.c", "abc"},
                      IdCase{"OnlyPunctuationIsUnnamed", "!!", "unnamed"},
                      IdCase{"EmptyIsUnnamed", "", "unnamed"},
                      IdCase{"UnderscoresStay", "../../etc/pass_wd", "etcpass_wd"},
                      IdCase{"NonAsciiLettersGo", "מסמך-1", "-1"},
                      IdCase{"CutAfterSixtyFourCharacters",
                             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/bbb",
                             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}),
    [](const ::testing::TestParamInfo<IdCase>& info) { return std::string(info.param.test_name); });

TEST(RecoveryStore, KeepsCompactJsonUnderTheCleanedIdAndReadsItBack) {
  Folder data;
  RecoveryStore store(data.path());
  // Only the file name is cleaned; the id inside the file stays as the page sent it. Reading with
  // that same id cleans it again and so arrives at abc.json.
  Kept entry{"a/../b.c", "Notes", "/home/u/Notes.tsrl", 1718000000000.5, Json::parse(R"({"type":"doc","content":[{"type":"paragraph"}]})")};
  ASSERT_TRUE(store.keep(entry).ok());
  EXPECT_EQ(data.names(), std::vector<std::string>{"abc.json"});
  EXPECT_EQ(data.text("abc.json"),
            R"({"id":"a/../b.c","name":"Notes","path":"/home/u/Notes.tsrl","at":1718000000000.5,"doc":{"type":"doc","content":[{"type":"paragraph"}]}})");
  struct stat info{};
  ASSERT_EQ(::stat(data.recovery().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  auto back = store.read("a/../b.c");
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value().path, "/home/u/Notes.tsrl");
  EXPECT_EQ(back.value().doc, entry.doc);

  ASSERT_TRUE(store.keep(kept("!!", 1)).ok());
  EXPECT_EQ(data.names(), (std::vector<std::string>{"abc.json", "unnamed.json"}));
}

// Unsaved work is for this user alone: each copy is 0600 from its creation,
// also where a looser copy or folder of an earlier version was there, and
// whatever the umask allows.
TEST(RecoveryStore, CopiesAndTheirFolderAreThisUsersAlone) {
  Folder data;
  fs::create_directory(data.recovery());
  ::chmod(data.recovery().c_str(), 0755);
  data.write("old-x.json", R"({"id":"old-x","name":"Old","path":null,"at":1,"doc":null})");
  ::chmod((data.recovery() / "old-x.json").c_str(), 0644);
  // With the umask cleared, nothing is masked off the modes the store asks for, so the result
  // shows its own choice. The umask belongs to the whole process and is put back after the calls.
  const mode_t saved_umask = ::umask(0);
  RecoveryStore store(data.path());
  ASSERT_TRUE(store.keep(kept("old-x", 2)).ok());
  ASSERT_TRUE(store.keep(kept("new-x", 3)).ok());
  ::umask(saved_umask);
  struct stat info{};
  ASSERT_EQ(::stat(data.recovery().c_str(), &info), 0);
  // The wider mask 07777 also covers the set-user-id, set-group-id and sticky bits. The folder was
  // 0755 before, so the store must have narrowed it.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  for (const char* name : {"old-x.json", "new-x.json"}) {
    ASSERT_EQ(::stat((data.recovery() / name).c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
  }
}

TEST(RecoveryStore, KeepsAnEntryWithoutPathOrDocument) {
  Folder data;
  RecoveryStore store(data.path());
  // The text "null" parses to a JSON null, which must come back as a present but empty document.
  ASSERT_TRUE(store.keep(kept("doc1-x", 5, "null")).ok());
  auto listed = store.pending();
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed.value().size(), 1u);
  EXPECT_FALSE(listed.value()[0].path);
  auto back = store.read("doc1-x");
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(back.value().doc.is_null());
}

TEST(RecoveryStore, WritesThroughAPartFileAndReplacesOneLeftBehind) {
  Folder data;
  RecoveryStore store(data.path());
  // A crash between writing and moving left this; it is never listed.
  data.write("doc1-x.part", R"({"id":"doc1-x","name":"Half","path":null,"at":9,"doc")");
  ASSERT_TRUE(store.pending().value().empty());
  ASSERT_TRUE(store.keep(kept("doc1-x", 1)).ok());
  // The new copy goes through the same doc1-x.part name, so the leftover is overwritten and then
  // moved away, and only the .json remains.
  EXPECT_EQ(data.names(), std::vector<std::string>{"doc1-x.json"});
  EXPECT_EQ(store.read("doc1-x").value().name, "Untitled");

  // A copy that cannot be moved into place leaves the old one whole.
  ASSERT_TRUE(store.keep(kept("doc2-x", 1)).ok());
  // A file cannot be renamed over a folder, so this makes the last step, the move into place,
  // fail.
  fs::create_directory(data.recovery() / "doc3-x.json");
  auto refused = store.keep(kept("doc3-x", 2));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().rfind("It could not be written: ", 0), 0u) << refused.error();
}

TEST(RecoveryStore, ListsOnlyLowerCaseJsonThatParsesNewestFirst) {
  Folder data;
  RecoveryStore store(data.path());
  ASSERT_TRUE(store.keep(kept("older", 100)).ok());
  ASSERT_TRUE(store.keep(kept("newest", 300)).ok());
  ASSERT_TRUE(store.keep(kept("middle", 200)).ok());
  // This time of 999 and the 998 in notes.txt are above the newest real copy's 300, so either
  // would come first if its ending were accepted.
  data.write("capitals.JSON", R"({"id":"capitals","name":"C","path":null,"at":999,"doc":null})");
  data.write("broken.json", "{not json");
  data.write("no-time.json", R"({"id":"no-time","name":"N","path":null,"doc":null})");
  data.write("notes.txt", R"({"id":"notes","name":"T","path":null,"at":998,"doc":null})");
  // The ending is right but this is a folder; like the broken file and the one without a time, it
  // is passed over and does not fail the listing.
  fs::create_directory(data.recovery() / "folder.json");

  auto listed = store.pending();
  ASSERT_TRUE(listed.ok()) << listed.error();
  std::vector<std::string> ids;
  for (const Summary& s : listed.value()) ids.push_back(s.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"newest", "middle", "older"}));
  EXPECT_EQ(to_json(listed.value()[0]), R"({"id":"newest","name":"Untitled","path":null,"at":300})");
}

TEST(RecoveryStore, ForgettingSucceedsForMissingEntries) {
  Folder data;
  RecoveryStore store(data.path());
  // Nothing has been kept yet, so there is no file to remove, and that counts as success.
  EXPECT_TRUE(store.forget("never-kept").ok());
  ASSERT_TRUE(store.keep(kept("doc1-x", 1)).ok());
  EXPECT_TRUE(store.forget("doc1-x").ok());
  EXPECT_TRUE(store.forget("doc1-x").ok());
  EXPECT_TRUE(data.names().empty());
}

TEST(RecoveryStore, ForgetAllRemovesListedEntriesAndLeavesWhatIsNoCopy) {
  Folder data;
  RecoveryStore store(data.path());
  ASSERT_TRUE(store.keep(kept("doc1-x", 1)).ok());
  ASSERT_TRUE(store.keep(kept("doc2-x", 2)).ok());
  data.write("broken.json", "{not json");
  // Its stored id names another file, so forgetting by id leaves it.
  data.write("moved.json", R"({"id":"elsewhere","name":"M","path":null,"at":3,"doc":null})");
  // Forgetting goes by the ids in the listing. broken.json is not listed, so it is not reached.
  // moved.json is listed as "elsewhere", so elsewhere.json is the file to forget, and its absence
  // is no error.
  ASSERT_TRUE(store.forget_all().ok());
  EXPECT_EQ(data.names(), (std::vector<std::string>{"broken.json", "moved.json"}));
}

TEST(RecoveryStore, ReadFailuresAreSentences) {
  Folder data;
  RecoveryStore store(data.path());
  EXPECT_EQ(store.read("doc9-x").error(), "It could not be read: No such file or directory (os error 2)");
  data.write("bad.json", "[1,2");
  EXPECT_EQ(store.read("bad").error(), "It could not be read: it is not JSON");
  data.write("short.json", R"({"id":"short","name":"S"})");
  // Both `at` and `doc` are missing here; the reason names `at`, the earlier of the two in the
  // record.
  EXPECT_EQ(store.read("short").error(), "It could not be read: missing field `at`");
  fs::create_symlink(data.recovery() / "short.json", data.recovery() / "link.json");
  EXPECT_EQ(store.read("link").error().rfind("It could not be read: ", 0), 0u);
}

TEST(RecoveryStore, FolderFailuresNameTheFolder) {
  // A store can be made without a data folder; the failure comes as the answer of each call that
  // needs one.
  RecoveryStore nowhere(std::nullopt);
  EXPECT_EQ(nowhere.keep(kept("doc1-x", 1)).error(),
            "There is nowhere to keep unsaved work: no per-user data folder could be found.");
  EXPECT_EQ(nowhere.pending().error(), "There is nowhere to keep unsaved work: no per-user data folder could be found.");

  Folder data;
  std::ofstream(data.path() / "file") << "x";
  // Here the data folder itself is a regular file, so no recovery folder can be made beneath it.
  RecoveryStore blocked(data.path() / "file");
  EXPECT_EQ(blocked.forget("doc1-x").error(), "The recovery folder could not be made: Not a directory (os error 20)");
  RecoveryStore plain(data.path());
  // Now the data folder is good but a file has the recovery folder's name; the sentence is the
  // same as above.
  std::ofstream(data.path() / "recovery") << "x";
  EXPECT_EQ(plain.pending().error(), "The recovery folder could not be made: Not a directory (os error 20)");
}

}  // namespace
}  // namespace tessarel
