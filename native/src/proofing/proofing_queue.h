#pragma once
// The proofing service's English checks: one queue of jobs and the worker
// threads that take them, each with a checker of its own. A check waits on
// its own reply, never on another check and never on a lock that a check
// holds; at most as many checks run at once as there are workers.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/complaint.h"
#include "base/result.h"
#include "checker.h"

namespace tessarel {

/// What one check answers: the complaints, or an error sentence.
using CheckAnswer = Result<std::vector<Complaint>>;
/// Where a check's answer goes; called exactly once, on a worker's thread
/// or, when the job cannot be queued, on the caller's.
using CheckReply = std::function<void(CheckAnswer)>;

/// One queued check: the text and the user's words exactly as received.
struct ProofingJob {
  std::string text;
  std::vector<std::string> words;
  CheckReply reply;
};

/// What a worker does with one job, given its own checker slot.
using CheckStep = std::function<std::vector<Complaint>(std::optional<Checker>& slot, const std::string& text,
                                                       const std::vector<std::string>& words)>;

struct ProofingOptions {
  std::size_t workers = 2;
  /// `run_check`, or a stand-in in tests.
  CheckStep check = run_check;
};

/// The queue and its workers, named "proofing-" and their index. Jobs wait
/// in the order they were sent and go to whichever worker is free first.
///
/// A check that throws a standard exception (a broken engine invariant)
/// answers an error for that job only; the worker drops its checker, which
/// may be half-updated, and goes on. Anything else thrown leaves the
/// worker in a state it cannot vouch for: the job answers "The checker
/// stopped" and the thread ends; the next `send` starts it again.
class ProofingQueue {
public:
  /// Starts the workers. A thread that cannot be started throws
  /// `std::system_error`, after the ones already started are ended.
  explicit ProofingQueue(ProofingOptions options = {});
  /// Closes the queue.
  ~ProofingQueue();

  ProofingQueue(const ProofingQueue&) = delete;
  ProofingQueue& operator=(const ProofingQueue&) = delete;

  /// Queues the job, first starting again any worker whose thread has
  /// ended. Throws `std::system_error` when such a thread cannot be
  /// started (the job is then not queued).
  void send(ProofingJob job);

  /// Ends the workers once their current checks are done, and returns
  /// when they have; jobs still queued, and any sent later, answer "The
  /// checker is not running" and start no thread. Closing again does
  /// nothing more.
  void close();

  /// Threads started so far, restarts included.
  std::size_t threads_started() const { return started_.load(); }

private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> running{false};
  };

  bool closed();
  void start(std::size_t index);
  void work(std::size_t index);

  CheckStep check_;
  std::mutex jobs_mutex_;  // guards jobs_ and closed_
  std::condition_variable jobs_ready_;
  std::deque<ProofingJob> jobs_;
  bool closed_ = false;
  std::mutex workers_mutex_;  // guards starting and joining threads
  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<std::size_t> started_{0};
};

/// The process-wide queue with two workers, started by the first call
/// under a one-time initialisation that other callers wait for. A start
/// that throws leaves it unstarted, and the next call tries again. The
/// queue lives until the process ends.
ProofingQueue& start_proofing_workers();

/// Closes the process-wide queue, if it was started, once its current
/// checks are done. Called before the process ends: a worker still checking
/// while the engine's process-wide tables are destroyed would crash it.
void stop_proofing_workers();

/// Threads the process-wide queue has started; 0 while it is not started.
std::size_t proofing_threads_started();

/// Whether the text is empty once trimmed of Unicode white space.
bool is_blank(const std::string& text);

/// One English check through the process-wide queue, answered through
/// `reply`: a blank text answers an empty list at once without starting or
/// touching the queue. The calling thread never waits. Throws
/// `std::system_error` when the workers cannot be started.
void submit_check_then(std::string text, std::vector<std::string> words, CheckReply reply);

/// The same, waiting on the calling thread for the answer.
CheckAnswer submit_check(std::string text, std::vector<std::string> words);

}  // namespace tessarel
