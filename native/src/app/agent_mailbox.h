#pragma once
// The thread that watches the agent mailbox of the data folder. The setup
// step offers it the inbox and it is stopped at exit; reading the requests
// and handing them to the page is not part of it yet. It runs only while
// there is work: an inbox with nothing in it starts no thread, so nothing
// wakes five times a second to find nothing.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace tessarel {

class AgentMailboxPoller {
public:
  AgentMailboxPoller() = default;
  AgentMailboxPoller(const AgentMailboxPoller&) = delete;
  AgentMailboxPoller& operator=(const AgentMailboxPoller&) = delete;
  ~AgentMailboxPoller() { stop(); }

  /// Starts the thread when `inbox` (the folder `agent-inbox` of the data
  /// folder) holds a request; a missing or empty inbox starts nothing.
  /// Starts once; later calls do nothing while it runs. Throws
  /// std::system_error when the thread cannot be started, which stops the
  /// process.
  void start(std::filesystem::path inbox);

  /// Ends the thread and waits for it; safe to call more than once.
  void stop();

  /// Whether the thread runs.
  bool running() const;

private:
  void run();

  std::filesystem::path inbox_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tessarel
