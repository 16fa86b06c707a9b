// The atomic replacement in a folder others can write: links planted where
// a temporary file goes, saving through a link, saves killed before their
// rename, and a full disk.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/file_commands.h"
#include "files/replace_file.h"
#include "temp_folder.h"

namespace tessarel::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `save` in a child process that is killed with SIGKILL at the moment
// between writing the temporary file and renaming it.
void kill_during(const std::function<void(const BeforeRename&)>& save) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    save([](const fs::path&) { ::kill(::getpid(), SIGKILL); });
    ::_exit(1);  // the rename was never reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child did not reach the rename";
}

TEST(ReplaceFile, LinksPlantedAtTemporaryNamesAreNeverFollowed) {
  TempFolder shared, elsewhere;
  auto victim = elsewhere.write("victim.txt", "the victim's own text");
  auto doc = shared.write("doc.tsrl", "old");
  const fs::path& shared_path = shared.path();
  // Every name the earlier predictable scheme would have used in the first
  // runs of this process, and the fixed names of the data-URL and store writes.
  std::vector<std::string> planted;
  for (int n = 0; n < 64; ++n)
    planted.push_back(".doc.tsrl.tessarel-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp");
  planted.push_back("pic.png.part");
  planted.push_back("store.json.part");
  for (const auto& name : planted) fs::create_symlink(victim, shared_path / name);

  ASSERT_TRUE(replace_file(doc, "new"));
  ASSERT_TRUE(write_data_url((shared / "pic.png").string(), "data:image/png;base64,UE5H"));
  auto through = replace_file_through(shared / "store.json", shared / "store.json.part", "{}");
  ASSERT_FALSE(through);
  EXPECT_EQ(through.error(), "File exists (os error 17)");

  EXPECT_EQ(slurp(victim), "the victim's own text");
  EXPECT_EQ(slurp(doc), "new");
  EXPECT_EQ(slurp(shared / "pic.png"), "PNG");
  EXPECT_FALSE(fs::exists(shared / "store.json"));
  for (const auto& name : planted) EXPECT_TRUE(fs::is_symlink(shared / name)) << name;
  EXPECT_EQ(names_in(shared.path()).size(), planted.size() + 2);  // the links, doc.tsrl and pic.png
}

TEST(ReplaceFile, SavingThroughALinkKeepsTheLinkAndReplacesTheFileItNames) {
  TempFolder root;
  auto real = root.write("papers/real.tsrl", "old text");
  ::chmod(real.c_str(), 0640);
  fs::create_directory(root / "desk");
  fs::create_symlink("../papers/real.tsrl", root / "desk" / "doc.tsrl");  // relative, read from its folder
  fs::create_symlink(root / "desk" / "doc.tsrl", root / "chain.tsrl");   // a link to a link

  struct Case {
    const char* name;
    fs::path saved_through;
  };
  for (const Case& c : {Case{"one link", root / "desk" / "doc.tsrl"}, Case{"two links", root / "chain.tsrl"}}) {
    std::string text = std::string("new text through ") + c.name;
    ASSERT_TRUE(replace_file(c.saved_through, text)) << c.name;
    EXPECT_TRUE(fs::is_symlink(root / "desk" / "doc.tsrl")) << c.name;
    EXPECT_TRUE(fs::is_symlink(root / "chain.tsrl")) << c.name;
    EXPECT_EQ(fs::read_symlink(root / "desk" / "doc.tsrl"), fs::path("../papers/real.tsrl"));
    EXPECT_EQ(slurp(real), text) << c.name;
    struct stat details{};
    ASSERT_EQ(::stat(real.c_str(), &details), 0);
    EXPECT_EQ(details.st_mode & 07777, 0640u) << c.name;
    // The temporary file went beside the real file, and went away.
    EXPECT_EQ(names_in(root / "papers"), std::vector<std::string>{"real.tsrl"}) << c.name;
    EXPECT_EQ(names_in(root / "desk"), std::vector<std::string>{"doc.tsrl"}) << c.name;
  }

  // A link to a file not yet there makes the file where the link points.
  fs::create_symlink("papers/new.tsrl", root / "new-link.tsrl");
  ASSERT_TRUE(replace_file(root / "new-link.tsrl", "first save"));
  EXPECT_TRUE(fs::is_symlink(root / "new-link.tsrl"));
  EXPECT_EQ(slurp(root / "papers" / "new.tsrl"), "first save");

  // A loop of links fails with the system's reason and writes nothing.
  fs::create_symlink("loop-b", root / "loop-a");
  fs::create_symlink("loop-a", root / "loop-b");
  auto looped = replace_file(root / "loop-a", "x");
  ASSERT_FALSE(looped);
  EXPECT_EQ(looped.error(), "Too many levels of symbolic links (os error 40)");

  // A protected file behind a link is refused like the file itself.
  ::chmod(real.c_str(), 0440);
  auto refused = replace_file(root / "chain.tsrl", "x");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Permission denied (os error 13)");
  EXPECT_EQ(slurp(real), "new text through two links");
}

