// English checks through the real command table and the real engine: what
// the page receives, checks from many documents at once, when a worker's
// checker is rebuilt, and that a check never holds a thread of the pool.

#include <chrono>
#include <future>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "catalogue.h"
#include "command_table.h"
#include "proofing/checker.h"
#include "proofing/proofing_queue.h"
#include "run_command.h"

namespace tessarel::testing {
namespace {

// A check's first call builds the engine (the tagger, the lint group, the
// dictionaries), which under the sanitizers on a busy machine takes longer
// than a command's usual wait.
constexpr auto check_wait = std::chrono::minutes(3);

std::string request_body(const std::string& text, const std::vector<std::string>& words) {
  return Json{{"text", text}, {"words", words}}.dump();
}

class CheckText : public ::testing::Test {
protected:
  // The answer's JSON, failing the test when there is none or it is an error.
  Json check(const std::string& text, const std::vector<std::string>& words = {}) {
    Outcome outcome = call(*table, json_request("check_text", request_body(text, words)), check_wait);
    EXPECT_TRUE(outcome.answer) << "no answer to " << text;
    if (!outcome.answer) return Json::array();
    EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Json) << outcome.answer->body;
    return Json::parse(outcome.answer->body);
  }

  // Only the spelling complaints, as [from, to] pairs.
  static std::vector<std::pair<int, int>> misspelt(const Json& complaints) {
    std::vector<std::pair<int, int>> out;
    for (const Json& c : complaints)
      if (c.at("kind") == "Spelling") out.emplace_back(c.at("from"), c.at("to"));
    return out;
  }

  AppState state;
  RecordingEmitter events;
  NoMainThread main_thread;
  std::unique_ptr<CommandTable> table = make_command_table(state, events, main_thread, test_clipboard());
};

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_F(CheckText, AMisspeltWordIsOneSpellingComplaintInChars) {
  Outcome outcome = call(*table, json_request("check_text", request_body("She recieved the letter.", {})), check_wait);
  ASSERT_TRUE(outcome.answer);
  const std::string& body = outcome.answer->body;
  ASSERT_EQ(misspelt(Json::parse(body)), (std::vector<std::pair<int, int>>{{4, 12}}));
  // The keys in the page's order, without "args" when there are none.
  const std::size_t at = body.find(R"({"from":4,"to":12,"message":")");
  ASSERT_NE(at, std::string::npos) << body;
  const std::size_t kind = body.find(R"(","kind":"Spelling","suggestions":["received")", at);
  EXPECT_NE(kind, std::string::npos) << body;
  EXPECT_EQ(body.find("\"args\""), std::string::npos) << body;
  // A char above U+FFFF is one char, not two UTF-16 units or four bytes.
  EXPECT_EQ(misspelt(check("😀 She recieved the letter.")), (std::vector<std::pair<int, int>>{{6, 14}}));
}

TEST_F(CheckText, BuiltInAndUserWordsUpTo64CharsAreKnown) {
  const std::string word64 = "q" + repeated("uux", 21), word65 = word64 + "z";
  const std::string text = "The eigenvalue of Tessarel: " + word64 + " and " + word65 + ".";
  const int at65 = 28 + 64 + 5;
  EXPECT_EQ(misspelt(check(text, {word64, word65})), (std::vector<std::pair<int, int>>{{at65, at65 + 65}}));
  // Without the user's words both are flagged; the built-in ones never are.
  EXPECT_EQ(misspelt(check(text)), (std::vector<std::pair<int, int>>{{28, 28 + 64}, {at65, at65 + 65}}));
}

TEST_F(CheckText, ConcurrentChecksEachGetTheSerialAnswer) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> jobs = {
      {"She recieved the letter.", {}},
      {"teh cat sat on the mat. i think so.", {}},
      {"We visited paris and rome last summer.", {}},
      {"A Zorblatt is no word, but here it is one.", {"Zorblatt"}},
      {"😀 Another mispeled word, and an other.", {}},
      {"The quick brown fox jumps over the lazy dog.", {"fox"}},
      {"Recieve, beleive, and acheive.", {"acheive"}},
      {"An eigenvalue of a nilpotent endomorphism is zero.", {}},
  };
  std::vector<std::string> serial;
  for (const auto& [text, words] : jobs) serial.push_back(check(text, words).dump());

  std::vector<std::future<std::optional<CommandAnswer>>> answers;
  for (const auto& [text, words] : jobs) {
    answers.push_back(std::async(std::launch::async, [&, text = text, words = words] {
      return call(*table, json_request("check_text", request_body(text, words)), check_wait).answer;
    }));
  }
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    std::optional<CommandAnswer> answer = answers[i].get();
    ASSERT_TRUE(answer) << jobs[i].first;
    EXPECT_EQ(answer->kind, CommandAnswer::Kind::Json);
    EXPECT_EQ(Json::parse(answer->body).dump(), serial[i]) << jobs[i].first;
  }
}

