/*
 * Answers a small fixed set of page commands by name, through the request's `resolve` callback.
 * Taking the launch files and emitting a test event run on detached threads, so `dispatch` returns
 * before their answers are ready; the other commands answer before it returns. The test commands
 * exist only in builds that define TESSAREL_TEST_COMMANDS.
 */
#include "window/interim_commands.h"

#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessarel {

bool InterimCommands::dispatch(CommandRequest request, Resolver resolve) {
  if (request.name == "launch_files") {
    // A task: each queued path is answered exactly once.
    std::thread([this, resolve = std::move(resolve)] {
      std::vector<std::string> files;
      {
        std::lock_guard lock(state_.launch_mutex);
        // The swap under the lock leaves an empty list behind, so a second request answers `[]`
        // unless paths were queued in between.
        files = std::exchange(state_.launch_files, {});
      }
      resolve(CommandAnswer::json(nlohmann::json(files).dump()));
    }).detach();
    return true;
  }
#ifdef TESSAREL_TEST_COMMANDS
  if (request.name == "test_echo") {
    // The header, a zero byte, then the body as received.
    const auto name = request.headers.find("x-name");
    std::string answer = name == request.headers.end() ? std::string() : name->second;
    answer += '\0';
    answer += request.body;
    resolve(request.body_is_bytes ? CommandAnswer::bytes(std::move(answer))
                                  : CommandAnswer::error("test_echo takes raw bytes."));
    return true;
  }
  if (request.name == "test_emit") {
    // With exceptions off, a malformed body gives a discarded value, which is not an object and so
    // takes the error answer below.
    const auto args = nlohmann::json::parse(request.body, nullptr, false);
    if (!args.is_object() || !args.contains("event") || !args["event"].is_string()) {
      resolve(CommandAnswer::error("test_emit needs an event name."));
      return true;
    }
    const std::string event = args["event"];
    const std::string payload = args.contains("payload") ? args["payload"].dump() : "null";
    // From another thread, as the native side's workers send their events.
    std::thread([this, event, payload, resolve = std::move(resolve)] {
      const bool sent = emitter_ && emitter_->emit(event, payload);
      resolve(CommandAnswer::json(sent ? "true" : "false"));
    }).detach();
    return true;
  }
  if (request.name == "test_close_window") {
    resolve(CommandAnswer::json("null"));
    if (close_window_) close_window_();
    return true;
  }
#endif
  // An unknown name leaves `resolve` uncalled; false tells the caller so.
  return false;
}

}  // namespace tessarel
