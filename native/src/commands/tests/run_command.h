#pragma once
// Helpers of the command tests: a table of the whole catalogue on stand-ins,
// and a call that waits for its answer.

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "command_table.h"
#include "files/tests/kept_browser.h"
#include "files/tests/kept_clipboard.h"
#include "stand_ins.h"

namespace tessarel::testing {

/// The clipboard of the tables the tests make: a stand-in that keeps what
/// it was given, so no display is needed.
inline KeptClipboard& test_clipboard() {
  static KeptClipboard clipboard;
  return clipboard;
}

/// What one call gave.
struct Outcome {
  bool found = false;
  /// Whether the answer came before dispatch returned.
  bool answered_inline = false;
  std::optional<CommandAnswer> answer;  ///< none when no answer came in time
};

/// Dispatches `request` and waits up to `limit` for its answer.
inline Outcome call(CommandDispatcher& table, CommandRequest request,
                    std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto promise = std::make_shared<std::promise<CommandAnswer>>();
  auto future = promise->get_future();
  Outcome outcome;
  outcome.found = table.dispatch(std::move(request), [promise](CommandAnswer answer) { promise->set_value(std::move(answer)); });
  if (!outcome.found) return outcome;
  outcome.answered_inline = future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  if (future.wait_for(limit) == std::future_status::ready) outcome.answer = future.get();
  return outcome;
}

/// A JSON request.
inline CommandRequest json_request(std::string name, std::string body) {
  CommandRequest request;
  request.name = std::move(name);
  request.body = std::move(body);
  return request;
}

/// A request whose body is raw bytes.
inline CommandRequest bytes_request(std::string name, std::string bytes) {
  CommandRequest request;
  request.name = std::move(name);
  request.body = std::move(bytes);
  request.body_is_bytes = true;
  return request;
}

/// A main thread without a loop: it only notes that something was posted.
class NoMainThread final : public MainThread {
public:
  void post(std::function<void()>) override { posted = true; }
  bool posted = false;
};

}  // namespace tessarel::testing
