#include "app/agent_mailbox.h"

#include <chrono>

namespace tessarel {

namespace {

// Whether the inbox holds anything to read.
bool has_requests(const std::filesystem::path& inbox) {
  std::error_code error;
  return !std::filesystem::is_empty(inbox, error) && !error;
}

}  // namespace

void AgentMailboxPoller::start(std::filesystem::path inbox) {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) return;
  if (!has_requests(inbox)) return;
  inbox_ = std::move(inbox);
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
}

void AgentMailboxPoller::stop() {
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool AgentMailboxPoller::running() const {
  std::lock_guard lock(mutex_);
  return thread_.joinable() && !stopping_;
}

void AgentMailboxPoller::run() {
  std::unique_lock lock(mutex_);
  // One look at the inbox every 0.2 s; the look itself comes with the
  // agent bridge.
  while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping_; })) {
  }
}

}  // namespace tessarel
