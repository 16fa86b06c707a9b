#include "window/window_commands.h"

#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

namespace tessarel {

bool WindowCommands::dispatch(CommandRequest request, Resolver resolve) {
#ifdef TESSAREL_TEST_COMMANDS
  if (request.name == "test_echo") {
    // The header, a zero byte, then the body as received.
    const auto name = request.headers.find("x-name");
    std::string answer = name == request.headers.end() ? std::string() : name->second;
    answer += '\0';
    answer += request.body;
    resolve(request.body_is_bytes ? CommandAnswer::bytes(std::move(answer))
                                  : CommandAnswer::error(fail("test_echo takes raw bytes.")));
    return true;
  }
  if (request.name == "test_emit") {
    const auto args = nlohmann::json::parse(request.body, nullptr, false);
    if (!args.is_object() || !args.contains("event") || !args["event"].is_string()) {
      resolve(CommandAnswer::error(fail("test_emit needs an event name.")));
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
  if (request.name == "test_refused_navigations") {
    std::lock_guard lock(refused_mutex_);
    resolve(CommandAnswer::json(nlohmann::json(refused_).dump()));
    return true;
  }
  if (request.name == "test_pinch") {
    const auto args = nlohmann::json::parse(request.body, nullptr, false);
    std::vector<double> scales;
    const bool ok = args.is_object() && args.contains("scales") && args["scales"].is_array();
    if (ok)
      for (const auto& s : args["scales"])
        if (s.is_number()) scales.push_back(s.get<double>());
    if (!ok || !feed_pinch_) {
      resolve(CommandAnswer::error(fail("test_pinch needs a list of scales.")));
      return true;
    }
    const bool as_events = args.value("as_events", false);
    feed_pinch_(std::move(scales), as_events);
    resolve(CommandAnswer::json("null"));
    return true;
  }
  if (request.name == "test_bridge_token") {
    resolve(CommandAnswer::json(nlohmann::json(token_).dump()));
    return true;
  }
  if (request.name == "test_close_window") {
    resolve(CommandAnswer::json("null"));
    if (close_window_) close_window_();
    return true;
  }
#endif
  // The page's policy lets it reach this origin and no other, so the page
  // takes the address from here rather than from its own storage.
  if (request.name == "account_address") {
    resolve(CommandAnswer::json(nlohmann::json(account_origin_).dump()));
    return true;
  }
  return table_ && table_->dispatch(std::move(request), std::move(resolve));
}

void WindowCommands::note_refused_navigation(std::string_view uri) {
  std::lock_guard lock(refused_mutex_);
  refused_.emplace_back(uri);
}

}  // namespace tessarel