TEST(ReplaceFile, ASaveKilledBeforeItsRenameLeavesNothingAfterTheNextSave) {
  TempFolder folder, elsewhere;
  auto victim = elsewhere.write("victim.txt", "kept");
  auto doc = folder.write("doc.tsrl", "the old document");

  kill_during([&](const BeforeRename& hook) { (void)replace_file(doc, "half saved", hook); });
  auto first = names_in(folder.path());
  ASSERT_EQ(first.size(), 2u) << "a killed save leaves its temporary file";
  // The next save, killed too, removed the first one's before leaving its own.
  kill_during([&](const BeforeRename& hook) { (void)replace_file(doc, "half saved again", hook); });
  EXPECT_EQ(slurp(doc), "the old document");
  auto second = names_in(folder.path());
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(first, second);

  // What the next save must leave alone: other people's files and files that
  // only look like ours, a link of our pattern, another document's
  // leftover, and a temporary file a living save still holds.
  const std::vector<std::string> kept = {
      ".doc.tsrl.tessarel-notes.tmp",           // not our pattern
      ".doc.tsrl.tessarel-0123456789abcdef.tmp.bak",
      "doc.tsrl.tessarel-0123456789abcdef.tmp",  // not hidden
      ".doc.tsrl.tessarel-0123456789ABCDEF.tmp",  // upper case is not ours
      ".doc.tsrl.tessarel-12-.tmp",
      ".other.tsrl.tessarel-0123456789abcdef.tmp",  // another document's
      ".doc.tsrl.tessarel-aaaaaaaaaaaaaaaa.tmp",    // a link of our pattern
      ".doc.tsrl.tessarel-bbbbbbbbbbbbbbbb.tmp",    // held by a living save
  };
  for (const auto& name : kept)
    if (name != ".doc.tsrl.tessarel-aaaaaaaaaaaaaaaa.tmp") folder.write(name, "someone's");
  fs::create_symlink(victim, folder / ".doc.tsrl.tessarel-aaaaaaaaaaaaaaaa.tmp");
  int held = ::open((folder / ".doc.tsrl.tessarel-bbbbbbbbbbbbbbbb.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // A leftover of the naming that earlier versions used goes too.
  folder.write(".doc.tsrl.tessarel-4120-2.tmp", "an old version's leftover");

  ASSERT_TRUE(replace_file(doc, "the next save"));
  ::close(held);
  EXPECT_EQ(slurp(doc), "the next save");
  std::vector<std::string> expected = kept;
  expected.push_back("doc.tsrl");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(folder.path()), expected);
  EXPECT_EQ(slurp(victim), "kept");
}

TEST(ReplaceFile, AStoresLeftoverOfItsFixedNameIsReplacedNotRefused) {
  TempFolder folder;
  auto target = folder / "held.json";
  kill_during([&](const BeforeRename& hook) {
    (void)replace_file_through(target, folder / "held.json.part", "[1]", hook);
  });
  ASSERT_TRUE(fs::exists(folder / "held.json.part"));
  ASSERT_TRUE(replace_file_through(target, folder / "held.json.part", "[2]"));
  EXPECT_EQ(slurp(target), "[2]");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"held.json"});
}

