// The agent mailbox as the outside program meets it, on a temporary data
// folder: which inbox files are taken, what stays, the order of deleting
// and sending, the replies and their clean-up, and the thread itself.
#include "agent/agent_mailbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "files/tests/temp_folder.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The stream closes on return, and that close is what the mailbox's inotify watch reports for a
// file written straight into the inbox.
void write(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Keeps the permission bits and drops the file type, so results compare directly with values such
// as 0700.
mode_t mode_of(const fs::path& path) {
  struct stat info{};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// What stands where a request file would be.
enum class Entry { File, Folder, Link };

struct NameCase {
  const char* label;
  std::string name;
  Entry entry;
  bool taken;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class RequestNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(RequestNames, OnlyRegularFilesNamedByAnIdAreTaken) {
  const NameCase& c = GetParam();
  testing::TempFolder root;
  const fs::path inbox = root.path() / "agent-inbox";
  fs::create_directory(inbox);
  const fs::path path = inbox / c.name;
  const std::string text = R"({"id":"1","op":"read","path":"/a.tsrl"})";
  switch (c.entry) {
    case Entry::File: write(path, text); break;
    case Entry::Folder: fs::create_directory(path); break;
    case Entry::Link:
      // The link's target is a valid request outside the inbox, so following the link would show
      // up as a text taken.
      write(root.path() / "elsewhere.json", text);
      fs::create_symlink(root.path() / "elsewhere.json", path);
      break;
  }
  // The name check knows nothing of what the entry is: the folder and the link are both called
  // "a1.json" and pass it, though neither is taken. For plain files the name alone decides.
  EXPECT_EQ(is_request_file_name(c.name), c.taken || c.entry != Entry::File);
  SentRequests sent;
  const std::vector<std::string> texts = take_agent_requests(inbox, sent);
  if (c.taken) {
    EXPECT_EQ(texts, std::vector<std::string>{text});
    // symlink_status looks at the entry itself; plain exists would follow a link and report on its
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  } else {
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "left in place";
  }
  // Leaving the link alone also means its target was neither changed nor deleted.
  if (c.entry == Entry::Link) EXPECT_EQ(testing::slurp(root.path() / "elsewhere.json"), text);
}

// The 32 and 33 digit names sit on either side of the length limit. The folder and link cases use
// an acceptable name, so what rejects them is the check of the opened entry.
INSTANTIATE_TEST_SUITE_P(
    Inbox, RequestNames,
    ::testing::Values(NameCase{"UpperCaseHex", "AB12.json", Entry::File, true},
                    NameCase{"OneDigit", "7.json", Entry::File, true},
                    NameCase{"ThirtyTwoDigits", std::string(32, 'f') + ".json", Entry::File, true},
                    NameCase{"ThirtyThreeDigits", std::string(33, '1') + ".json", Entry::File, false},
                    NameCase{"NotHex", "g1.json", Entry::File, false},
                    NameCase{"SecondDot", "a.b.json", Entry::File, false},
                    NameCase{"CapitalExtension", "a1.JSON", Entry::File, false},
                    NameCase{"NoStem", ".json", Entry::File, false},
                    NameCase{"PartFile", "a1.part", Entry::File, false},
                    NameCase{"FolderOfThatName", "a1.json", Entry::Folder, false},
                    NameCase{"LinkOfThatName", "a1.json", Entry::Link, false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST(RequestId, IsOneToThirtyTwoHexDigits) {
  for (const std::string& good : std::vector<std::string>{"0", "aF09", std::string(32, 'A')})
    EXPECT_TRUE(is_request_id(good)) << good;
  // The last entry is a digit in another script; its UTF-8 bytes all lie outside the ASCII ranges
  // that the check accepts.
  for (const std::string& bad : std::vector<std::string>{"", std::string(33, 'a'), "a-1", "ab ", "١"})
    EXPECT_FALSE(is_request_id(bad)) << bad;
}

TEST(TakeAgentRequests, AFileThatIsNotUtf8StaysAndIsTriedAgain) {
  testing::TempFolder root;
  const fs::path inbox = root.path();
  // The bytes FF and FE occur nowhere in valid UTF-8, so the file is read but not handed on.
  write(inbox / "a1.json", "{\"what\":\"\xff\xfe\"}");
  SentRequests sent;
  EXPECT_TRUE(take_agent_requests(inbox, sent).empty());
  EXPECT_TRUE(fs::exists(inbox / "a1.json"));
  // The second pass shows that the rejected file is neither deleted late nor handed on after all.
  EXPECT_TRUE(take_agent_requests(inbox, sent).empty());
  EXPECT_TRUE(fs::exists(inbox / "a1.json"));
  // Rewriting the file under the same name is enough for it to be taken, since a rejected file
  // leaves no mark in `sent`.
  write(inbox / "a1.json", R"({"what":"שלום"})");
  EXPECT_EQ(take_agent_requests(inbox, sent), std::vector<std::string>{R"({"what":"שלום"})"});
  EXPECT_FALSE(fs::exists(inbox / "a1.json"));
}

TEST(TakeAgentRequests, AFileLargerThanTheCapIsDeletedUnread) {
  testing::TempFolder root;
  const fs::path big = root.path() / "b2.json";
  write(big, "{}");
  // The cap is 67'108'864 bytes and this is one more, the smallest size that is refused. The size
  // from fstat settles it before any read.
  fs::resize_file(big, kAgentRequestCap + 1);  // sparse: costs no disk
  write(root.path() / "c3.json", "{}");
  SentRequests sent;
  // The small request beside it still comes through, so an oversized file does not end the pass.
  EXPECT_EQ(take_agent_requests(root.path(), sent), std::vector<std::string>{"{}"});
  EXPECT_FALSE(fs::exists(big));
}

TEST(TakeAgentRequests, AFileThatCannotBeDeletedIsSentOnceUntilItIsGone) {
  testing::TempFolder root;
  const fs::path inbox = root.path();
  write(inbox / "d4.json", "first");
  SentRequests sent;
  int removals = 0;
  // Stands in for a folder that refuses deletion, and counts the attempts.
  const RemoveFile refuse = [&removals](const fs::path&) {
    ++removals;
    return false;
  };
  EXPECT_EQ(take_agent_requests(inbox, sent, refuse), std::vector<std::string>{"first"});
  EXPECT_TRUE(take_agent_requests(inbox, sent, refuse).empty());
  EXPECT_TRUE(take_agent_requests(inbox, sent, refuse).empty());
  // The unchanged file matches its mark and is skipped before the removal step, so three passes
  // make one attempt.
  EXPECT_EQ(removals, 1);
  // Another request under that name is a new request.
  fs::remove(inbox / "d4.json");
  // This pass lists an inbox without d4.json, which makes keep_only forget the mark.
  EXPECT_TRUE(take_agent_requests(inbox, sent, refuse).empty());
  write(inbox / "d4.json", "second");
  // The default remover is used from here on, so the new request is both sent and deleted.
  EXPECT_EQ(take_agent_requests(inbox, sent), std::vector<std::string>{"second"});
  EXPECT_FALSE(fs::exists(inbox / "d4.json"));
}

// Records each event with whether the inbox was already empty of requests.
class RecordingEvents final : public EventEmitter {
public:
  explicit RecordingEvents(fs::path inbox) : inbox_(std::move(inbox)) {}
  // The mailbox's thread calls this while the test thread waits, so the list is touched only under
  // the mutex. The inbox is looked at during the call itself, which is what lets a test prove the
  // order of deleting and sending.
  bool emit(std::string_view event, std::string json_payload, std::optional<std::string>) override {
    std::lock_guard lock(mutex_);
    bool inbox_empty = true;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and so counts as empty.
    for (const auto& entry : fs::directory_iterator(inbox_, ec))
      if (is_request_file_name(entry.path().filename().string())) inbox_empty = false;
    sent_.push_back({std::string(event), std::move(json_payload), inbox_empty});
    arrived_.notify_all();
    return true;
  }
  struct Sent {
    std::string event;
    std::string payload;
    bool inbox_empty;
  };
  // Returns a copy made under the lock, so the caller can walk it while further events arrive.
  std::vector<Sent> sent() {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  /// Waits, at most `limit`, until `count` events have come.
  bool wait_for(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate looks at the total so far, so events that came before the call count and a
    // notification cannot be missed.
    return arrived_.wait_for(lock, limit, [&] { return sent_.size() >= count; });
  }

private:
  fs::path inbox_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Sent> sent_;
};

TEST(SendAgentRequests, BothRequestsOfAPassAreDeletedBeforeEitherIsSent) {
  testing::TempFolder root;
  write(root.path() / "a1.json", R"({"id":"a1"})");
  write(root.path() / "b2.json", R"({"id":"b2"})");
  write(root.path() / "notes.txt", "left alone");
  RecordingEvents events(root.path());
  SentRequests sent;
  EXPECT_EQ(send_agent_requests(root.path(), sent, events), 2u);
  const auto got = events.sent();
  ASSERT_EQ(got.size(), 2u);
  std::vector<std::string> texts;
  for (const auto& one : got) {
    EXPECT_EQ(one.event, "agent-request");
    // Deleting and sending file by file would fail here: at the first event the other request
    // would still be in the inbox.
    EXPECT_TRUE(one.inbox_empty);
    texts.push_back(nlohmann::json::parse(one.payload).get<std::string>());  // the text, as one JSON string
  }
  // The order of a folder listing is not fixed, so the texts are sorted before they are compared.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{R"({"id":"a1"})", R"({"id":"b2"})"}));
  EXPECT_TRUE(fs::exists(root.path() / "notes.txt"));
}

// `written` is the expected outcome; with false, the refusal message is checked and the outbox
// must stay empty.
struct ReplyCase {
  const char* label;
  std::string id;
  bool written;
};

void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.label; }

class AgentReplyIds : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(AgentReplyIds, OnlyARequestIdIsAnswered) {
  const ReplyCase& c = GetParam();
  testing::TempFolder root;
  auto outbox = data_subfolder(root.path() / "tessarel", kAgentOutboxName);
  ASSERT_TRUE(outbox) << outbox.error();
  auto written = write_agent_reply(outbox.value(), c.id, R"({"ok":true,"kept":null})");
  if (c.written) {
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(testing::slurp(outbox.value() / (c.id + ".json")), R"({"ok":true,"kept":null})");
    EXPECT_EQ(mode_of(outbox.value() / (c.id + ".json")), 0600u);
  } else {
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "That is not a request.");
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(outbox.value())) left.push_back(entry.path().filename().string());
  // The whole folder is compared, so a leftover part file would fail an accepted id, just as any
  // file at all would fail a refused one.
  EXPECT_EQ(left, c.written ? std::vector<std::string>{c.id + ".json"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Outbox, AgentReplyIds,
                         ::testing::Values(ReplyCase{"Empty", "", false},
                                         ReplyCase{"ThirtyThree", std::string(33, 'a'), false},
                                         ReplyCase{"UpInTheFolders", "../x", false},
                                         ReplyCase{"ThirtyTwo", std::string(32, 'a'), true},
                                         ReplyCase{"Mixed", "aB3", true}),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.label); });

TEST(WriteAgentReply, ReplacesAnEarlierReplyWhole) {
  testing::TempFolder root;
  ASSERT_TRUE(write_agent_reply(root.path(), "c0", R"({"error":"changed"})"));
  ASSERT_TRUE(write_agent_reply(root.path(), "c0", R"({"doc":{"type":"doc"},"rev":"8c6a3935-14"})"));
  EXPECT_EQ(testing::slurp(root.path() / "c0.json"), R"({"doc":{"type":"doc"},"rev":"8c6a3935-14"})");
  // The rename turned the part file into the reply, so none may remain.
  EXPECT_FALSE(fs::exists(root.path() / "c0.part"));
}

TEST(DataSubfolder, MakesPrivateFoldersAndClosesAnOpenOne) {
  testing::TempFolder root;
  // "share" does not exist yet, so this also covers making the parents.
  const fs::path data = root.path() / "share" / "tessarel";
  auto inbox = data_subfolder(data, kAgentInboxName);
  ASSERT_TRUE(inbox) << inbox.error();
  EXPECT_EQ(inbox.value(), data / "agent-inbox");
  EXPECT_EQ(mode_of(data), 0700u);
  EXPECT_EQ(mode_of(data / "agent-inbox"), 0700u);
  // Opened to 0755, the existing folder has group and other bits set, and the next call must take
  // them away again.
  fs::permissions(data / "agent-inbox", fs::perms(0755));
  ASSERT_TRUE(data_subfolder(data, kAgentInboxName));
  EXPECT_EQ(mode_of(data / "agent-inbox"), 0700u);

  write(data / "agent-outbox", "a file, not a folder");
  // mkdir reports that the name exists, which is let through, and the folder check that follows
  // then gives ENOTDIR, number 20 on Linux.
  EXPECT_EQ(data_subfolder(data, kAgentOutboxName).error(), "Not a directory (os error 20)");
  EXPECT_EQ(data_subfolder(std::nullopt, kAgentOutboxName).error(), "There is no per-user data folder.");
}

TEST(RemoveAgentReplies, OldRepliesGoAndOtherFilesStay) {
  testing::TempFolder root;
  const auto now = fs::file_time_type::clock::now();
  for (const char* name : {"a1.json", "a2.part", "b1.json", "notes.txt", "x.y.json"}) write(root.path() / name, "{}");
  // The last two are as old as the replies, so what saves them is their name and not their age.
  for (const char* name : {"a1.json", "a2.part", "notes.txt", "x.y.json"})
    fs::last_write_time(root.path() / name, now - 11min);
  fs::last_write_time(root.path() / "b1.json", now - 2min);
  const auto oldest = remove_agent_replies(root.path(), now - kAgentReplyLife);
  EXPECT_FALSE(fs::exists(root.path() / "a1.json"));
  EXPECT_FALSE(fs::exists(root.path() / "a2.part"));
  EXPECT_TRUE(fs::exists(root.path() / "b1.json"));
  EXPECT_TRUE(fs::exists(root.path() / "notes.txt"));
  EXPECT_TRUE(fs::exists(root.path() / "x.y.json"));
  ASSERT_TRUE(oldest);
  // Of the replies, b1.json alone stays, so its time is the one reported; the older notes.txt must
  // not count.
  EXPECT_EQ(*oldest, now - 2min);
  // At exit every reply goes, however young.
  EXPECT_FALSE(remove_agent_replies(root.path()));
  // Without a cutoff the 2 minute old reply goes as well, which leaves no time to report.
  EXPECT_FALSE(fs::exists(root.path() / "b1.json"));
  EXPECT_TRUE(fs::exists(root.path() / "notes.txt"));
}

TEST(AgentMailboxThread, RequestsWaitUntilThePageListens) {
  testing::TempFolder root;
  const fs::path data = root.path() / "tessarel";
  const fs::path inbox = data / "agent-inbox";
  RecordingEvents events(inbox);
  // Declared after `events`, so it is destroyed first and its thread has ended before the emitter
  // goes.
  AgentMailbox mailbox(data, events);
  mailbox.start();
  // The thread makes the inbox; a request written before anyone listens
  // stays there.
  for (int i = 0; i < 500 && !fs::exists(data / "agent-outbox"); ++i) std::this_thread::sleep_for(10ms);
  // The wait above, at most 5 seconds, looks for the outbox because the loop makes it after the
  // inbox; once it is there, both folders are.
  write(inbox / "e5.json", R"({"id":"e5"})");
  // The file's arrival may wake the thread, but the pass leaves the inbox alone while nobody
  // listens.
  EXPECT_FALSE(events.wait_for(1, 300ms));
  EXPECT_TRUE(fs::exists(inbox / "e5.json"));

  mailbox.set_listening(true);
  // No new file is written here: the waiting request comes out because turning listening on wakes
  // the thread. The limit is generous, as the wait ends with the event.
  ASSERT_TRUE(events.wait_for(1, 10s));
  EXPECT_FALSE(fs::exists(inbox / "e5.json"));
  // While it listens, a new request wakes it.
  write(inbox / "f6.json", R"({"id":"f6"})");
  // The count is of all events so far, so 2 means one more than before.
  ASSERT_TRUE(events.wait_for(2, 10s));
  const auto got = events.sent();
  EXPECT_EQ(nlohmann::json::parse(got[0].payload), R"({"id":"e5"})");
  EXPECT_EQ(nlohmann::json::parse(got[1].payload), R"({"id":"f6"})");

  // The reply is far younger than ten minutes, so the thread leaves it and its removal below is
  // the exit's doing.
  ASSERT_TRUE(write_agent_reply(data / "agent-outbox", "e5", "{}"));
  mailbox.remove_replies_at_exit();
  EXPECT_FALSE(fs::exists(data / "agent-outbox" / "e5.json"));
  // The clean-up deletes replies and leaves the folders standing.
  EXPECT_TRUE(fs::exists(inbox));
}

}  // namespace
}  // namespace tessarel
