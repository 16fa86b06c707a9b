#pragma once
// A browser stand-in for tests: it keeps the addresses it is asked to open
// (from any thread), so no test starts the user's real browser, and fails
// with the given reason when it has one.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "files/desktop.h"

namespace tessarel::testing {

class KeptAddresses final : public WebOpener {
public:
  KeptAddresses() = default;
  explicit KeptAddresses(std::string failure) : failure_(std::move(failure)) {}
  Status open(const std::string& url) override {
    std::lock_guard lock(mutex_);
    opened_.push_back(url);
    if (!failure_.empty()) return fail(failure_);
    return ok_status();
  }
  std::vector<std::string> opened() {
    std::lock_guard lock(mutex_);
    return opened_;
  }

private:
  std::mutex mutex_;
  std::vector<std::string> opened_;
  std::string failure_;
};

}  // namespace tessarel::testing