TEST_F(CheckText, TheSameWordsAreBuiltOncePerWorkerAndAnotherOrderRebuilds) {
  const std::vector<std::string> words = {"Zorblatt", "Quinquax"}, reordered = {"Quinquax", "Zorblatt"};
  std::uint64_t before = checker_builds();
  for (int i = 0; i < 6; ++i) check("A Zorblatt met a Quinquax.", words);
  const std::uint64_t same = checker_builds() - before;
  EXPECT_GE(same, 1u);
  EXPECT_LE(same, 2u);  // one per worker at most
  before = checker_builds();
  for (int i = 0; i < 6; ++i) check("A Zorblatt met a Quinquax.", reordered);
  const std::uint64_t other_order = checker_builds() - before;
  EXPECT_GE(other_order, 1u);
  EXPECT_LE(other_order, 2u);
}

TEST_F(CheckText, ABlankTextStartsNoThread) {
  if (proofing_threads_started() != 0) GTEST_SKIP() << "an earlier test of this process started the workers";
  for (const char* text : {"", "  ", "\n\n \t", "\u2028"}) EXPECT_EQ(check(text, {"word"}), Json::array());
  EXPECT_EQ(proofing_threads_started(), 0u);
  EXPECT_FALSE(check("A word with a letter.").is_null());
  EXPECT_EQ(proofing_threads_started(), 2u);
}

TEST(CheckTextPool, ChecksHoldNoThreadOfTheBlockingPool) {
  AppState state;
  RecordingEmitter events;
  NoMainThread main_thread;
  // A table with one blocking thread, kept busy by a command that waits
  // until the checks have been answered.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<Command> commands;
  commands.push_back(define("hold", Runs::Pool, [released](CallContext&) {
    released.wait();
    return answer::null();
  }));
  for (Command& command : command_catalogue(test_clipboard()))
    if (command.name == "check_text") commands.push_back(std::move(command));
  CommandTable table(state, events, main_thread, std::move(commands), {.worker_threads = 2, .blocking_threads = 1});
  // The held command is let go however the test ends: a failed assertion
  // returning early would otherwise leave the table's end waiting on it
  // for ever.
  struct LetGo {
    std::promise<void>& release;
    bool done = false;
    void now() {
      if (!std::exchange(done, true)) release.set_value();
    }
    ~LetGo() { now(); }
  } let_go{release};

  auto held = std::make_shared<std::promise<CommandAnswer>>();
  std::future<CommandAnswer> held_answer = held->get_future();
  ASSERT_TRUE(table.dispatch(json_request("hold", "{}"), [held](CommandAnswer a) { held->set_value(std::move(a)); }));

  std::vector<std::future<std::optional<CommandAnswer>>> checks;
  for (int i = 0; i < 4; ++i) {
    checks.push_back(std::async(std::launch::async, [&table, i] {
      return call(table, json_request("check_text", request_body("Check number " + std::to_string(i) + ".", {})), check_wait)
          .answer;
    }));
  }
  for (auto& check : checks) {
    std::optional<CommandAnswer> answer = check.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, CommandAnswer::Kind::Json) << answer->body;
  }
  EXPECT_EQ(held_answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  let_go.now();
  ASSERT_EQ(held_answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

}  // namespace
}  // namespace tessarel::testing
