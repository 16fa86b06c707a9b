#include "proofing_queue.h"

#include <pthread.h>

#include <exception>
#include <future>

#include "corvel/core/base/chars.h"
#include "corvel/core/unicode/char_props.h"

namespace tessarel {
namespace {

// Answers a job exactly once; a job dropped unanswered (its worker ended
// while holding it) answers that the checker stopped.
class ReplyOnce {
public:
  explicit ReplyOnce(CheckReply reply) : reply_(std::move(reply)) {}
  ReplyOnce(const ReplyOnce&) = delete;
  ReplyOnce& operator=(const ReplyOnce&) = delete;
  ~ReplyOnce() {
    if (reply_) answer(fail("The checker stopped"));
  }
  void answer(CheckAnswer answer) {
    CheckReply reply = std::move(reply_);
    reply_ = nullptr;
    if (reply) reply(std::move(answer));
  }

private:
  CheckReply reply_;
};

CheckAnswer not_running() { return fail("The checker is not running"); }

}  // namespace

ProofingQueue::ProofingQueue(ProofingOptions options) : check_(std::move(options.check)) {
  for (std::size_t i = 0; i < options.workers; ++i) workers_.push_back(std::make_unique<Worker>());
  try {
    std::lock_guard lock(workers_mutex_);
    for (std::size_t i = 0; i < workers_.size(); ++i) start(i);
  } catch (...) {
    {
      std::lock_guard lock(jobs_mutex_);
      closed_ = true;
    }
    jobs_ready_.notify_all();
    for (auto& worker : workers_)
      if (worker->thread.joinable()) worker->thread.join();
    throw;
  }
}

ProofingQueue::~ProofingQueue() { close(); }

void ProofingQueue::close() {
  std::deque<ProofingJob> left;
  {
    std::lock_guard lock(jobs_mutex_);
    closed_ = true;
    left.swap(jobs_);
  }
  jobs_ready_.notify_all();
  for (ProofingJob& job : left) job.reply(not_running());
  std::lock_guard lock(workers_mutex_);
  for (auto& worker : workers_)
    if (worker->thread.joinable()) worker->thread.join();
}

void ProofingQueue::start(std::size_t index) {
  Worker& worker = *workers_[index];
  // A thread that ended has nothing left to do but return; joining it
  // frees its resources before its place is taken.
  if (worker.thread.joinable()) worker.thread.join();
  worker.running = true;
  try {
    worker.thread = std::thread([this, index] { work(index); });
  } catch (...) {
    worker.running = false;
    throw;
  }
  started_.fetch_add(1);
}

void ProofingQueue::send(ProofingJob job) {
  {
    std::lock_guard lock(workers_mutex_);
    // A closed queue starts no thread: nothing would join it.
    if (!closed())
      for (std::size_t i = 0; i < workers_.size(); ++i)
        if (!workers_[i]->running.load()) start(i);
  }
  {
    std::lock_guard lock(jobs_mutex_);
    if (!closed_) {
      jobs_.push_back(std::move(job));
      jobs_ready_.notify_one();
      return;
    }
  }
  job.reply(not_running());
}

bool ProofingQueue::closed() {
  std::lock_guard lock(jobs_mutex_);
  return closed_;
}

void ProofingQueue::work(std::size_t index) {
  const std::string name = "proofing-" + std::to_string(index);
  pthread_setname_np(pthread_self(), name.c_str());
  std::optional<Checker> checker;  // this thread's own, built on its first job
  for (;;) {
    std::optional<ProofingJob> taken;
    {
      std::unique_lock lock(jobs_mutex_);
      jobs_ready_.wait(lock, [&] { return closed_ || !jobs_.empty(); });
      if (closed_) break;
      taken = std::move(jobs_.front());
      jobs_.pop_front();
    }
    ReplyOnce reply(std::move(taken->reply));
    std::optional<CheckAnswer> answer;
    try {
      answer = check_(checker, taken->text, taken->words);
    } catch (const std::exception& e) {
      // The checker may be half-way through updating its caches.
      checker.reset();
      answer = fail(std::string("The English checker met an internal fault: ") + e.what());
    } catch (...) {
      // Marked as ended before `reply` answers that the checker stopped:
      // the next check may be sent the moment that answer arrives, and it
      // must find this worker to be started again, not queue behind it.
      workers_[index]->running = false;
      break;
    }
    reply.answer(std::move(*answer));
  }
  workers_[index]->running = false;
}

namespace {

// Never destroyed: a worker may be mid-check when the process ends, and the
// queue must outlive it. Set once, under `started_once`.
std::atomic<ProofingQueue*> shared_queue{nullptr};
std::once_flag started_once;

}  // namespace

ProofingQueue& start_proofing_workers() {
  std::call_once(started_once, [] { shared_queue.store(std::make_unique<ProofingQueue>().release()); });
  return *shared_queue.load();
}

void stop_proofing_workers() {
  if (ProofingQueue* queue = shared_queue.load()) queue->close();
}

std::size_t proofing_threads_started() {
  const ProofingQueue* queue = shared_queue.load();
  return queue != nullptr ? queue->threads_started() : 0;
}

bool is_blank(const std::string& text) {
  const corvel::CharVec chars = corvel::chars_from_str(text);
  for (corvel::Char c : chars)
    if (!corvel::unicode::is_whitespace(c)) return false;
  return true;
}

void submit_check_then(std::string text, std::vector<std::string> words, CheckReply reply) {
  if (is_blank(text)) {
    reply(std::vector<Complaint>{});
    return;
  }
  start_proofing_workers().send(ProofingJob{std::move(text), std::move(words), std::move(reply)});
}

CheckAnswer submit_check(std::string text, std::vector<std::string> words) {
  auto promise = std::make_shared<std::promise<CheckAnswer>>();
  std::future<CheckAnswer> answer = promise->get_future();
  submit_check_then(std::move(text), std::move(words),
                    [promise](CheckAnswer value) { promise->set_value(std::move(value)); });
  return answer.get();
}

}  // namespace tessarel
