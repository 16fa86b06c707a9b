// The queue and its workers: faults kept to their own check, a worker that
// ends started again, checks that each get their own answer, a close that
// waits for the check in hand, and blank texts that never reach a thread.

#include "proofing/proofing_queue.h"

#include <pthread.h>

#include <atomic>
#include <future>
#include <latch>
#include <set>

#include <gtest/gtest.h>

#include "corvel/core/base/invariant.h"
#include "corvel/core/linting/linter.h"

namespace tessarel {
namespace {

using namespace std::chrono_literals;

// A reply that can be waited for, with a bound so a lost answer fails the
// test instead of hanging it.
struct Pending {
  std::shared_ptr<std::promise<CheckAnswer>> promise = std::make_shared<std::promise<CheckAnswer>>();
  std::future<CheckAnswer> future = promise->get_future();
  CheckReply reply() {
    return [p = promise](CheckAnswer answer) { p->set_value(std::move(answer)); };
  }
  CheckAnswer get() {
    if (future.wait_for(60s) != std::future_status::ready) {
      ADD_FAILURE() << "no answer came";
      return fail("no answer");
    }
    return future.get();
  }
};

CheckAnswer check(ProofingQueue& queue, std::string text, std::vector<std::string> words = {}) {
  Pending pending;
  queue.send(ProofingJob{std::move(text), std::move(words), pending.reply()});
  return pending.get();
}

// A rule whose run breaks an engine invariant, as a faulty rule would.
class BrokenRule final : public corvel::Linter {
public:
  std::vector<corvel::Lint> lint(const corvel::Document&) override {
    corvel::invariant_failure("A span lies beyond the longest text a document takes.");
  }
  std::string description() const override { return "Breaks."; }
};

// Something thrown that is no standard exception.
struct Unknown {};

// The real check, except that the text "fault" runs a broken rule inside
// the checker's own group, and "end" throws what no check should.
std::vector<Complaint> check_with_faults(std::optional<Checker>& slot, const std::string& text,
                                         const std::vector<std::string>& words) {
  if (text == "end") throw Unknown{};
  if (text != "fault") return run_check(slot, text, words);
  run_check(slot, "Warm.", words);
  slot->group.insert_linter("Broken", std::make_unique<BrokenRule>());
  slot->group.settings.set_rule("Broken", true);
  return run_check(slot, text, words);
}

std::string thread_name() {
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(ProofingQueue, AnEngineFaultAnswersAnErrorForItsCheckOnly) {
  ProofingQueue queue({.workers = 1, .check = check_with_faults});
  const CheckAnswer before = check(queue, "She recieved the letter.");
  ASSERT_TRUE(before);
  const std::uint64_t builds = checker_builds();
  const CheckAnswer faulty = check(queue, "fault");
  ASSERT_FALSE(faulty);
  EXPECT_EQ(faulty.error(),
            "The English checker met an internal fault: A span lies beyond the longest text a document takes.");
  // The same worker answers the next check, with a checker that no longer
  // holds the broken rule.
  const CheckAnswer after = check(queue, "She recieved the letter.");
  ASSERT_TRUE(after);
  EXPECT_EQ(after.value(), before.value());
  EXPECT_EQ(checker_builds() - builds, 1u);
  EXPECT_EQ(queue.threads_started(), 1u);
}

TEST(ProofingQueue, AWorkerThatEndsIsStartedAgainForTheNextCheck) {
  ProofingQueue queue({.workers = 1, .check = check_with_faults});
  ASSERT_TRUE(check(queue, "A first check."));
  const CheckAnswer ended = check(queue, "end");
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error(), "The checker stopped");
  const CheckAnswer next = check(queue, "She recieved the letter.");
  ASSERT_TRUE(next) << next.error();
  EXPECT_FALSE(next.value().empty());
  EXPECT_EQ(queue.threads_started(), 2u);
}

TEST(ProofingQueue, ChecksRunOnTheNamedWorkersAndEachGetsItsOwnAnswer) {
  std::mutex mutex;
  std::set<std::string> names;
  // The first two checks wait for each other, so each worker takes one.
  std::latch both_busy(2);
  std::atomic<int> seen{0};
  ProofingQueue queue({.workers = 2, .check = [&](std::optional<Checker>&, const std::string& text,
                                                  const std::vector<std::string>&) {
                         {
                           std::lock_guard lock(mutex);
                           names.insert(thread_name());
                         }
                         if (seen.fetch_add(1) < 2) both_busy.arrive_and_wait();
                         return std::vector<Complaint>{Complaint{0, text.size(), text, {}, "Typo", {}}};
                       }});
  std::vector<Pending> pending(16);
  for (std::size_t i = 0; i < pending.size(); ++i)
    queue.send(ProofingJob{"text " + std::to_string(i), {}, pending[i].reply()});
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const CheckAnswer answer = pending[i].get();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer.value().size(), 1u);
    EXPECT_EQ(answer.value()[0].message, "text " + std::to_string(i));
  }
  EXPECT_EQ(names, (std::set<std::string>{"proofing-0", "proofing-1"}));
}

TEST(ProofingQueue, ClosingWaitsForTheRunningCheckAndAnswersTheRestNotRunning) {
  std::latch started(1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> returned{false};
  ProofingQueue queue({.workers = 1, .check = [&](std::optional<Checker>&, const std::string& text,
                                                  const std::vector<std::string>&) {
                         if (text == "running") {
                           started.count_down();
                           released.wait();
                           returned = true;
                         }
                         return std::vector<Complaint>{};
                       }});
  Pending running, queued, later;
  queue.send(ProofingJob{"running", {}, running.reply()});
  started.wait();
  queue.send(ProofingJob{"queued", {}, queued.reply()});
  const std::size_t threads = queue.threads_started();
  std::atomic<bool> returned_when_closed{false};
  std::thread closer([&] {
    queue.close();
    returned_when_closed = returned.load();
  });
  // The queued job is answered as the queue closes, while the check in
  // hand still runs; only then may that check end.
  const CheckAnswer waiting = queued.get();
  ASSERT_FALSE(waiting);
  EXPECT_EQ(waiting.error(), "The checker is not running");
  release.set_value();
  closer.join();
  EXPECT_TRUE(returned_when_closed.load());
  EXPECT_TRUE(running.get());
  queue.send(ProofingJob{"later", {}, later.reply()});
  const CheckAnswer sent_after = later.get();
  ASSERT_FALSE(sent_after);
  EXPECT_EQ(sent_after.error(), "The checker is not running");
  EXPECT_EQ(queue.threads_started(), threads);
}

TEST(ProofingQueue, BlankTextsAreAnsweredWithoutStartingAThread) {
  for (const char* text : {"", "   ", " \n\t\r\n ", "\u00a0\u2003\u3000"}) {
    const CheckAnswer answer = submit_check(text, {"word"});
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer.value().empty());
  }
  EXPECT_EQ(proofing_threads_started(), 0u);
  const CheckAnswer answer = submit_check("She recieved the letter.", {});
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer.value().empty());
  EXPECT_EQ(proofing_threads_started(), 2u);
}

}  // namespace
}  // namespace tessarel
