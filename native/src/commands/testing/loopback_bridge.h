#pragma once
// The test-only loopback bridge: the command table served over HTTP on
// 127.0.0.1, so that a page in an ordinary browser calls the real native
// commands and hears their events. Every call needs the bridge's random
// token; it never exists in the application.
//
//   GET  /                 a page that loads the client below
//   GET  /bridge.js        `window.tessarelBridge` {invoke, listen, ready}
//   POST /invoke/{name}    header "x-tessarel-token"; a JSON body, or raw
//                          bytes sent as application/octet-stream; the
//                          answer's kind is in "x-tessarel-answer"
//                          (json, bytes or error)
//   GET  /events?token=…   the events, as server-sent events whose data is
//                          {"event": name, "payload": value}

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/bridge.h"
#include "http_server.h"

namespace tessarel::testing {

/// The window label the bridge's page stands for.
inline constexpr const char* bridge_window_label = "main";

class LoopbackBridge final : public EventEmitter {
public:
  /// Listens at once; calls are refused until `serve` names the table,
  /// which is then called on `main_thread` as the shell would.
  explicit LoopbackBridge(MainThread& main_thread);
  ~LoopbackBridge() override;

  /// The page's address, the token in its fragment.
  std::string page_url() const;
  std::string base_url() const { return server_->base_url(); }
  const std::string& token() const { return token_; }

  /// Sends an event to every page listening (the events of another
  /// window's label are not for this page). Refuses names the shell
  /// refuses.
  bool emit(std::string_view event, std::string json_payload,
            std::optional<std::string> window_label = std::nullopt) override;

  /// Starts answering calls with `table` (which is built with this bridge
  /// as its event sender, so it comes second). Call before any request.
  void serve(CommandDispatcher& table) { table_ = &table; }

private:
  void handle(const HttpRequest& request, std::shared_ptr<HttpExchange> exchange);
  bool authorised(const HttpRequest& request, const std::string& given) const;

  CommandDispatcher* table_ = nullptr;
  MainThread& main_thread_;
  std::string token_;
  std::mutex listeners_mutex_;
  std::vector<std::shared_ptr<HttpExchange>> listeners_;
  std::unique_ptr<LoopbackHttpServer> server_;
};

}  // namespace tessarel::testing