// In a child: a private user and mount namespace with a 64 KiB tmpfs, the
// document saved once, the disk filled, then a save that cannot fit. The
// exit code says what went wrong (0: the old file was kept, the reason was
// the full disk and no temporary file stayed; 77: no namespace here).
int full_disk_child(const fs::path& mount_point) {
  uid_t uid = ::geteuid();
  gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
  auto put = [](const char* file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out.flush());
  };
  if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
      !put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
    return 77;
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
  if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0) return 77;
  auto doc = mount_point / "doc.tsrl";
  if (!replace_file(doc, "the old document")) return 2;
  {
    std::ofstream filler(mount_point / "filler", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  auto saved = replace_file(doc, std::string(256 * 1024, 'n'));
  if (saved) return 3;
  if (saved.error() != "No space left on device (os error 28)") return 4;
  std::ifstream in(doc);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  if (text != "the old document") return 5;
  std::vector<std::string> names = names_in(mount_point);
  if (names != std::vector<std::string>{"doc.tsrl", "filler"}) return 6;
  return 0;
}

TEST(ReplaceFile, AFullDiskKeepsTheOldFileAndSaysTheDiskIsFull) {
  TempFolder folder;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(full_disk_child(folder.path()));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no unprivileged user namespaces on this machine";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see full_disk_child for what this code means";
}

// The protected-links rule as a table of folder and link details: the rule
// alone, whoever runs the tests.
TEST(ReplaceFile, TheLinkRuleFollowsTheKernelsProtectedLinks) {
  struct Case {
    const char* name;
    mode_t folder_mode;
    uid_t folder_owner, link_owner, user;
    bool followed;
  };
  const Case cases[] = {
      {"own link in a shared folder", 01777, 0, 1000, 1000, true},
      {"another user's link in a shared folder", 01777, 0, 1001, 1000, false},
      {"another user's link in a shared folder, read by root", 01777, 0, 1001, 0, false},
      {"another user's link in a shared folder that user owns", 01777, 1001, 1001, 1000, true},
      {"another user's link in a folder anyone can write, not sticky", 0777, 0, 1001, 1000, true},
      {"another user's link in a sticky folder only its group writes", 01775, 0, 1001, 1000, true},
      {"another user's link in a private folder", 0755, 0, 1001, 1000, true},
  };
  for (const Case& c : cases) {
    struct stat link{}, folder{};
    link.st_mode = S_IFLNK | 0777;
    link.st_uid = c.link_owner;
    folder.st_mode = S_IFDIR | c.folder_mode;
    folder.st_uid = c.folder_owner;
    EXPECT_EQ(may_follow_link(link, folder, c.user), c.followed) << c.name;
  }
}

// The same rule in real folders, saved as two users: root, and `nobody` in
// a child process that gave up root. The target is writable by both, so
// only the rule can stop a save.
constexpr uid_t nobody = 65534;
constexpr uid_t stranger = 12345;  // a user with no account: named by number

struct Hop {
  bool in_shared;  // in the folder under test, else in a private one
  uid_t owner;
};

struct LinkRow {
  const char* name;
  uid_t saver;
  mode_t shared_mode;
  uid_t shared_owner;
  std::vector<Hop> hops;  // the save goes through the first; the last names the file
  bool target_exists;
  std::string answer;     // "" when written; else the refusal with {top} for the folder
};

// Runs `replace_file` as `saver` in a child and answers its error text, or
// "" when it saved.
std::string save_as(uid_t saver, const fs::path& through, const std::string& bytes) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (saver != 0 && (::setresgid(saver, saver, saver) != 0 || ::setresuid(saver, saver, saver) != 0)) ::_exit(3);
    Status saved = replace_file(through, bytes);
    std::string answer = saved ? "" : saved.error();
    if (::write(fds[1], answer.data(), answer.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string answer;
  char buffer[1024];
  for (ssize_t count; (count = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, count);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the saving child failed";
  return answer;
}

TEST(ReplaceFile, ASaveFollowsAnotherUsersLinkOnlyWhereTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users are made only when the tests run as root";
  const std::string refused_end = ") made in a folder anyone can write, so nothing was written through it.";
  const std::vector<LinkRow> rows = {
      {"own link in a shared folder", nobody, 01777, 0, {{true, nobody}}, true, ""},
      {"another user's link in a shared folder, saved by root", 0, 01777, 0, {{true, nobody}}, true,
       "\u201c{top}/shared/hop0\u201d is a link that another user (nobody" + refused_end},
      {"another user's link in a shared folder, saved by nobody", nobody, 01777, 0, {{true, stranger}}, true,
       "\u201c{top}/shared/hop0\u201d is a link that another user (user 12345" + refused_end},
      {"another user's link in a shared folder that user owns", nobody, 01777, stranger, {{true, stranger}}, true,
       ""},
      {"another user's link in a folder anyone can write, not sticky", nobody, 0777, 0, {{true, stranger}}, true,
       ""},
      {"another user's link in a sticky folder only its owner writes", 0, 01755, stranger, {{true, nobody}}, true,
       ""},
      {"another user's dangling link in a shared folder", 0, 01777, 0, {{true, nobody}}, false,
       "\u201c{top}/shared/hop0\u201d is a link that another user (nobody" + refused_end},
      {"own dangling link in a shared folder", nobody, 01777, 0, {{true, nobody}}, false, ""},
      {"own link to another user's link in a shared folder", nobody, 01777, 0,
       {{false, nobody}, {true, stranger}}, true,
       "\u201c{top}/shared/hop1\u201d is a link that another user (user 12345" + refused_end},
      {"another user's private link to own link in a shared folder", nobody, 01777, 0,
       {{false, stranger}, {true, nobody}}, true, ""},
  };
  for (const LinkRow& row : rows) {
    TempFolder top;
    ::chmod(top.path().c_str(), 0755);
    const fs::path shared = top / "shared", plain = top / "plain", files = top / "files";
    fs::create_directory(shared);
    fs::create_directory(plain);
    fs::create_directory(files);
    ::chmod(files.c_str(), 0777);
    ::chmod(plain.c_str(), 0777);
    const fs::path target = files / "target.tsrl";
    if (row.target_exists) {
      top.write("files/target.tsrl", "the victim's own text");
      ::chmod(target.c_str(), 0666);
    }
    std::vector<fs::path> links;
    for (std::size_t i = 0; i < row.hops.size(); ++i)
      links.push_back((row.hops[i].in_shared ? shared : plain) / ("hop" + std::to_string(i)));
    for (std::size_t i = 0; i < links.size(); ++i) {
      fs::create_symlink(i + 1 < links.size() ? links[i + 1] : target, links[i]);
      ASSERT_EQ(::lchown(links[i].c_str(), row.hops[i].owner, static_cast<gid_t>(-1)), 0) << row.name;
    }
    ASSERT_EQ(::chown(shared.c_str(), row.shared_owner, static_cast<gid_t>(-1)), 0) << row.name;
    ASSERT_EQ(::chmod(shared.c_str(), row.shared_mode), 0) << row.name;

    std::string expected = row.answer;
    if (auto at = expected.find("{top}"); at != std::string::npos) expected.replace(at, 5, top.path().string());
    EXPECT_EQ(save_as(row.saver, links.front(), "saved"), expected) << row.name;
    if (expected.empty()) {
      EXPECT_EQ(slurp(target), "saved") << row.name;
    } else if (row.target_exists) {
      EXPECT_EQ(slurp(target), "the victim's own text") << row.name;
    } else {
      EXPECT_FALSE(fs::exists(target)) << row.name;
    }
    for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(link)) << row.name;
    // Nothing was left beside the target or in the shared folder.
    EXPECT_EQ(names_in(files).size(), row.target_exists || expected.empty() ? 1u : 0u) << row.name;
  }
}

}  // namespace
}  // namespace tessarel::testing
